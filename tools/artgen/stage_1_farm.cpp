// imgstg1: rolling farm hills over clay with fossils.
#include <cmath>

#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

// A coiled shell fossil: a spiral of rings in pale bone colour.
void Ammonite(Image& s, int cx, int cy, int r) {
    // The shade disc is filled first so that the bone spiral and the dark rim dots below are drawn
    // on top of it.
    const uint32_t bone = 0xF0DCB0, shade = 0xB09068;
    FillCircle(s, cx, cy, r, shade);
    // The angle runs up to about 6π, which is three turns in 0.12 rad steps, while the radius
    // shrinks linearly. For example, with r=7 the radius is 7 at a=0 and about 7·(1−6/6.3)≈0.33 at
    // the end, so the spiral closes on the centre pixel.
    for (double a = 0; a < 6 * 3.14159; a += 0.12) {
        const double rr = r * (1.0 - a / (6.3 * 3.14159));
        s.set(cx + int(std::lround(std::cos(a) * rr)), cy + int(std::lround(std::sin(a) * rr)), bone);
    }
    // Eight dark dots at 45° steps, one pixel inside the rim, mark the shell's ridges.
    for (int k = 0; k < 8; ++k) {
        const double a = k * 3.14159 / 4;
        s.set(cx + int(std::lround(std::cos(a) * (r - 1))), cy + int(std::lround(std::sin(a) * (r - 1))), 0x806040);
    }
}

// A fish skeleton lying on its side.
void FishBones(Image& s, int x, int y) {
    const uint32_t bone = 0xF0DCB0, dark = 0x8A5A34;
    // The spine is a 22 px horizontal line starting at x; the head sits at its right end and the
    // tail at its left.
    Fill(s, x, y, 22, 1, bone);
    // With i = 2, 5, 8, 11, 14, 17 this gives six rib pairs, and each rib is two pixels slanting
    // outward above and below the spine.
    for (int i = 2; i < 18; i += 3) {
        s.set(x + i, y - 1, bone);
        s.set(x + i + 1, y - 2, bone);
        s.set(x + i, y + 1, bone);
        s.set(x + i + 1, y + 2, bone);
    }
    // The head oval starts 3 rows above the spine, and the dark pixel at x+23 is its eye.
    FillOval(s, x + 20, y - 3, 7, 7, bone);
    s.set(x + 23, y - 1, dark);
    // The two tail lines meet the spine's first pixel from 4 px to the left, forming a fork.
    Line(s, x - 4, y - 3, x, y, bone);
    Line(s, x - 4, y + 3, x, y, bone);
}

}  // namespace

ART_PICTURE(imgstg1) {
    // The strip is kStripW × kStripH. Rows below 180 end up in the surface window and the rest in
    // the deep window, so fossils at rows 140 and 212 land in different windows.
    Image s(kStripW, kStripH);
    // The seed is fixed, one more than the stage number as in the other stages, so each run draws
    // the same scatter.
    Rng rng(2);
    Gradient(s, 0, 0, kStripW, 96, 0x78B8F0, 0xFFF0C8, 7);
    FillCircle(s, 92, 24, 11, 0xFFF8D0);
    FillCircle(s, 92, 24, 9, 0xFFFFF0);
    Cloud(s, 30, 30, 26, 0xFFFFFF, 0xE0D8D0);
    // The far hill's fill colour must stay exactly 0x9CC860, because the patchwork loop below
    // recolours only pixels of that exact value. (x/14 + y/6) % 3 == 0 picks 14×6 blocks: at y=60
    // (y/6=10) the block x=28..41 (x/14=2) qualifies since 12 % 3 = 0.
    Hill(s, 62, 7, 0.05, 0.3, 0x9CC860, 0xB8E078, 130);
    // patchwork fields on the far hill
    for (int y = 60; y < 88; ++y)
        for (int x = 0; x < kStripW; ++x)
            if (s.get(x, y) == 0x9CC860 && ((x / 14 + y / 6) % 3) == 0) s.set(x, y, (y & 1) ? 0xD8C858 : 0xE0D070);
    // The near hill is drawn after the patchwork, so it covers the lower part of the far hill
    // together with any fields there.
    Hill(s, 80, 5, 0.09, 2.2, 0x68B048, 0x90D060, 130);
    // a little red barn and a fence on the near hill
    const int bx = 14, by = 70;
    // The ink rectangle is one pixel larger on every side than the 18×13 wall, which leaves a
    // one-pixel outline.
    Fill(s, bx - 1, by - 1, 20, 15, kInk);
    Fill(s, bx, by, 18, 13, 0xC83828);
    // The roof rises one row and narrows one pixel per side per step, from 20 px wide down to 4.
    // The first row is ink to form the eave line.
    for (int i = 0; i < 9; ++i) Fill(s, bx - 1 + i, by - 2 - i, 20 - 2 * i, 1, i == 0 ? kInk : 0x683020);
    // The door is 8 rows tall from by+5, so it ends at by+13, the last wall row.
    Fill(s, bx + 6, by + 5, 6, 8, 0xF0E0C0);
    // This line and the next form an X brace across the door in the wall colour.
    Line(s, bx + 6, by + 5, bx + 11, by + 12, 0xC83828);
    Line(s, bx + 11, by + 5, bx + 6, by + 12, 0xC83828);
    // Fence posts stand every 6 px from x=40 over rows 86..92, and the rail on row 88 runs 80 px
    // to the strip's right edge.
    for (int x = 40; x < kStripW; x += 6) Fill(s, x, 86, 1, 7, 0xF0E8D0);
    Fill(s, 40, 88, 80, 1, 0xF0E8D0);
    Fill(s, 0, 94, kStripW, 10, 0x58A040);
    // Grass tufts sit on rows 91..93, with the row chosen by x % 3.
    for (int x = 0; x < kStripW; x += 2) s.set(x, 93 - (x % 3), 0x78C050);
    // clay
    Soil(s, 104, 190, 0xC07848, 0xA86438, 0xE0B890, rng, 10);
    // This two-row dark green line is drawn after the soil, so it overwrites rows 103..104 at the
    // grass-clay seam.
    Fill(s, 0, 103, kStripW, 2, 0x3C7030);
    Layer(s, 150, 3, 0.08, 0.4, 0xB06A3C, 250);
    Layer(s, 246, 4, 0.06, 2.0, 0x9A5A34, 320);
    Layer(s, 316, 3, 0.1, 1.0, 0x844A2C, kStripH);
    // The 300 speckles start at row 150, where the first clay layer begins, and pick one of two
    // colours at random.
    for (int i = 0; i < 300; ++i) s.set(rng.Int(kStripW), 150 + rng.Int(210), rng.Int(2) ? 0x8C5030 : 0xC88858);
    Ammonite(s, 30, 140, 7);
    FishBones(s, 62, 212);
    Ammonite(s, 92, 262, 9);
    Ammonite(s, 20, 300, 6);
    FishBones(s, 30, 338);
    // Stones are drawn after the fossils, so a stone can hide part of one.
    for (int i = 0; i < 12; ++i) Stone(s, rng.Int(kStripW), 120 + rng.Int(230), 4 + rng.Int(6), 3 + rng.Int(3), 0xD0B898);
    // img is the picture from ART_PICTURE. The frame is drawn into it, and PlaceStrip then copies
    // the finished strip into its two windows.
    DrawFrame(img, {0xB04434, 0xFFE8B0, Pattern::Planks, "Farm Hills", 2});
    PlaceStrip(img, s);
}
