// imgstg3: a red canyon over hot sandstone.
#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

// A flat-topped mesa with a lit left face.
void Mesa(Image& s, int x, int top, int w, int bottom, uint32_t c) {
    for (int y = top; y < bottom; ++y) {
        // The mesa widens one pixel per side every three rows. For top 42 and bottom 100 the last
        // row has grow=19, so a 30 px top becomes 68 px wide.
        const int grow = (y - top) / 3;
        const int x0 = x - grow, x1 = x + w + grow;
        Fill(s, x0, y, x1 - x0, 1, c);
        // The left 3 px get a lighter shade and the right 4 px a darker one, and every 7th row
        // from offset 3 gets a strata line.
        Fill(s, x0, y, 3, 1, Shade(c, 125));
        Fill(s, x1 - 4, y, 4, 1, Shade(c, 78));
        if ((y - top) % 7 == 3) Fill(s, x0 + 3, y, x1 - x0 - 7, 1, Shade(c, 90));
    }
    // The top edge is lit across only the original width w.
    Fill(s, x, top, w, 1, Shade(c, 140));
}

}  // namespace

ART_PICTURE(imgstg3) {
    Image s(kStripW, kStripH);
    Rng rng(4);
    Gradient(s, 0, 0, kStripW, 100, 0xF07838, 0xFFE0A0, 8);
    FillCircle(s, 30, 40, 9, 0xFFF0C0);
    // The mesas are drawn back to front. The second starts at x=−6, so it is cut by the left edge.
    Mesa(s, 60, 42, 30, 100, 0xB84A2C);
    Mesa(s, -6, 60, 22, 100, 0xA84028);
    Mesa(s, 104, 64, 18, 100, 0xC05838);
    Hill(s, 88, 3, 0.09, 0.4, 0xD07040, 0xE89058, 110);
    // canyon floor, then banded sandstone down to a glowing hot bottom
    Fill(s, 0, 98, kStripW, 8, 0xE09050);
    for (int x = 0; x < kStripW; x += 5) s.set(x + (x % 3), 97, 0x708030);  // dry scrub
    const uint32_t bands[6] = {0xD0784A, 0xC86038, 0xE09860, 0xB85030, 0xD88458, 0xA84828};
    int y = 106;
    for (int k = 0; y < kStripH; ++k) {
        // Band heights cycle through 14 + (k·7) % 11: 14, 21, 17, 24, …
        const int h = 14 + (k * 7) % 11;
        // The darkening weight grows with depth and is capped at 200. At y=233 it is 127·200/254 =
        // 100.
        const uint32_t c = Mix(bands[k % 6], 0x801810, std::min(200, (y - 106) * 200 / 254));
        Layer(s, y, 2, 0.07 + 0.01 * (k % 3), k * 0.9, c, kStripH);
        y += h;
    }
    for (int i = 0; i < 500; ++i) {
        const int x = rng.Int(kStripW), yy = 106 + rng.Int(254);
        // Each speckle reshades whatever band colour is already there, darker or lighter at
        // random.
        s.set(x, yy, Shade(s.get(x, yy), rng.Int(2) ? 86 : 114));
    }
    // heat cracks glowing more the deeper they are
    for (int i = 0; i < 10; ++i) {
        // A crack is a ten-pixel random walk downward, where x drifts by −1, 0 or +1 each step.
        int x = rng.Int(kStripW), yy = 200 + rng.Int(140);
        const uint32_t glow = Mix(0xFF9030, 0xFFE060, rng.Int(256));
        for (int k = 0; k < 10; ++k) {
            s.set(x, yy, glow);
            x += rng.Int(3) - 1;
            ++yy;
        }
    }
    // The threshold (yy−330)/2 rises from 0 at row 330 to 14 at row 359, so the orange dither
    // grows denser toward the bottom.
    for (int yy = 330; yy < kStripH; ++yy)
        for (int x = 0; x < kStripW; ++x)
            if (Bayer(x, yy) < (yy - 330) / 2) s.set(x, yy, 0xFF7020);
    DrawFrame(img, {0xC46C40, 0xFFD080, Pattern::Bricks, "Red Canyon", 4});
    PlaceStrip(img, s);
}
