// The shared drawing kit of the picture generator: crisp pixel shapes, a pixel font, big
// captions and the few whole-picture helpers every artist needs. Nothing here antialiases;
// every call clips to the image. Colours are 0x00RRGGBB like art::Image.
//
// Quick reference
//   colours   Shade(c, pct)  Mix(a, b, t)  kInk  kWhite
//   shapes    Fill  Frame  Line  FillOval  Oval  FillCircle  Circle  Bevel
//   regions   Copy  MirrorX  MirrorY  CopyMirrorX  MakeMask  NoHoles  ClosePinholes  AddOutline
//   text      Text / TextWidth / TextMono  (built-in proportional 5x7 pixel font)
//             Caption / CaptionWidth / CaptionFit (DejaVu Sans Bold via Cairo, no antialiasing)
//             TextStyle              (solid or 2-colour vertical gradient, outline, shadow)
#pragma once
#include <cstdint>
#include <string_view>

#include "art.h"

namespace art::kit {

// Near-black for outlines and shadows: pure black 0x000000 is transparent in masked pictures.
constexpr uint32_t kInk = 0x141020;
constexpr uint32_t kWhite = 0xFFFFFF;

// ---- colours ---------------------------------------------------------------------------
// pct 100 = unchanged; below 100 darkens toward black, above 100 lightens toward white
// (200 = white). Never returns pure black for a non-black input.
uint32_t Shade(uint32_t c, int pct);
// Linear mix: t = 0 gives a, t = 256 gives b.
uint32_t Mix(uint32_t a, uint32_t b, int t);
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t((r & 255) << 16 | (g & 255) << 8 | (b & 255)); }

// ---- shapes (all crisp, all clipped) ----------------------------------------------------
void Fill(Image& img, int x, int y, int w, int h, uint32_t c);
void Frame(Image& img, int x, int y, int w, int h, uint32_t c);  // 1-pixel rectangle outline
void Line(Image& img, int x0, int y0, int x1, int y1, uint32_t c);  // Bresenham, both ends drawn
// Ellipses inside the bounding box (x, y, w, h).
void FillOval(Image& img, int x, int y, int w, int h, uint32_t c);
void Oval(Image& img, int x, int y, int w, int h, uint32_t c);  // 1-pixel ring
void FillCircle(Image& img, int cx, int cy, int r, uint32_t c);
void Circle(Image& img, int cx, int cy, int r, uint32_t c);
// A raised panel: face colour, light top/left edge, dark bottom/right edge, kInk outline.
void Bevel(Image& img, int x, int y, int w, int h, uint32_t face);

// ---- regions ----------------------------------------------------------------------------
void Copy(Image& dst, int dx, int dy, const Image& src, int sx, int sy, int w, int h);
void MirrorX(Image& img, int x, int y, int w, int h);  // flip the region left-right in place
void MirrorY(Image& img, int x, int y, int w, int h);  // flip the region top-bottom in place
// Copy (sx, sy, w, h) to (dx, dy) flipped left-right (regions may be in the same image).
void CopyMirrorX(Image& img, int sx, int sy, int w, int h, int dx, int dy);
// The game's mask of a colour region: white where the colour is pure black, black elsewhere.
void MakeMask(Image& img, int sx, int sy, int w, int h, int dx, int dy);
// Replace every pure black pixel of the region by kInk, so that a sprite drawn with a black
// fill has no transparent holes. Use it on the sprite's own rectangle, then clear its outside.
void NoHoles(Image& img, int x, int y, int w, int h, uint32_t ink = kInk);
// Close pinholes: enclosed pure-black gaps of one or two pixels inside the region (not touching
// its border) get colour c. Lettering and sprites drawn piece by piece can leave such gaps.
void ClosePinholes(Image& img, int x, int y, int w, int h, uint32_t c = kInk);
// Give everything non-black inside the region a 1-pixel outline of colour c on its black
// surroundings (4-neighbours; with diagonals = true also the 8-neighbours).
void AddOutline(Image& img, int x, int y, int w, int h, uint32_t c = kInk, bool diagonals = false);

// ---- text -------------------------------------------------------------------------------
struct TextStyle {
    uint32_t top = kWhite;       // fill colour of the top row of the lettering
    uint32_t bottom = kWhite;    // fill of the bottom row (== top for a solid fill)
    uint32_t outline = 0;        // 1-pixel outline colour, 0 = none
    uint32_t shadow = 0;         // drop shadow 1 pixel right and down (below the outline), 0 = none
    bool diagonals = true;       // outline also on the diagonal neighbours
    int thickness = 1;           // outline width in pixels (1 or 2)
};
inline TextStyle Solid(uint32_t c) { return TextStyle{c, c, 0, 0, true, 1}; }
inline TextStyle Outlined(uint32_t top, uint32_t bottom, uint32_t outline = kInk) {
    return TextStyle{top, bottom, outline, 0, true, 1};
}

// The built-in pixel font: 7 pixels high (cap height 7, lower-case descenders reach 2 more
// rows), proportional advance (glyph width + 1). Covers ASCII 32..126; other bytes draw '?'.
// (x, y) is the top-left of the cap box. Returns the advance width of the string (without the
// outline). '\n' starts a new line 9 pixels lower.
int Text(Image& img, int x, int y, std::string_view s, uint32_t colour);
int Text(Image& img, int x, int y, std::string_view s, const TextStyle& style);
int TextWidth(std::string_view s);
// Fixed-pitch digits: every character occupies 6 pixels (5 + gap), for counters and tables.
int TextMono(Image& img, int x, int y, std::string_view s, const TextStyle& style);
constexpr int kFontHeight = 7;

// Big caption in DejaVu Sans Bold, rendered without antialiasing. px is the font size in
// pixels (cap height is about 0.73 px). (x, y) is the top-left of the ink box: the first lit
// row lands on y and the leftmost lit column on x. Returns the ink width.
int Caption(Image& img, int x, int y, std::string_view s, double px, const TextStyle& style);
int CaptionWidth(std::string_view s, double px);
int CaptionHeight(std::string_view s, double px);
// Caption centred in the box (x, y, w, h), its size shrunk from maxPx until it fits inside
// the box together with its outline and shadow. Returns the size used.
double CaptionFit(Image& img, int x, int y, int w, int h, std::string_view s, double maxPx, const TextStyle& style);

}  // namespace art::kit
