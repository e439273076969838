// imgpause: the wait strip (168 wide) and the pause strip (80 wide), 16 high each; masks at
// y 0 and 16, colours at y 32 and 48.
#include <algorithm>

#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

// A rounded plaque with a bevel.
void Plaque(Image& img, int x, int y, int w, int h, uint32_t face) {
    Fill(img, x + 1, y, w - 2, h, kInk);
    Fill(img, x, y + 1, w, h - 2, kInk);
    Fill(img, x + 1, y + 1, w - 2, h - 2, face);
    Fill(img, x + 2, y + 1, w - 4, 1, Shade(face, 150));
    Fill(img, x + 1, y + 2, 1, h - 4, Shade(face, 130));
    Fill(img, x + 2, y + h - 2, w - 4, 1, Shade(face, 65));
}

// A small hourglass, 7x11, sand running down.
void Hourglass(Image& img, int x, int y) {
    const uint32_t glass = 0xD8F0FF, sand = 0xFFD050, wood = 0xC08040;
    Fill(img, x, y, 7, 1, wood);
    Fill(img, x, y + 10, 7, 1, wood);
    const int half[9] = {3, 3, 2, 1, 0, 1, 2, 3, 3};
    for (int i = 0; i < 9; ++i) {
        const int hw = half[i];
        Fill(img, x + 3 - hw, y + 1 + i, 2 * hw + 1, 1, glass);
        if (i >= 6 || (i >= 2 && i <= 3)) Fill(img, x + 3 - std::max(0, hw - 1), y + 1 + i, 2 * std::max(0, hw - 1) + 1, 1, sand);
    }
    img.set(x + 3, y + 6, sand);
    AddOutline(img, x - 1, y - 1, 9, 13, kInk, false);
}

}  // namespace

ART_PICTURE(imgpause) {
    // wait strip: hourglass, then the message
    Plaque(img, 0, 32, 168, 16, 0x28386C);
    const char* wait = "Please wait...";
    const int ww = TextWidth(wait);
    const int x0 = (168 - (ww + 12)) / 2;
    Hourglass(img, x0, 34);
    Text(img, x0 + 12, 36, wait, Outlined(0xFFFFFF, 0xA8D8FF));
    // pause strip: a pause sign, then the word
    Plaque(img, 0, 48, 80, 16, 0x6C2838);
    const int pw = TextWidth("PAUSE");
    const int px = (80 - (pw + 10)) / 2;
    for (int k = 0; k < 2; ++k) {
        Fill(img, px + 4 * k, 51, 3, 9, kInk);
        Fill(img, px + 4 * k + 1, 52, 1, 7, 0xFFE070);
    }
    Text(img, px + 10, 52, "PAUSE", Outlined(0xFFFFFF, 0xFFC060));
    MakeMask(img, 0, 32, 168, 16, 0, 0);
    MakeMask(img, 0, 48, 80, 16, 0, 16);
    // the pause strip is only 80 wide: the rest of its mask row stays transparent (white)
    Fill(img, 80, 16, 88, 16, kWhite);
}
