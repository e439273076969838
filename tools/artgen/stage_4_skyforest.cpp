// imgstg4: a floating sky forest over misty hollow trees.
#include <algorithm>

#include "stage_kit.h"

namespace {

using art::Image;
using namespace art::kit;
using namespace art::stage;

// A round tree: trunk and a two-tone crown.
void Tree(Image& s, int x, int ground, int r) {
    Fill(s, x - 1, ground - r, 3, r, 0x6A4424);
    FillCircle(s, x, ground - r - r / 2, r + 1, 0x2C7040);
    FillCircle(s, x, ground - r - r / 2, r, 0x48A058);
    FillCircle(s, x - r / 3, ground - r - r / 2 - r / 3, r / 2, 0x78D078);
}

// A floating island: grass top, rocky underside tapering to a point.
void Island(Image& s, int x, int y, int w) {
    for (int i = 0; i < w / 2; ++i) {
        const int hw = w / 2 - i;
        Fill(s, x - hw, y + 3 + i, 2 * hw, 1, (i & 2) ? 0x8A7058 : 0x9C8066);
        s.set(x - hw, y + 3 + i, 0x5A4838);
    }
    Fill(s, x - w / 2 - 1, y, w + 2, 4, 0x48A048);
    Fill(s, x - w / 2 - 1, y, w + 2, 1, 0x90E070);
}

// Drifting mist: a dithered pale band.
void Mist(Image& s, int y, int h, uint32_t c, int density) {
    for (int yy = y; yy < y + h; ++yy)
        for (int x = 0; x < s.w; ++x) {
            const int edge = std::min(yy - y, y + h - 1 - yy);
            if (Bayer(x, yy) < std::min(density, 2 + edge * 3)) s.set(x, yy, c);
        }
}

}  // namespace

ART_PICTURE(imgstg4) {
    Image s(kStripW, kStripH);
    Rng rng(5);
    Gradient(s, 0, 0, kStripW, 112, 0x70B0F8, 0xE8F4FF, 7);
    Cloud(s, 20, 86, 40, 0xFFFFFF, 0xD0E0F8);
    Cloud(s, 96, 92, 44, 0xFFFFFF, 0xD0E0F8);
    Island(s, 86, 30, 30);
    Tree(s, 80, 30, 5);
    Tree(s, 92, 30, 4);
    Island(s, 24, 52, 22);
    Tree(s, 24, 52, 4);
    // the big island we stand on: grass, then the crown of a giant hollow tree below
    Fill(s, 0, 104, kStripW, 6, 0x48A048);
    Fill(s, 0, 104, kStripW, 1, 0x90E070);
    for (int x = 0; x < kStripW; x += 3) s.set(x, 103, 0x70C060);
    Tree(s, 12, 104, 6);
    Tree(s, 104, 104, 7);
    // hollow trunk: wood walls with growth rings, mist drifting through
    Gradient(s, 0, 110, kStripW, 250, 0x7A5434, 0x2C1C14, 9);
    for (int k = 0; k < 14; ++k) {
        const int y = 120 + 17 * k + rng.Int(6);
        for (int x = 0; x < kStripW; ++x)
            if (((x + k * 5) % 9) < 6) s.set(x, y + (x / 20 + k) % 2, Shade(s.get(x, y), 72));
    }
    for (int i = 0; i < 6; ++i) Root(s, 10 + 20 * i, 110, 40 + rng.Int(40), 0xA07850, 0x6A4A2C, rng);
    Mist(s, 150, 14, 0xB8A898, 5);
    Mist(s, 220, 18, 0x9C8C84, 5);
    Mist(s, 300, 20, 0x7C7070, 5);
    // glowing mushrooms on the inner walls
    for (int i = 0; i < 9; ++i) {
        const int x = 6 + rng.Int(108), y = 170 + rng.Int(180);
        Fill(s, x, y, 1, 3, 0xE0E0C0);
        Fill(s, x - 2, y - 1, 5, 1, 0x80E8FF);
        Fill(s, x - 1, y - 2, 3, 1, 0xC0F8FF);
    }
    DrawFrame(img, {0xB8CCE8, 0x3C80F0, Pattern::Marble, "Sky Forest", 5});
    PlaceStrip(img, s);
}
