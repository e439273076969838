// imgstg7: a crystal temple over the deep crystal core.
#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

void Column(Image& s, int x, int top, int bottom) {
    // The column is 10 px wide including the ink outline. The 8 px body has a lit left pair and a
    // dark right pair, and grooves fall at x+3 and x+5.
    Fill(s, x - 1, top, 10, bottom - top, kInk);
    Fill(s, x, top, 8, bottom - top, 0xC8B8E8);
    Fill(s, x, top, 2, bottom - top, 0xF0E8FF);
    Fill(s, x + 6, top, 2, bottom - top, 0x8878B0);
    for (int k = 2; k < 6; k += 2) Fill(s, x + k + 1, top + 2, 1, bottom - top - 4, 0xA898D0);
    // The capital is 14 px wide over 4 rows above the top and is outlined in ink; the base is 3
    // rows below the bottom.
    Fill(s, x - 3, top - 4, 14, 4, 0xE0D8F8);
    Fill(s, x - 3, bottom, 14, 3, 0xB0A0D8);
    Frame(s, x - 3, top - 4, 14, 4, kInk);
}

}  // namespace

ART_PICTURE(imgstg7) {
    Image s(kStripW, kStripH);
    Rng rng(8);
    Gradient(s, 0, 0, kStripW, 104, 0x100C30, 0x5A3A90, 7);
    // The stars stay in the top rows and take the second colour only when Int(3) returns 0.
    for (int i = 0; i < 40; ++i) s.set(rng.Int(kStripW), rng.Int(70), rng.Int(3) ? 0xE0E0FF : 0xFFF0A0);
    FillCircle(s, 96, 20, 9, 0xF8F0D0);
    // This disc is in a dark sky-like colour and offset up-right over the first one, leaving a
    // crescent.
    FillCircle(s, 100, 17, 8, 0x1C1440);  // crescent moon
    // temple: roof, columns, steps
    for (int i = 0; i < 12; ++i) Fill(s, 30 - i * 2, 40 + i, 60 + i * 4, 1, i == 0 ? kInk : (i < 3 ? 0xF0E8FF : 0xB8A8E0));
    // The roof loop above widens 2 px per side per row, reaching x 8..111 on row 51; this
    // entablature on row 52 spans x 6..113.
    Fill(s, 6, 52, 108, 4, 0x9A88C8);
    Fill(s, 6, 52, 108, 1, 0xE0D8FF);
    // The columns stand at x = 12, 34, 56, 78 and 100.
    for (int k = 0; k < 5; ++k) Column(s, 12 + 22 * k, 60, 94);
    Crystal(s, 60, 50, 5, 10, 0x60F0FF);
    Fill(s, 0, 97, kStripW, 9, 0x6A5A98);
    // Each step is inset 4 px per side and 3 rows lower, with its shade factor dropping by 12.
    for (int k = 0; k < 3; ++k) Fill(s, 0 + 4 * k, 97 + 3 * k, kStripW - 8 * k, 3, Shade(0xB0A0D8, 100 - 12 * k));
    Fill(s, 0, 106, kStripW, 4, 0x6A5A98);
    // crystal rock, deeper and brighter to the glowing core
    Gradient(s, 0, 110, kStripW, 250, 0x40306A, 0x1A1030, 6);
    for (int i = 0; i < 400; ++i) s.set(rng.Int(kStripW), 110 + rng.Int(250), rng.Int(2) ? 0x2A1E48 : 0x503C80);
    const uint32_t gems[5] = {0x60F0FF, 0xF070FF, 0x80FFA0, 0xFFD040, 0x9080FF};
    for (int i = 0; i < 26; ++i) {
        // Crystals step down 8 rows per index with jitter. Their height grows by (y−130)/20, so
        // one at y=330 is 10 px taller than one at the top.
        const int y = 130 + i * 8 + rng.Int(8);
        Crystal(s, 4 + rng.Int(112), y, 3 + 2 * rng.Int(3), 6 + rng.Int(10) + (y - 130) / 20, gems[rng.Int(5)]);
    }
    // the core: rings of light at the bottom
    for (int yy = 300; yy < kStripH; ++yy)
        for (int x = 0; x < kStripW; ++x) {
            // The core centre (60,372) lies below the last strip row (359), so only the upper arcs
            // show. The radii are 40, about 51, 62 and 72, and 372−72 = 300 is why the loop starts
            // at row 300.
            const int dx = x - 60, dy = yy - 372;
            const int d2 = dx * dx + dy * dy;
            if (d2 < 1600) s.set(x, yy, 0xFFF0FF);
            else if (d2 < 2600) s.set(x, yy, 0xF0A0FF);
            else if (d2 < 3800 && Bayer(x, yy) < 10) s.set(x, yy, 0xA060E0);
            else if (d2 < 5200 && Bayer(x, yy) < 4) s.set(x, yy, 0x7040B0);
        }
    DrawFrame(img, {0x6A4C9C, 0xFFD040, Pattern::Marble, "Crystal Temple", 8});
    PlaceStrip(img, s);
}
