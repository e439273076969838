// imgstg6: a rusty factory yard over pipes and magma.
#include <utility>

#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

void Chimney(Image& s, int x, int top, int w, int bottom) {
    // The ink rectangle is one pixel larger on each side than the body, which outlines the
    // chimney.
    Fill(s, x - 1, top - 1, w + 2, bottom - top + 1, kInk);
    Fill(s, x, top, w, bottom - top, 0x7A5040);
    Fill(s, x, top, 2, bottom - top, 0x9A6C58);
    // Pale bands run every 8 rows starting 4 below the top.
    for (int y = top + 4; y < bottom; y += 8) Fill(s, x, y, w, 1, 0xD0C0A0);
    // The cap is 3 rows tall and 2 px wider on each side than the body.
    Fill(s, x - 2, top - 2, w + 4, 3, 0x5A3C30);
    // Four smoke puffs climb 7 rows and drift 6 px right each step, growing by 4.
    for (int k = 0; k < 4; ++k) Cloud(s, x + w / 2 + 6 * k, top - 8 - 7 * k, 12 + 4 * k, 0xB0A8A0, 0x888078);
}

// A metal pipe run, horizontal or vertical, with collars.
void Pipe(Image& s, int x, int y, int len, bool vertical, uint32_t c) {
    // These are six columns across the pipe, from an ink edge through lit, mid, base and dark to
    // the other ink edge.
    const uint32_t ramp[6] = {kInk, Shade(c, 140), Shade(c, 115), c, Shade(c, 70), kInk};
    for (int i = 0; i < len; ++i)
        for (int k = 0; k < 6; ++k) {
            // The first 3 px of every 24 along the pipe form a collar: the four inner columns are
            // darkened and the ink edges are kept.
            const bool collar = (i % 24) < 3;
            const uint32_t col = collar && k > 0 && k < 5 ? Shade(ramp[k], 85) : ramp[k];
            // A vertical pipe fills columns x..x+5 and a horizontal one rows y..y+5.
            if (vertical)
                s.set(x + k, y + i, col);
            else
                s.set(x + i, y + k, col);
        }
}

}  // namespace

ART_PICTURE(imgstg6) {
    Image s(kStripW, kStripH);
    // Seed 7 fixes the gravel, speckles and magma bubbles.
    Rng rng(7);
    Gradient(s, 0, 0, kStripW, 100, 0x8C7C78, 0xF0B070, 7);
    // The chimneys are drawn before the factory block, so the block covers their lower parts.
    Chimney(s, 20, 34, 10, 100);
    Chimney(s, 84, 48, 8, 100);
    // factory block with lit windows
    Fill(s, 40, 62, 40, 38, kInk);
    // The fence loop below skips pixels of exactly this wall colour, which keeps the fence from
    // crossing the building.
    Fill(s, 41, 63, 38, 37, 0x6A5A58);
    // Four 10 px roof blocks alternate between 2-row offsets to make a sawtooth.
    for (int k = 0; k < 4; ++k) Fill(s, 40 + 10 * k, 56 - (k & 1) * 2, 10, 7, 0x5A4A48);
    // A window is lit unless (x+y) % 3 == 0.
    for (int y = 70; y < 96; y += 9)
        for (int x = 45; x < 76; x += 8) Fill(s, x, y, 5, 5, (x + y) % 3 ? 0xFFD070 : 0x8A7050);
    // chain fence and gravel yard
    for (int x = 0; x < kStripW; ++x)
        for (int y = 84; y < 100; ++y)
            if (((x + y) % 6 == 0 || (x - y + 120) % 6 == 0) && s.get(x, y) != 0x6A5A58) s.set(x, y, 0x9898A0);
    // The fence's diagonals use (x−y+120) % 6; the +120 keeps the value non-negative, since x−y is
    // at least −99 here.
    Fill(s, 0, 84, kStripW, 1, 0x707078);
    Soil(s, 100, 116, 0x6A6058, 0x847A70, 0x9A9088, rng, 12);
    Fill(s, 0, 100, kStripW, 1, 0x4A4440);
    // dark rock with pipes, turning to magma at the bottom
    Gradient(s, 0, 116, kStripW, 244, 0x4A403C, 0x2A1A18, 7);
    for (int i = 0; i < 300; ++i) s.set(rng.Int(kStripW), 116 + rng.Int(244), rng.Int(2) ? 0x3A302C : 0x58504A);
    // The long horizontal run at row 140 is drawn first, and the vertical one starting at (30,140)
    // then overwrites the crossing.
    Pipe(s, 0, 140, kStripW, false, 0x8C6A58);
    Pipe(s, 30, 140, 110, true, 0x8C6A58);
    Pipe(s, 0, 200, 90, false, 0x7A7C88);
    Pipe(s, 84, 150, 130, true, 0x7A7C88);
    Pipe(s, 20, 262, kStripW, false, 0x8C6A58);
    // valve wheels at some joints
    for (auto [x, y] : {std::pair{33, 143}, std::pair{87, 203}}) {
        // (33,143) and (87,203) are the centres of the two 6 px crossings: x 30..35 with rows
        // 140..145, and x 84..89 with rows 200..205.
        Circle(s, x, y, 5, 0xC83020);
        Line(s, x - 4, y, x + 4, y, 0xC83020);
        Line(s, x, y - 4, x, y + 4, 0xC83020);
    }
    // magma
    Layer(s, 312, 4, 0.12, 0.0, 0xE04810, kStripH);
    Layer(s, 320, 3, 0.17, 1.0, 0xFF8020, kStripH);
    Layer(s, 334, 3, 0.21, 2.0, 0xFFC040, kStripH);
    for (int i = 0; i < 10; ++i) Circle(s, rng.Int(kStripW), 322 + rng.Int(36), 1 + rng.Int(2), 0xFFF0A0);
    // The threshold (yy−290)/3 rises from 0 to 7, so the red dither thickens toward the magma at
    // 312.
    for (int yy = 290; yy < 312; ++yy)
        for (int x = 0; x < kStripW; ++x)
            if (Bayer(x, yy) < (yy - 290) / 3) s.set(x, yy, 0x8A2810);
    DrawFrame(img, {0x7A6458, 0xFFA040, Pattern::Plates, "Rust Factory", 7});
    PlaceStrip(img, s);
}
