// imgpause: the wait strip (168 wide) and the pause strip (80 wide), 16 high each; masks at
// y 0 and 16, colours at y 32 and 48.
#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

// A rounded plaque with its message centred.
void Plaque(Image& img, int x, int y, int w, int h, const char* msg, uint32_t face, uint32_t top, uint32_t bottom) {
    Fill(img, x + 1, y, w - 2, h, kInk);
    Fill(img, x, y + 1, w, h - 2, kInk);
    Fill(img, x + 1, y + 1, w - 2, h - 2, face);
    Fill(img, x + 2, y + 1, w - 4, 1, Shade(face, 150));
    Fill(img, x + 2, y + h - 2, w - 4, 1, Shade(face, 65));
    Text(img, x + (w - TextWidth(msg)) / 2, y + (h - kFontHeight) / 2, msg, Outlined(top, bottom));
}

}  // namespace

ART_PICTURE(imgpause) {
    Plaque(img, 0, 32, 168, 16, "Please wait...", 0x28386C, 0xFFFFFF, 0xA8D8FF);
    Plaque(img, 0, 48, 80, 16, "PAUSE", 0x6C2838, 0xFFFFFF, 0xFFC060);
    MakeMask(img, 0, 32, 168, 16, 0, 0);
    MakeMask(img, 0, 48, 80, 16, 0, 16);
    // the pause strip is only 80 wide: the rest of its mask row stays transparent (white)
    Fill(img, 80, 16, 88, 16, kWhite);
}
