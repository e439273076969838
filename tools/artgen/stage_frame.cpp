// The frame of every stage picture (see stage_frame.h).
#include "stage_frame.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace art::kit {

namespace {

// The material of the frame at (x, y).
uint32_t Material(const FrameStyle& st, int x, int y) {
    // Every pattern is computed from image coordinates alone, so tiles line up across separate
    // regions.
    const uint32_t b = st.base;
    switch (st.pattern) {
    case Pattern::Planks: {
        // Planks are 7 rows tall, with a dark bottom row and a lit top row. Butt joints come every
        // 48 px, staggered 23 px per row; on row 1, (x+23) % 48 == 0 puts the joint at x=25.
        const int row = y / 7, ry = y % 7;
        const int joint = (x + row * 23) % 48;
        if (ry == 6 || joint == 0) return Shade(b, 55);
        if (ry == 0 || joint == 1) return Shade(b, 125);
        // Hashing x/3 makes grain flecks 3 px wide. About 1 in 32 is dark and about 1 in 64 is
        // light.
        const uint32_t h = Hash(x / 3, y);
        if ((h & 31) == 0) return Shade(b, 82);
        if ((h & 63) == 1) return Shade(b, 112);
        return (ry == 3 && (h & 3) == 0) ? Shade(b, 92) : b;
    }
    case Pattern::Bricks: {
        // Bricks are 8×16, with odd rows shifted 8 px. Mortar is dark on the last row and column
        // and lit on the first.
        const int row = y / 8, ry = y % 8;
        const int bx = (x + (row & 1) * 8) % 16;
        if (ry == 7 || bx == 15) return Shade(b, 58);
        if (ry == 0 || bx == 0) return Shade(b, 122);
        const uint32_t h = Hash(x, y);
        if ((h & 15) == 0) return Shade(b, 88);
        // A tint chosen by the hash of x/16 and the row darkens a quarter of the blocks.
        return ((Hash(x / 16, row) & 3) == 0) ? Shade(b, 94) : b;
    }
    case Pattern::Plates: {
        // Plates are 16×16. Each rivet is a bright pixel at offset 2 or 13 with a dark pixel one
        // step down-right.
        const int px = x % 16, py = y % 16;
        if (px == 15 || py == 15) return Shade(b, 50);
        if (px == 0 || py == 0) return Shade(b, 130);
        if ((px == 2 || px == 13) && (py == 2 || py == 13)) return Shade(b, 160);
        if ((px == 3 || px == 14) && (py == 3 || py == 14)) return Shade(b, 60);
        const uint32_t h = Hash(x, y);
        if ((h & 7) == 0) return Shade(b, 90);
        // Rust flecks take a reddish mix on about 1 in 64 pixels.
        if ((h & 63) == 1) return Mix(b, 0xB04818, 120);  // rust flecks
        return b;
    }
    case Pattern::Marble: {
        // A sine of diagonal coordinates, warped by sin(y·0.17), gives wavy bands. Only its
        // extremes past 0.93 and −0.96 become veins, so they stay thin.
        const double v = std::sin(x * 0.21 + y * 0.13 + std::sin(y * 0.17) * 2.0);
        if (v > 0.93) return Shade(b, 118);
        if (v < -0.96) return Shade(b, 88);
        return (Hash(x, y) & 31) == 0 ? Shade(b, 106) : b;
    }
    }
    // This is reached only for a pattern value outside the four cases.
    return b;
}

void MaterialRect(Image& img, const FrameStyle& st, int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) img.set(xx, yy, Material(st, xx, yy));
}

// Lit upper-left edge, shaded lower-right edge.
void Edges(Image& img, int x, int y, int w, int h, uint32_t base) {
    // One-pixel lit lines run along the top and left, and dark lines along the bottom and right.
    Fill(img, x, y, w, 1, Shade(base, 150));
    Fill(img, x, y, 1, h, Shade(base, 140));
    Fill(img, x, y + h - 1, w, 1, Shade(base, 50));
    Fill(img, x + w - 1, y, 1, h, Shade(base, 55));
}

// A recessed dark slot for HUD text: shaded rim above/left, light rim below/right.
void Slot(Image& img, int x, int y, int w, int h, uint32_t base, uint32_t dark) {
    // The rims are the reverse of Edges, dark at the top and left and light at the bottom and
    // right, so the slot looks sunk.
    Fill(img, x, y, w, h, dark);
    Fill(img, x, y, w, 1, Shade(base, 40));
    Fill(img, x, y, 1, h, Shade(base, 40));
    Fill(img, x, y + h - 1, w, 1, Shade(base, 145));
    Fill(img, x + w - 1, y, 1, h, Shade(base, 140));
}

}  // namespace

void DrawFrame(Image& img, const FrameStyle& st) {
    // dark is the slot fill: base shaded very low, then mixed toward a deep blue.
    const uint32_t b = st.base, dark = Mix(Shade(b, 22), 0x0C1028, 140);
    // regions
    MaterialRect(img, st, 0, 0, 320, 28);
    MaterialRect(img, st, 0, 28, 16, 180);
    MaterialRect(img, st, 136, 28, 48, 180);
    MaterialRect(img, st, 304, 28, 16, 180);
    MaterialRect(img, st, 0, 208, 320, 16);
    Edges(img, 0, 0, 320, 28, b);
    Edges(img, 0, 28, 16, 180, b);
    Edges(img, 136, 28, 48, 180, b);
    Edges(img, 304, 28, 16, 180, b);
    Edges(img, 0, 208, 320, 16, b);
    // dark lines along the field openings
    Fill(img, 15, 27, 1, 182, kInk);
    Fill(img, 136, 27, 1, 182, kInk);
    Fill(img, 183, 27, 1, 182, kInk);
    Fill(img, 304, 27, 1, 182, kInk);
    Fill(img, 15, 27, 290, 1, kInk);
    Fill(img, 15, 208, 290, 1, kInk);
    // trim studs down the side borders
    for (int y = 36; y < 208; y += 24)
        for (int x : {7, 311}) {
            // Studs at rows 36, 60, …, 204 give eight per side. Each is a 3×3 ink square with a
            // trim-coloured centre.
            Fill(img, x - 1, y - 1, 3, 3, kInk);
            img.set(x, y, st.trim);
        }

    // top bar slots: the text row at the very top, names, mode label, gauges
    Slot(img, 5, -1, 78, 10, b, dark);
    // Slots are drawn in this order, so where they overlap the later slot's rims replace the
    // earlier one's; the slot on row 8 cuts into those starting at −1.
    Slot(img, 237, -1, 78, 10, b, dark);
    Slot(img, 121, -1, 78, 10, b, dark);
    Slot(img, 118, 8, 84, 18, b, dark);
    Slot(img, 78, 14, 39, 11, b, dark);
    Slot(img, 203, 14, 39, 11, b, dark);
    Slot(img, 4, 10, 72, 16, b, dark);
    Slot(img, 244, 10, 72, 16, b, dark);
    // player colour pips beside the names
    Fill(img, 80 - 2, 25, 39, 1, 0x3C7CF8);
    Fill(img, 203, 25, 39, 1, 0xF04848);

    // centre column: the depth shaft with a ruler, one tick per depth 8..26
    Slot(img, 138, 72, 44, 135, b, dark);
    for (int d = 8; d <= 26; ++d) {
        // Depth d maps to row 4d+78, so d=8 gives row 110 and d=26 gives row 182. Multiples of 5
        // get 4 px ticks and the rest 2 px, mirrored on both walls.
        const int y = 4 * d + 78;
        const int len = d % 5 == 0 ? 4 : 2;
        Fill(img, 139, y, len, 1, Shade(st.trim, 85));
        Fill(img, 181 - len, y, len, 1, Shade(st.trim, 85));
    }
    // goal band at the bottom of the shaft
    for (int y = 199; y < 205; ++y)
        for (int x = 139; x < 181; ++x) img.set(x, y, ((x / 3 + y / 3) & 1) ? 0xF0F0F0 : 0x202028);

    // bottom bar: stage plaque
    const std::string label = "STAGE " + std::to_string(st.number) + "  " + st.name;
    const int tw = TextWidth(label);
    // The plaque is centred on x=160 with 6 px padding. For tw=100, px=104, the plaque spans 112
    // px and the text starts at 110.
    const int px = 160 - tw / 2 - 6;
    Fill(img, px, 210, tw + 12, 12, kInk);
    Fill(img, px + 1, 211, tw + 10, 10, dark);
    Fill(img, px + 1, 211, tw + 10, 1, Shade(st.trim, 70));
    // The text starts 6 px inside the plaque and one row below its trim line.
    Text(img, 160 - tw / 2, 212, label, Outlined(kWhite, st.trim));
}

void PlaceStrip(Image& img, const Image& strip) {
    // Strip rows 0..179 go to the surface window at (16,28), and rows 180..359 go to the deep
    // window at (184,28).
    Copy(img, 16, 28, strip, 0, 0, kStripW, 180);
    Copy(img, 184, 28, strip, 0, 180, kStripW, 180);
}

}  // namespace art::kit
