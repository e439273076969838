// The blank canvas every scene set-up starts its scratch images from, and the small reader of
// the bitmap file that holds it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "view/pictures.h"
#include "world_fwd.h"

namespace quarvel {

// Decodes an uncompressed 24-bit or 32-bit BMP (bottom-up or top-down). Anything else, or any
// header that does not fit the bytes given, is refused with a short reason.
bool DecodeBmp(const uint8_t* data, size_t size, Picture& out, std::string& why);

// ExeDir + "kez2grf/image.bmp".
std::string CanvasPath(const World& w);

// Start-up work, so that no frame tick pays for it: reads the canvas (quietly: the set-up that
// needs it says why it cannot be read, as it would without this) and makes room in every scratch
// image for a copy of it.
void PrepareCanvas(Pictures& s, const World& w);

// Idle-time work for a host that has some between ticks: decodes at most `budget` of the
// pictures the next match set-up will read and that are not decoded yet (the chosen stage's
// background, both chosen characters' sheets, the sheets every match reads), so that the set-up
// does not pay for their first decoding within its tick. Returns how many it decoded.
int WarmPictures(const World& w, int budget);

// Gives imgbox[box] a fresh copy of the canvas. When the file cannot be read the host is asked
// to end the run after this frame (CanvasMissing; one line on stderr says why) and the image
// keeps what it had.
bool LoadCanvas(Pictures& s, const World& w, int box);
// Loads a group of images in order; the first failure skips the rest of the group.
bool LoadCanvases(Pictures& s, const World& w, std::initializer_list<int> boxes);

// LoadCanvas, except that the rectangle (0, 0, hole_w, hole_h) keeps what it had, for a set-up
// that writes every pixel of it next: its pixels are then written once instead of twice. The
// caller must write the whole hole (clipped to the canvas), or the image would depend on what
// the scene before left in it.
bool LoadCanvasAround(Pictures& s, const World& w, int box, int hole_w, int hole_h);
bool LoadCanvasesAround(Pictures& s, const World& w, std::initializer_list<int> boxes, int hole_w, int hole_h);

}  // namespace quarvel
