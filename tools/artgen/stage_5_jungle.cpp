// imgstg5: a jungle with vines over slime caverns.
#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

// The leaf is built from vertical columns whose half-width rises to len/2 and falls again,
// drooping one row every 4 columns; dir ±1 sets the side. For len=8 the half-widths are 0, 0, 1,
// 1, 2, 1, 1, 0.
void Leaf(Image& s, int x, int y, int len, int dir, uint32_t c) {
    for (int i = 0; i < len; ++i) {
        const int hw = i < len / 2 ? i / 2 : (len - i) / 2;
        Fill(s, x + dir * i, y - hw + i / 4, 1, 2 * hw + 1, c);
        // The midrib follows the droop line in a darker shade.
        s.set(x + dir * i, y + i / 4, Shade(c, 70));
    }
}

void Drip(Image& s, int x, int y, int len) {
    // The drip is 2 px wide, widening to 3 for its last three rows, and ends in a 4×3 blob with a
    // highlight.
    for (int i = 0; i < len; ++i) Fill(s, x, y + i, i < len - 3 ? 2 : 3, 1, 0xA8F040);
    Fill(s, x - 1, y + len - 2, 4, 3, 0xA8F040);
    s.set(x, y + len - 2, 0xF0FFC0);
}

void Bubble(Image& s, int x, int y, int r) {
    Circle(s, x, y, r, 0xC8FF70);
    // The highlight sits up-left of the ring centre; for r=1 it lands on the ring itself.
    s.set(x - r / 2, y - r / 2, 0xFFFFFF);
}

}  // namespace

ART_PICTURE(imgstg5) {
    Image s(kStripW, kStripH);
    // Seed 6 fixes every leaf, vine, drip and bubble position.
    Rng rng(6);
    Gradient(s, 0, 0, kStripW, 104, 0x88D0A0, 0x2C6A3C, 6);
    // canopy layers
    for (int k = 0; k < 4; ++k) Hill(s, 8 + 14 * k, 5, 0.13 + 0.03 * k, k * 1.7, Mix(0x185A28, 0x58B048, 60 * k), Mix(0x287838, 0x78D058, 60 * k), 20 + 14 * k + 10);
    // Leaves are scattered over rows 30 onward, each randomly facing left or right and taking one
    // of two greens.
    for (int i = 0; i < 22; ++i) Leaf(s, rng.Int(kStripW), 30 + rng.Int(70), 8 + rng.Int(8), rng.Int(2) ? 1 : -1, rng.Int(2) ? 0x3C9A40 : 0x58B848);
    // hanging vines
    for (int i = 0; i < 7; ++i) {
        const int x = 6 + 17 * i + rng.Int(6);
        // Vines hang from row 20 with random lengths.
        Root(s, x, 20, 40 + rng.Int(50), 0x5AA838, 0x2C6A20, rng);
    }
    // jungle floor
    Fill(s, 0, 100, kStripW, 8, 0x2C5A24);
    // x is even, so x·5 % 4 alternates 0 and 2 (x=0→0, x=2→2, x=4→0), which staggers the blades
    // between rows 96 and 98.
    for (int x = 0; x < kStripW; x += 2) Fill(s, x, 96 + (x * 5 % 4), 1, 6, 0x488A30);
    Soil(s, 108, 160, 0x4C3A24, 0x3C2C1C, 0x6A5A44, rng, 8);
    // Roots grow down from row 108, the top of the soil band.
    for (int i = 0; i < 5; ++i) Root(s, 10 + 24 * i, 108, 30 + rng.Int(30), 0x806040, 0x5A4028, rng);
    // slime caverns
    Layer(s, 156, 4, 0.11, 0.6, 0x1C3424, kStripH);
    for (int i = 0; i < 400; ++i) s.set(rng.Int(kStripW), 156 + rng.Int(204), rng.Int(2) ? 0x142A1C : 0x284A30);
    // Drips hang from the cavern top at row 156.
    for (int i = 0; i < 9; ++i) Drip(s, 6 + 13 * i + rng.Int(5), 156, 6 + rng.Int(16));
    for (int k = 0; k < 3; ++k) {  // slime pools
        // Pools sit at rows 220, 268 and 316.
        const int y = 220 + 48 * k;
        Layer(s, y, 2, 0.15, k * 2.0, 0x78C830, y + 8);
        // A dark line two rows above each pool separates it from the rock.
        Fill(s, 0, y - 2, kStripW, 1, 0x1C3424);
        // The pale rim goes on row y+1 only in columns where row y+2 is pool colour and row y is
        // not, which traces the pool's upper surface.
        for (int x = 0; x < kStripW; ++x)
            if (s.get(x, y + 2) == 0x78C830 && s.get(x, y) != 0x78C830) s.set(x, y + 1, 0xC8FF70);
    }
    // Bubbles are kept 4 px from the left edge.
    for (int i = 0; i < 16; ++i) Bubble(s, 4 + rng.Int(112), 170 + rng.Int(180), 1 + rng.Int(3));
    // The caverns' centrepiece: an old stone idol head half sunk in the slime, eyes aglow.
    {
        // The head spans rows 226..269, and the pool drawn last covers rows 266..270, so the
        // head's base is hidden in slime.
        const int cx = 60, top = 226;
        // The ink shape is one pixel larger than the stone body, giving an outline.
        RoundRect(s, cx - 18, top, 36, 44, 6, kInk);
        RoundRect(s, cx - 17, top + 1, 34, 42, 5, 0x6A7060);
        Fill(s, cx - 16, top + 2, 3, 40, 0x8A9080);   // lit edge
        Fill(s, cx + 12, top + 2, 4, 40, 0x4C5244);   // shaded edge
        Fill(s, cx - 14, top + 10, 28, 3, 0x3C4236);  // brow
        for (int e = 0; e < 2; ++e) {
            // The eye socket is 8×5, and the glow inside is offset 2 px right and 1 row down; the
            // second eye is 14 px right.
            Fill(s, cx - 11 + 14 * e, top + 14, 8, 5, 0x142014);
            Fill(s, cx - 9 + 14 * e, top + 15, 4, 3, 0xC8FF70);
        }
        Fill(s, cx - 3, top + 20, 6, 8, 0x5A604E);    // nose
        Fill(s, cx - 9, top + 31, 18, 4, 0x142014);   // mouth
        for (int i = 0; i < 4; ++i) Fill(s, cx - 8 + 5 * i, top + 31, 2, 2, 0xB8BCA8);  // teeth
        // Drip lengths 4 + (i·5) % 9 give 4, 9, 5, 10, 6.
        for (int i = 0; i < 5; ++i) Drip(s, cx - 14 + 7 * i, top + 1, 4 + (i * 5) % 9);  // slime over the crown
        Fill(s, cx - 24, top + 40, 48, 5, 0x78C830);  // the pool it sinks into
        Fill(s, cx - 24, top + 40, 48, 1, 0xC8FF70);
    }
    DrawFrame(img, {0x5A7030, 0xC0FF40, Pattern::Planks, "Vine Jungle", 6});
    PlaceStrip(img, s);
}
