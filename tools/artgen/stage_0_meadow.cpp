// imgstg0: a windy meadow over brown earth and roots.
#include <cmath>

#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

// Draws a gust streak of len pixels, then a hook just past its end. For example, len 22 at x 6
// fills x 6..27, then curls up through x 28..29 to three rows above the streak.
void Wind(Image& s, int x, int y, int len) {
    // a gust: a long streak curling up at its end
    Fill(s, x, y, len, 1, 0xF0FAFF);
    s.set(x + len, y - 1, 0xF0FAFF);
    s.set(x + len + 1, y - 2, 0xF0FAFF);
    s.set(x + len, y - 3, 0xF0FAFF);
    s.set(x + len - 1, y - 2, 0xD8F0FF);
}

// Four petals in a plus shape around a yellow centre pixel.
void Flower(Image& s, int x, int y, uint32_t petal) {
    s.set(x, y - 1, petal);
    s.set(x - 1, y, petal);
    s.set(x + 1, y, petal);
    s.set(x, y + 1, petal);
    s.set(x, y, 0xFFE040);
}

}  // namespace

ART_PICTURE(imgstg0) {
    Image s(kStripW, kStripH);
    Rng rng(1);
    Gradient(s, 0, 0, kStripW, 100, 0x4890F0, 0xC8ECFF, 7);
    Cloud(s, 28, 22, 36, 0xFFFFFF, 0xC0D8F0);
    Cloud(s, 96, 40, 28, 0xFFFFFF, 0xC0D8F0);
    Cloud(s, 58, 64, 18, 0xF8FCFF, 0xC8DCF0);
    Wind(s, 6, 48, 22);
    Wind(s, 70, 14, 18);
    Wind(s, 40, 80, 26);
    Hill(s, 80, 5, 0.07, 0.5, 0x78B868, 0x98D080, 120);
    Hill(s, 92, 4, 0.11, 2.0, 0x50A848, 0x80D060, 120);
    // meadow
    Fill(s, 0, 100, kStripW, 12, 0x48A040);
    for (int x = 0; x < kStripW; ++x) {
        // Blade heights cycle through 2..6: x 0 gives 2, x 1 gives 4, x 2 gives 6, x 3 gives 3.
        const int h = 2 + (x * 7 % 5);
        // blades lean with the wind
        for (int k = 0; k < h; ++k) s.set(x + k / 2, 100 - k, (x & 1) ? 0x60C050 : 0x3C9038);
    }
    for (int i = 0; i < 16; ++i) {
        // i % 3 cycles the petal colours, so each colour is used for every third flower.
        const uint32_t petals[3] = {0xFFFFFF, 0xFF90C0, 0xFFE060};
        Flower(s, 3 + rng.Int(114), 99 + rng.Int(10), petals[i % 3]);
    }
    // earth: grass roots hang into the topsoil, darker strata below
    Soil(s, 112, 200, 0x8C5C34, 0x7A4E2A, 0xA89080, rng, 14);
    // A dark seam over the top of the soil, drawn after Soil so it is not painted over.
    Fill(s, 0, 111, kStripW, 2, 0x2E6A2A);
    Layer(s, 196, 3, 0.09, 0.0, 0x764A28, 290);
    Layer(s, 286, 4, 0.07, 1.0, 0x5E3A20, kStripH);
    for (int i = 0; i < 260; ++i) s.set(rng.Int(kStripW), 196 + rng.Int(164), rng.Int(2) ? 0x684024 : 0x845634);
    for (int i = 0; i < 9; ++i) Root(s, 6 + 13 * i + rng.Int(6), 112, 30 + rng.Int(70), 0xC89860, 0x906838, rng);
    for (int i = 0; i < 3; ++i) Root(s, 20 + 40 * i, 140, 120 + rng.Int(40), 0xB08050, 0x7A5430, rng);
    for (int i = 0; i < 22; ++i) {
        const int w = 4 + rng.Int(8), h = 3 + rng.Int(5);
        Stone(s, rng.Int(kStripW), 200 + rng.Int(150), w, h, i & 1 ? 0x9C8C80 : 0xB0A090);
    }
    // worm burrows and a forgotten treasure chest deep down
    for (int k = 0; k < 3; ++k) {
        const int cx = 20 + 40 * k, cy = 230 + 34 * k;
        for (int a = 0; a < 40; ++a) {
            // Each burrow follows a sine of amplitude 4 over x from cx - 20 to cx + 19, with its
            // phase shifted by k.
            const int x = cx + a - 20, y = cy + int(std::lround(4 * std::sin(a * 0.3 + k)));
            s.set(x, y, 0x3E2614);
            s.set(x, y + 1, 0x3E2614);
            // Two dark rows with a lighter lip under them.
            s.set(x, y + 2, 0x9A6A40);
        }
    }
    // A treasure chest: an ink border, a lighter lid band, an ink seam at y 334, a gold lock and
    // gold side straps.
    Fill(s, 74, 328, 24, 16, kInk);
    Fill(s, 75, 329, 22, 14, 0x9A5A24);
    Fill(s, 75, 329, 22, 5, 0xB87030);
    Fill(s, 75, 334, 22, 1, kInk);
    Fill(s, 84, 332, 4, 5, 0xFFD040);
    Fill(s, 75, 329, 2, 14, 0xFFD040);
    Fill(s, 95, 329, 2, 14, 0xFFD040);
    // A keyhole dot in the lock.
    s.set(85, 334, kInk);
    DrawFrame(img, {0x9A6A3C, 0x90E070, Pattern::Planks, "Windy Meadow", 1});
    PlaceStrip(img, s);
}
