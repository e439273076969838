// The maker's logo (Molebyte Works, the little studio behind Quarvel2), the title prompt and
// notice line, and the About box's picture.
#include <algorithm>
#include <cmath>

#include "front.h"

namespace front {

// The studio mascot: a mole in a miner's helmet, about 30x30 with its top-left at (x, y).
inline void Mole(Image& img, int x, int y) {
    Sprite(img, x, y, 32, 32, [&](Image& t) {
        // Body and head.
        ShadedOval(t, 3, 8, 26, 23, 0x8C6A58, 135, 70);
        ShadedOval(t, 7, 17, 18, 13, 0xD8B8A0, 120, 85);
        // Helmet with its lamp.
        ShadedOval(t, 4, 3, 24, 14, 0xFFC020, 150, 70);
        kit::Fill(t, 3, 12, 26, 3, 0xD08A10);
        ShadedOval(t, 12, 4, 8, 7, 0xFFFFF0, 110, 80);
        FlatOval(t, 14, 6, 4, 3, 0x7CE8FF);
        // Eyes, nose and paws.
        FlatOval(t, 10, 17, 3, 3, 0x1C1428);
        FlatOval(t, 19, 17, 3, 3, 0x1C1428);
        FlatOval(t, 13, 21, 6, 4, 0xFF7C9C);
        t.set(14, 21, 0xFFC8D8);
        ShadedOval(t, 2, 22, 8, 7, 0xFFC0B0);
        ShadedOval(t, 22, 22, 8, 7, 0xFFC0B0);
    });
    // Lamp rays (outside the outline, light from the lamp to the upper left).
    kit::Line(img, x + 12, y + 2, x + 9, y - 1, 0xFFF4A0);
    kit::Line(img, x + 16, y + 1, x + 16, y - 2, 0xFFF4A0);
    kit::Line(img, x + 20, y + 2, x + 23, y - 1, 0xFFF4A0);
}

}  // namespace front

using namespace front;

ART_PICTURE(imgvemo) {
    Mole(img, 2, 1);
    // Studio name with a dirt-brown outline and a gold gradient; a pixel-font line under it.
    kit::Caption(img, 40, 3, "MOLEBYTE", 18, kit::TextStyle{0xFFF4B0, 0xFF9C20, 0x3C2418, 0, true});
    kit::Fill(img, 40, 21, 100, 1, 0x8C6A58);
    for (int x = 40; x < 140; x += 4) img.set(x, 22, 0x5C4438);
    const int w = kit::TextWidth("W O R K S");
    kit::Text(img, 90 - w / 2, 24, "W O R K S", kit::Solid(0xD8C8B8));
}

// Title prompt: mask (0,0) and colour (0,16); notice line (0,32), ORed onto the title.
ART_PICTURE(imgcopyr) {
    const char* prompt = "PRESS BUTTON TO START";
    const int w = kit::CaptionWidth(prompt, 13);
    kit::Caption(img, 136 - w / 2, 18, prompt, 13, kit::TextStyle{0xFFFFFF, 0xFFD040, kInk, 0, true});
    // Blinking gems either side of the prompt.
    for (int s = 0; s < 2; ++s) {
        const int cx = s ? 136 + w / 2 + 12 : 136 - w / 2 - 12, cy = 24;
        FillTri(img, cx - 5, cy, cx, cy - 5, cx + 5, cy, kInk);
        FillTri(img, cx - 5, cy, cx, cy + 5, cx + 5, cy, kInk);
        FillTri(img, cx - 3, cy, cx, cy - 3, cx + 3, cy, 0x7CE8FF);
        FillTri(img, cx - 3, cy, cx, cy + 3, cx + 3, cy, 0x3C9CE0);
    }
    kit::MakeMask(img, 0, 16, 272, 16, 0, 0);
    // Notice: light lettering on black, since it is ORed over the dark ground of the title.
    auto centred = [&](int y, std::string_view s, uint32_t c) { kit::Text(img, 136 - kit::TextWidth(s) / 2, y, s, kit::Solid(c)); };
    // A small hand-drawn copyright sign before the first line.
    const std::string_view l1 = "2026 MOLEBYTE WORKS";
    const int x1 = 136 - (kit::TextWidth(l1) + 11) / 2;
    static const char* const copyright[9] = {"..#####..", ".#.....#.", "#..###..#", "#.#.....#", "#.#.....#",
                                             "#.#.....#", "#..###..#", ".#.....#.", "..#####.."};
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (copyright[y][x] == '#') img.set(x1 + x - 1, 34 + y, 0xF0F0FF);
    kit::Text(img, x1 + 11, 35, l1, kit::Solid(0xF0F0FF));
    centred(48, "MADE BY THE QUARVEL2 TEAM", 0xB8C8F0);
}

// The About box's picture: the game's emblem, a pipe ring around a digger.
ART_PICTURE(imgabout) {
    // A sky badge: gradient, a sunny corner, the meadow at the bottom.
    BandGradient(img, 0, 0, 64, 64, 0x3C7CE8, 0xA8E8FF, 5);
    FlatOval(img, -10, -10, 28, 28, 0xFFF4B0);
    FlatOval(img, -6, -6, 18, 18, 0xFFFFF0);
    Meadow(img, 0, 64, 64, 50, 500);
    // A ring of pipe: four corner pieces joined by straights.
    Image ring(64, 64, 0);
    const int codes[4][4] = {{3, 1, 1, 4}, {2, 0, 0, 2}, {2, 0, 0, 2}, {5, 1, 1, 6}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (codes[r][c]) PipeIcon(ring, 2 + c * 15, 2 + r * 15, 15, codes[r][c], 0x5CE070, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (uint32_t c = ring.get(x, y)) img.set(x, y, c);
    Sprite(img, 8, 6, 48, 48, [&](Image& t) { ChibiHead(t, 0, 23, 27, 2.45, 0); });
    kit::Caption(img, 43, 39, "2", 18, kit::TextStyle{0xFFFFFF, 0x7CE8FF, kInk, 0, true});
}
