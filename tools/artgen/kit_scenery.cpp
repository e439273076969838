// The kit's scenery: see kit_scenery.h.
#include "kit_scenery.h"

#include "kit_shapes.h"

#include <algorithm>
#include <cmath>

namespace art::kit {

// Vertical gradient in a few flat bands with a dithered seam between bands.
void BandGradient(Image& img, int x, int y, int w, int h, uint32_t top, uint32_t bottom, int bands) {
    // Each row's position t runs from 0 at the top to bands - 1 at the bottom. A one-row area
    // stays at 0, so it takes the top colour and avoids dividing by zero.
    for (int yy = 0; yy < h; ++yy) {
        const double t = h > 1 ? double(yy) / (h - 1) * (bands - 1) : 0;
        for (int xx = 0; xx < w; ++xx) {
            // The Bayer value, centred by subtracting 7.5 and scaled by 0.9/16, nudges t up or
            // down per pixel before rounding, so pixels near a band boundary fall into either band
            // in a fixed pattern.
            const double d = t + (Bayer(x + xx, y + yy) - 7.5) / 16.0 * 0.9;
            const int band = std::clamp(int(std::lround(d)), 0, bands - 1);
            // band * 256 / (bands - 1) spreads the bands from 0 to 256; with six bands, band 2
            // gives 102. max(1, ...) keeps a single band from dividing by zero.
            img.set(x + xx, y + yy, Mix(top, bottom, band * 256 / std::max(1, bands - 1)));
        }
    }
}

void Gradient(Image& img, int x, int y, int w, int h, uint32_t top, uint32_t bottom, int steps) {
    // Fewer than one step counts as one, which paints the whole area in the top colour.
    steps = std::max(1, steps);
    for (int yy = 0; yy < h; ++yy) {
        // position in bands, with 16ths for the dither between neighbouring bands
        const int pos16 = h > 1 ? yy * (steps - 1) * 16 / (h - 1) : 0;
        for (int xx = 0; xx < w; ++xx) {
            int band = pos16 / 16;
            // A pixel moves to the next band when the row's sixteenths exceed its Bayer value, so
            // more pixels move as the row nears that band: with h = 9 and steps = 3, row 3 gives
            // pos16 = 12, which is band 0 plus 12/16.
            if ((pos16 % 16) > Bayer(x + xx, y + yy)) ++band;
            // The clamp keeps a bumped pixel within the last step.
            band = std::min(band, steps - 1);
            const int t = steps > 1 ? band * 256 / (steps - 1) : 0;
            img.set(x + xx, y + yy, Mix(top, bottom, t));
        }
    }
}

void Hill(Image& img, int y0, double amp, double freq, double phase, uint32_t body, uint32_t rim, int yEnd) {
    for (int x = 0; x < img.w; ++x) {
        // A second sine at 2.7 times the frequency and 0.4 of the amplitude breaks up the regular
        // wave, so the horizon can move up to 1.4 * amp away from y0.
        const int top = y0 + int(std::lround(amp * std::sin(x * freq + phase) + amp * 0.4 * std::sin(x * freq * 2.7 + phase * 1.3)));
        // Rows top and top + 1 take the rim colour and the rest take the body, down to yEnd
        // exclusive; a column whose top is at or below yEnd gets nothing.
        for (int y = top; y < yEnd; ++y) img.set(x, y, y <= top + 1 ? rim : body);
    }
}

void Cloud(Image& img, int cx, int cy, int w, uint32_t light, uint32_t shade) {
    // Puff size comes from the width, with a floor of 3: w = 20 gives r = 4, with puffs at cx ± 4
    // and cx ± 8 and radii 2, 3, 4, 3, 2 after integer division, the middle puff raised by 2 rows.
    const int r = std::max(3, w / 5);
    const int offs[5][3] = {{-2, 1, 3}, {-1, 0, 4}, {0, -1, 5}, {1, 0, 4}, {2, 1, 3}};
    // The shade layer goes first, one row lower and at full radius; the light layer then covers it
    // one row higher and one pixel smaller, leaving shade only along the lower edges.
    for (auto& o : offs) FillCircle(img, cx + o[0] * r, cy + o[1] * r / 2 + 1, r * o[2] / 5, shade);
    for (auto& o : offs) FillCircle(img, cx + o[0] * r, cy + o[1] * r / 2 - 1, r * o[2] / 5 - 1, light);
    // A 2-row shade strip, 4r wide at cy + 3r/5, gives the cloud a flat base.
    Fill(img, cx - 2 * r, cy + r * 3 / 5, 4 * r, 2, shade);
}

void Soil(Image& img, int y0, int y1, uint32_t base, uint32_t speck, uint32_t pebble, Rng& rng, int pebbles) {
    Fill(img, 0, y0, img.w, y1 - y0, base);
    // About one speck per 18 pixels of the band; a pixel can be hit more than once.
    const int specks = img.w * (y1 - y0) / 18;
    // max(1, ...) keeps the random range positive when y0 == y1.
    for (int i = 0; i < specks; ++i) img.set(rng.Int(img.w), y0 + rng.Int(std::max(1, y1 - y0)), speck);
    for (int i = 0; i < pebbles; ++i) {
        const int w = 3 + rng.Int(5), h = 2 + rng.Int(3);
        // Stones may start up to 4 pixels left of the image, so some are cut by its left edge; the
        // vertical range leaves room for the stone's height above y1.
        Stone(img, rng.Int(img.w + 4) - 4, y0 + rng.Int(std::max(1, y1 - y0 - h)), w, h, pebble);
    }
}

void Stone(Image& img, int x, int y, int w, int h, uint32_t c) {
    // This oval is one pixel larger on every side, in Shade(c, 45), and shows as a ring once the
    // body is drawn over it.
    FillOval(img, x - 1, y - 1, w + 2, h + 2, Shade(c, 45));
    FillOval(img, x, y, w, h, c);
    // Stones 3 or fewer wide get no highlight. The one-row streak, w / 3 wide, sits one row down
    // unless the stone is 2 or fewer tall.
    if (w > 3) Fill(img, x + 1, y + (h > 2 ? 1 : 0), std::max(1, w / 3), 1, Shade(c, 145));
}

void Layer(Image& img, int y0, double amp, double freq, double phase, uint32_t c, int yEnd) {
    for (int x = 0; x < img.w; ++x) {
        // Unlike Hill, this uses a single sine and has no rim row.
        const int top = y0 + int(std::lround(amp * std::sin(x * freq + phase)));
        for (int y = top; y < yEnd; ++y) img.set(x, y, c);
    }
}

void Root(Image& img, int x, int y, int len, uint32_t c, uint32_t dark, Rng& rng) {
    int cx = x;
    for (int i = 0; i < len; ++i) {
        // Every fourth row the root may step one column left or right, or stay where it is.
        if (i % 4 == 3) cx += rng.Int(3) - 1;
        img.set(cx, y + i, c);
        // The dark column to the right gives the root its 2-pixel thickness and a shaded side.
        img.set(cx + 1, y + i, dark);
        // Side roots appear only below the fifth row; each runs 4 pixels sideways while dropping
        // 0, 1, 1 and 2 rows.
        if (rng.Int(14) == 0 && i > 4) {  // a short side root
            const int dir = rng.Int(2) ? 1 : -1;
            for (int k = 1; k < 5; ++k) img.set(cx + dir * k, y + i + k / 2, dark);
        }
    }
}

void Crystal(Image& img, int x, int yBase, int w, int h, uint32_t c) {
    // tall hexagonal point: body from yBase - h to yBase, tip on top
    const int half = w / 2;
    for (int yy = 0; yy < h; ++yy) {
        const int y = yBase - yy;
        // Rows are counted up from yBase; below the tip each row spans w / 2 on each side of x.
        int hw = half;
        const int tip = std::max(2, w);
        // Within the top tip rows the half-width narrows linearly: w = 6 and h = 20 give tip 6, so
        // row yy = 15 has 3 * 5 / 6 = 2 and the top row yy = 19 has 0, a single pixel.
        if (yy > h - tip) hw = half * (h - yy) / tip;
        // Pixels left of the centre are lightened, the centre column is lightest, and pixels to
        // the right are darkened.
        for (int dx = -hw; dx <= hw; ++dx) img.set(x + dx, y, dx < 0 ? Shade(c, 135) : (dx == 0 ? Shade(c, 165) : Shade(c, 80)));
        if (hw >= 0) {
            // An ink pixel just outside each end of the row forms the side outline.
            img.set(x - hw - 1, y, kInk);
            img.set(x + hw + 1, y, kInk);
        }
    }
    // One ink pixel above the top row caps the tip.
    img.set(x, yBase - h, kInk);
}

// A standing crystal with its foot at (x, y), h pixels tall.
void StandingCrystal(Image& img, int x, int y, int h, uint32_t c) {
    // Example h = 12: w = 6, the tip at (x, y - 12), shoulders at y - 4 with x ± 3, and a body
    // over rows y - 4 to y - 1.
    const int w = std::max(3, h / 2);
    FillTri(img, x, y - h, x - w / 2.0, y - h / 3.0, x + w / 2.0, y - h / 3.0, Shade(c, 150));
    Fill(img, x - w / 2, y - h / 3, w, h / 3, c);
    // The right half of the point is overdrawn in the base colour, so the lighter tone stays only
    // on the left face.
    FillTri(img, x, y - h, x, y - h / 3.0, x + w / 2.0, y - h / 3.0, c);
    // The right half of the body, (w + 1) / 2 wide, is darkened, so the left face is light above
    // and base below.
    Fill(img, x, y - h / 3, (w + 1) / 2, h / 3, Shade(c, 75));
    img.set(x - w / 4, y - h / 2, 0xFFFFFF);
}

// The meadow surface: grass on top of brown earth, starting at row top(x).
void Meadow(Image& img, int x0, int w, int y1, double base, uint32_t seed) {
    for (int x = x0; x < x0 + w; ++x) {
        // The surface row wanders at most 3 rows around base, from a slow sine and a faster one;
        // the int cast truncates toward zero.
        const int top = int(base + 2 * std::sin(x / 23.0) + std::sin(x / 7.0));
        for (int y = top; y < y1; ++y) {
            // Depth below the surface picks the band: a bright top row, two rows, two darker rows,
            // a dark line at depth 5, then the darker fill again.
            const int d = y - top;
            uint32_t c;
            if (d == 0) c = 0x9CEC6C;
            else if (d < 3) c = 0x6CD24C;
            else if (d < 5) c = 0x4CB43C;
            else if (d == 5) c = 0x2C7C2C;
            else c = 0x4CB43C;
            // Below the top three rows, pixels whose Hash of position and seed is a multiple of 17
            // become a lighter fleck.
            if (d >= 3 && Hash(x, y, seed) % 17 == 0) c = 0x84DC5C;
            img.set(x, y, c);
        }
    }
}

}  // namespace art::kit
