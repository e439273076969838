// imgstg4: a floating sky forest over misty hollow trees.
#include <algorithm>
#include <cmath>

#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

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
    // hollow trunk: a dark inside with wood grain, bark walls at both sides, mist drifting through
    Gradient(s, 0, 110, kStripW, 250, 0x6A4A2C, 0x22160E, 8);
    for (int x = 3; x < kStripW; x += 6)
        for (int y = 110; y < kStripH; ++y) {
            const int wx = x + int(std::lround(1.5 * std::sin(y * 0.09 + x)));
            s.set(wx, y, Shade(s.get(wx, y), 80));
        }
    for (int side = 0; side < 2; ++side) {
        const int x0 = side ? 108 : 0;
        for (int y = 110; y < kStripH; ++y)
            for (int i = 0; i < 12; ++i) {
                const int edge = side ? i : 11 - i;
                const uint32_t bark = ((i + y / 9) % 4 == 0) ? 0x5A3C22 : 0x8A6038;
                s.set(x0 + i, y, edge == 0 ? kInk : (edge == 1 ? 0xB08050 : bark));
            }
    }
    for (int k = 0; k < 4; ++k) {  // knot holes
        const int x = 30 + (k * 37) % 60, y = 150 + 52 * k;
        FillOval(s, x - 1, y - 1, 14, 10, 0x9A7048);
        FillOval(s, x + 1, y + 1, 10, 6, 0x120C08);
    }
    for (int k = 0; k < 5; ++k) {  // shelf fungi on the walls
        const int side = k & 1, y = 140 + 45 * k;
        const int x = side ? 104 : 8;
        for (int i = 0; i < 4; ++i) Fill(s, side ? x - i : x, y + i, 8 - 2 * i + (side ? i : 0), 1, i == 0 ? 0xFFE0A0 : 0xE09048);
        Fill(s, side ? x - 4 : x, y + 4, 5, 1, kInk);
    }
    for (int i = 0; i < 6; ++i) Root(s, 16 + 18 * i, 110, 30 + rng.Int(30), 0xA07850, 0x6A4A2C, rng);
    Mist(s, 170, 14, 0xB8A898, 5);
    Mist(s, 250, 18, 0x9C8C84, 5);
    Mist(s, 318, 20, 0x7C7070, 5);
    // glowing mushrooms on the inner walls
    for (int i = 0; i < 9; ++i) {
        const int x = 6 + rng.Int(108), y = 170 + rng.Int(180);
        Fill(s, x, y, 1, 3, 0xE0E0C0);
        Fill(s, x - 2, y - 1, 5, 1, 0x80E8FF);
        Fill(s, x - 1, y - 2, 3, 1, 0xC0F8FF);
    }
    // The hollow's centrepiece: an owl dozing in a lantern-lit nook.
    {
        const int cx = 60, cy = 262;
        FillOval(s, cx - 20, cy - 22, 40, 46, 0x3A2414);
        FillOval(s, cx - 17, cy - 19, 34, 40, 0x120C08);
        FillOval(s, cx - 14, cy - 10, 28, 28, 0x5A3418);  // warm glow on the back wall
        InkOval(s, cx - 10, cy - 8, 20, 24, 0x9C7C5C);    // owl body
        InkOval(s, cx - 6, cy + 2, 12, 12, 0xE8D0A8);     // breast
        for (int e = 0; e < 2; ++e) {
            const int ex = cx - 6 + 7 * e;
            FillCircle(s, ex + 2, cy - 2, 3, 0xFFF0C0);
            Fill(s, ex, cy - 2, 5, 1, 0x3A2414);  // eyes shut: asleep
        }
        FillTri(s, cx - 1, cy + 1, cx + 2, cy + 1, cx + 0.5, cy + 4, 0xF0A030);  // beak
        FillTri(s, cx - 10, cy - 8, cx - 6, cy - 8, cx - 9, cy - 13, 0x7A5C40);  // ear tufts
        FillTri(s, cx + 10, cy - 8, cx + 6, cy - 8, cx + 9, cy - 13, 0x7A5C40);
        Fill(s, cx - 16, cy + 16, 32, 3, 0x8A6038);  // the perch
        Fill(s, cx - 16, cy + 16, 32, 1, 0xB08050);
        Fill(s, cx + 12, cy + 6, 5, 9, 0xFFD060);  // a lantern
        Fill(s, cx + 13, cy + 7, 3, 7, 0xFFF8C0);
        Fill(s, cx + 12, cy + 5, 5, 1, kInk);
    }
    DrawFrame(img, {0xB8CCE8, 0x3C80F0, Pattern::Marble, "Sky Forest", 5});
    PlaceStrip(img, s);
}
