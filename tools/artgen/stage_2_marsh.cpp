// imgstg2: a stormy marsh over wet caves with glowing moss.
#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

void Bolt(Image& s, int x, int y) {
    // These are six offsets forming the zigzag, spanning x −6..6 and 28 rows downward.
    const int pts[6][2] = {{0, 0}, {-5, 12}, {1, 12}, {-6, 28}, {6, 10}, {0, 10}};
    // Each segment is drawn twice, the second one shifted 1 px right in a deeper yellow, which
    // gives a two-pixel-wide bolt.
    for (int i = 0; i + 1 < 6; ++i) {
        Line(s, x + pts[i][0], y + pts[i][1], x + pts[i + 1][0], y + pts[i + 1][1], 0xFFFFC0);
        Line(s, x + pts[i][0] + 1, y + pts[i][1], x + pts[i + 1][0] + 1, y + pts[i + 1][1], 0xFFF070);
    }
}

// The halo lights only checkerboard pixels inside the flattened ellipse dx²/4 + 3·dy² < w²/4 + 4.
// For w=8 the limit is 20, so dy=±2 allows |dx| ≤ 5 and dy=±3 allows nothing.
void Moss(Image& s, int x, int y, int w) {
    // a glowing patch: a soft halo, then bright dots
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -w / 2 - 3; dx <= w / 2 + 3; ++dx)
            if (((x + dx + y + dy) & 1) == 0 && dx * dx / 4 + dy * dy * 3 < w * w / 4 + 4) s.set(x + dx, y + dy, 0x2C6858);
    // The bright row alternates two greens by the parity of dx, and every third dx also gets a
    // pixel one row up.
    for (int dx = -w / 2; dx <= w / 2; ++dx) {
        s.set(x + dx, y, (dx & 1) ? 0x60F0B0 : 0xB0FFD8);
        if ((dx % 3) == 0) s.set(x + dx, y - 1, 0x80FFC8);
    }
}

// The half-width (len−i)/4 narrows downward. For len=12 it goes from 3 at the top to 0 over the
// last four rows, and each row's leftmost pixel gets Shade(c,130).
void Stalactite(Image& s, int x, int y, int len, uint32_t c) {
    for (int i = 0; i < len; ++i) {
        const int hw = (len - i) / 4;
        Fill(s, x - hw, y + i, 2 * hw + 1, 1, c);
        s.set(x - hw, y + i, Shade(c, 130));
    }
    // The drip pixel floats two rows below the tip, leaving a one-row gap.
    s.set(x, y + len + 2, 0x80D0F0);  // a drip
}

// The deep cave's centrepiece: one giant glowing mushroom with a halo of spores.
void GiantMushroom(Image& s, int cx, int base) {
    // Rings of radius 22, 18 and 14 are centred 30 rows above the base. Each one mixes the
    // existing pixel toward teal on checkerboard pixels, so the overlapping centre is blended
    // three times.
    for (int r = 22; r >= 14; r -= 4)  // halo rings, dithered
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r && ((dx + dy) & 1) == 0) s.set(cx + dx, base - 30 + dy, Mix(s.get(cx + dx, base - 30 + dy), 0x40C0A0, 60));
    // The stem runs 26 rows up from the base and leans 2 px left.
    InkLimb(s, cx, base, cx - 2, base - 26, 3.5, 0xD8E8D0);               // stem
    // The cap spans rows base−44..base−23, and the gills on base−25 sit just inside its lower
    // edge.
    InkOval(s, cx - 22, base - 44, 42, 22, 0x30B890);                     // cap
    Fill(s, cx - 20, base - 25, 38, 2, 0x1C5C50);                         // gills
    // Six spots lie 6 px apart, with every other spot 4 rows lower.
    for (int i = 0; i < 6; ++i) FillCircle(s, cx - 15 + 6 * i, base - 37 + (i % 2) * 4, 2, 0xC8FFE8);  // glowing spots
    // Fixed spore offsets above and beside the cap; each spore is a two-pixel pair.
    const int spores[6][2] = {{-24, -52}, {-10, -58}, {14, -56}, {26, -48}, {-30, -36}, {30, -30}};
    for (const auto& p : spores) {
        s.set(cx + p[0], base + p[1], 0xC8FFE8);
        s.set(cx + p[0] + 1, base + p[1], 0x60F0B0);
    }
    Fill(s, cx - 14, base, 28, 2, 0x1A2830);  // its mound
}

}  // namespace

ART_PICTURE(imgstg2) {
    Image s(kStripW, kStripH);
    // Seed 3 fixes the rain, reeds, moss and stone positions.
    Rng rng(3);
    Gradient(s, 0, 0, kStripW, 96, 0x282840, 0x687088, 6);
    Cloud(s, 20, 14, 34, 0x585870, 0x383850);
    Cloud(s, 84, 24, 40, 0x60607A, 0x3C3C54);
    Cloud(s, 54, 46, 24, 0x707088, 0x484860);
    // The bolt is drawn after the clouds so it stays in front of them, and the rain then falls
    // over both.
    Bolt(s, 70, 40);
    // Each drop is three pixels on a down-left diagonal, and the last one is darker.
    for (int i = 0; i < 70; ++i) {  // rain
        const int x = rng.Int(kStripW), y = rng.Int(96);
        s.set(x, y, 0x90A8C8);
        s.set(x - 1, y + 1, 0x90A8C8);
        s.set(x - 2, y + 2, 0x7088A8);
    }
    Hill(s, 84, 3, 0.08, 1.0, 0x3C5048, 0x506860, 100);
    // marsh water with reeds
    Gradient(s, 0, 92, kStripW, 12, 0x48606C, 0x304450, 3);
    // Fourteen pale ripple lines are laid on the water band at random rows from 94.
    for (int i = 0; i < 14; ++i) Fill(s, rng.Int(kStripW), 94 + rng.Int(9), 4 + rng.Int(6), 1, 0x7890A0);
    // Reeds are spaced about 12 px apart with jitter. Each stem ends on row 103, and its 3×5 head
    // overlaps the stem's top row.
    for (int i = 0; i < 10; ++i) {
        const int x = 4 + 12 * i + rng.Int(5), h = 10 + rng.Int(9);
        Fill(s, x, 104 - h, 1, h, 0x4C6A30);
        Fill(s, x - 1, 104 - h - 4, 3, 5, 0x6A4028);
        s.set(x - 1, 104 - h - 4, 0x8A5838);
    }
    // mud, then the wet cave
    Soil(s, 104, 150, 0x3A4038, 0x2C3430, 0x5A6460, rng, 8);
    // The cave rock is layered from row 144 to the strip bottom, under the mud edge.
    Layer(s, 144, 4, 0.1, 0.2, 0x24343A, kStripH);
    for (int i = 0; i < 400; ++i) s.set(rng.Int(kStripW), 144 + rng.Int(216), rng.Int(2) ? 0x1C2A30 : 0x2E424A);
    // Eight stalactites hang from row 148, about 15 px apart, with random lengths.
    for (int i = 0; i < 8; ++i) Stalactite(s, 8 + 15 * i + rng.Int(5), 148, 6 + rng.Int(12), 0x3A5058);
    // water pools and glowing moss down the cave
    for (int k = 0; k < 3; ++k) {
        // Pools sit at rows 200, 250 and 300, each layered over 14 rows, and each highlight shifts
        // 30 px further right.
        const int y = 200 + 50 * k;
        Layer(s, y, 2, 0.12, k, 0x1A2830, y + 14);
        Fill(s, 10 + 30 * k, y + 5, 24, 1, 0x3C7088);
    }
    // Moss patches are scattered over rows 160 onward with widths of 6 or more.
    for (int i = 0; i < 12; ++i) Moss(s, 8 + rng.Int(104), 160 + rng.Int(190), 6 + rng.Int(8));
    for (int i = 0; i < 10; ++i) Stone(s, rng.Int(kStripW), 170 + rng.Int(180), 5 + rng.Int(6), 3 + rng.Int(3), 0x48606A);
    // Base 296 puts the cap top at row 252 and the highest spore at 238, all inside the deep
    // window.
    GiantMushroom(s, 62, 296);
    DrawFrame(img, {0x4A5C68, 0x70F0C0, Pattern::Bricks, "Storm Marsh", 3});
    PlaceStrip(img, s);
}
