// The opening and title sheet: the tall background (sky, meadow and the ground beneath), the
// title logo, the five story pictures and the story sprites.
//
// The story: phew finds a glowing dig site on the meadow, acha dashes in, the notice board
// calls every digger to the Grand Dig-Off, the camera dives through the ground down to the
// crystal core where old gen waits, and phew jumps in head first.
#include <algorithm>
#include <cmath>

#include "front.h"

namespace front {
namespace {

// ---- pieces of scenery ------------------------------------------------------------------

void Cloud(Image& img, int cx, int cy, int w) {
    Sprite(img, cx - w / 2 - 4, cy - w / 3 - 4, w + 8, w / 2 + 10, [&](Image& t) {
        const int ox = w / 2 + 4, oy = w / 3 + 4;
        ShadedOval(t, ox - w / 2, oy - w / 8, w, w / 4 + 3, 0xFFFFFF, 100, 84);
        ShadedOval(t, ox - w / 3, oy - w / 4, w / 2, w / 3, 0xFFFFFF, 100, 84);
        ShadedOval(t, ox - w / 12, oy - w / 3, w / 2, w / 2.4, 0xFFFFFF, 100, 84);
    });
}

void PipeOver(Image& img, int x, int y, int s, int code, uint32_t colour) {
    Image t(s, s, 0);
    PipeIcon(t, 0, 0, s, code, colour, 0);
    for (int yy = 0; yy < s; ++yy)
        for (int xx = 0; xx < s; ++xx)
            if (uint32_t c = t.get(xx, yy)) img.set(x + xx, y + yy, c);
}

void Flower(Image& img, int x, int y, uint32_t c) {
    img.set(x, y + 1, 0x2C8C2C);
    img.set(x, y + 2, 0x2C8C2C);
    img.set(x - 1, y, c);
    img.set(x + 1, y, c);
    img.set(x, y - 1, c);
    img.set(x, y, 0xFFF060);
}

// Rolling hills: the band between y = base - amp and the bottom is filled with colour.
void Hills(Image& img, int x0, int w, int y1, double base, double amp, double period, double phase, uint32_t c,
           uint32_t rim) {
    for (int x = x0; x < x0 + w; ++x) {
        const double h = base - amp * (0.6 * std::sin(x / period + phase) + 0.4 * std::sin(x / (period * 0.43) + phase * 2));
        const int top = int(h);
        for (int y = top; y < y1; ++y) img.set(x, y, y == top ? rim : c);
    }
}

// A soil cross-section from row y0 down to y1, with pebbles and roots.
void Soil(Image& img, int x0, int w, int y0, int y1, uint32_t seed) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const double t = double(y - y0) / std::max(1, y1 - y0);
            const double n = Fractal(x, y, 12, seed, 2);
            uint32_t base = t < 0.35 ? 0x8C5C34 : t < 0.7 ? 0x6A4430 : 0x4A3034;
            if (n > 0.62) base = kit::Shade(base, 112);
            else if (n < 0.35) base = kit::Shade(base, 86);
            img.set(x, y, base);
        }
    for (int i = 0; i < w * (y1 - y0) / 90; ++i) {
        const int x = x0 + int(Hash(i, 0, seed + 1) % uint32_t(w)), y = y0 + 2 + int(Hash(i, 1, seed + 1) % uint32_t(std::max(1, y1 - y0 - 4)));
        const uint32_t base = img.get(x, y);
        if (i % 3 == 0) {
            img.set(x, y, kit::Shade(base, 150));
            img.set(x + 1, y, kit::Shade(base, 125));
            img.set(x, y + 1, kit::Shade(base, 70));
            img.set(x + 1, y + 1, kit::Shade(base, 70));
        } else {
            img.set(x, y, kit::Shade(base, 70));
        }
    }
}

// ---- the tall background (0,0) 320x336 -----------------------------------------------------
constexpr int kSurface = 216;  // ground line of the background near the dig hole

}  // namespace

void TitleBackground(Image& img) {
    BandGradient(img, 0, 0, 320, 220, 0x2850C8, 0xA8E8FF, 10);
    // The sun in the upper left, with soft rings.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const double d = std::hypot(x - 34, y - 30);
            if (d < 20 || d > 44) continue;
            const int t = int((44 - d) * 5) + (Bayer(x, y) - 8) * 3;
            if (t > 0) img.set(x, y, kit::Mix(img.get(x, y), 0xFFF8D0, std::min(150, t)));
        }
    FlatOval(img, 20, 16, 28, 28, 0xFFF4B0);
    FlatOval(img, 24, 20, 14, 12, 0xFFFFF0);
    // A few stars high up (the ending starts its scroll at the top, in the evening sky).
    for (int i = 0; i < 30; ++i) {
        const int x = int(Hash(i, 0, 200) % 320), y = int(Hash(i, 1, 200) % 60);
        if (std::hypot(x - 34, y - 30) > 40) img.set(x, y, kit::Mix(img.get(x, y), 0xFFFFFF, 200));
    }
    Cloud(img, 110, 50, 60);
    Cloud(img, 250, 30, 44);
    // (The title shows rows 112 and below: this cloud ends above them.)
    Cloud(img, 200, 95, 70);
    Cloud(img, 40, 120, 50);
    Cloud(img, 300, 140, 40);
    // Distant blue hills, near green hills.
    Hills(img, 0, 320, 230, 186, 12, 40, 0.5, 0x6C9CD8, 0x8CB8E8);
    Hills(img, 0, 320, 230, 202, 9, 26, 2.0, 0x4CA85C, 0x7CD07C);
    for (int i = 0; i < 12; ++i) {  // trees on the near hills
        const int x = 8 + int(Hash(i, 0, 201) % 304);
        int top = 0;
        while (top < 220 && img.get(x, top) != 0x7CD07C) ++top;
        if (top >= 220 || std::abs(x - 148) < 24) continue;
        Sprite(img, x - 5, top - 12, 11, 14, [&](Image& t) {
            kit::Fill(t, 5, 9, 1, 5, 0x6A4020);
            ShadedOval(t, 1, 1, 9, 10, 0x2C9C48, 140, 70);
        });
    }
    Meadow(img, 0, 320, 226, kSurface, 202);
    Soil(img, 0, 320, 224, 336, 203);
    // The lower band darkens toward the deep so the notice line reads.
    for (int y = 292; y < 336; ++y)
        for (int x = 0; x < 320; ++x) {
            const int t = std::min(256, (y - 292) * 256 / 28);
            if (Bayer(x, y) * 16 < t + 30) img.set(x, y, kit::Mix(img.get(x, y), 0x1C1228, std::min(220, t)));
        }
    // Flowers on the meadow.
    for (int i = 0; i < 50; ++i) {
        const int x = int(Hash(i, 0, 204) % 320);
        if (std::abs(x - 148) < 14) continue;
        const int y = kSurface + 3 + int(Hash(i, 1, 204) % 6);
        static const uint32_t fc[4] = {0xFFFFFF, 0xFF9CC0, 0xFFE040, 0xB89CFF};
        Flower(img, x, y, fc[i % 4]);
    }
    // The dig hole at (148, kSurface + 4) and its shaft down into the ground, lined with pipes.
    FlatOval(img, 135, kSurface + 1, 27, 9, 0x5C3C24);
    FlatOval(img, 137, kSurface + 2, 23, 7, 0x1C1020);
    kit::Fill(img, 141, kSurface + 6, 15, 52, 0x2A1A24);
    kit::Fill(img, 143, kSurface + 6, 2, 52, 0x3C2830);
    PipeOver(img, 138, kSurface + 24, 20, 2, 0x5CE070);
    PipeOver(img, 138, kSurface + 44, 20, 5, 0x5CE070);
    PipeOver(img, 158, kSurface + 44, 20, 1, 0x5CE070);
    PipeOver(img, 178, kSurface + 44, 20, 4, 0x5CE070);
    PipeOver(img, 58, kSurface + 34, 20, 3, 0x3CC8FF);
    PipeOver(img, 78, kSurface + 34, 20, 1, 0x3CC8FF);
    PipeOver(img, 58, kSurface + 54, 20, 2, 0x3CC8FF);
    PipeOver(img, 250, kSurface + 30, 20, 6, 0xFFB02C);
    PipeOver(img, 230, kSurface + 30, 20, 1, 0xFFB02C);
    PipeOver(img, 250, kSurface + 10, 20, 2, 0xFFB02C);
    // Mounds of fresh dirt and a flag at the hole.
    Sprite(img, 118, kSurface - 6, 20, 12, [&](Image& t) { ShadedOval(t, 1, 4, 18, 9, 0x9C6A3C); });
    Sprite(img, 160, kSurface - 5, 18, 11, [&](Image& t) { ShadedOval(t, 1, 4, 16, 8, 0x9C6A3C); });
    kit::Fill(img, 170, kSurface - 24, 1, 22, kInk);
    Sprite(img, 170, kSurface - 25, 14, 10, [&](Image& t) { FillTri(t, 1, 1, 1, 9, 12, 5, 0xFF4A3C); });
    // Crystals glinting in the deep.
    for (int i = 0; i < 40; ++i) {
        const int x = 6 + int(Hash(i, 0, 205) % 308), y = 300 + int(Hash(i, 1, 205) % 34);
        if (x > 84 && x < 296 && y < 330) continue;  // the notice line and the ending's podium
        static const uint32_t cc[3] = {0x7CE8FF, 0xFF9CE8, 0xC8A8FF};
        StandingCrystal(img, x, y, 6 + int(Hash(i, 2, 205) % 8), cc[i % 3]);
    }
}

namespace {

// ---- the title logo (0,336) 320x96: "Quarvel" in the left 256, the big "2" in the right 64 --
void TitleLogo(Image& img) {
    Image band(320, 96, 0);
    // The word, with a deep extrusion down-right, an outline and a warm gradient.
    // The opening splits the sheet after row 32, so the word with its extrusion and outline
    // keeps to rows 0..31 and the pipe bar starts below them.
    double px = 56;
    while (kit::CaptionWidth("Quarvel", px) > 194 || kit::CaptionHeight("Quarvel", px) > 24) px -= 1;
    const int tx = 10 + (194 - kit::CaptionWidth("Quarvel", px)) / 2, ty = 1;
    for (int d = 5; d >= 1; --d)
        kit::Caption(band, tx + d, ty + d, "Quarvel", px, kit::Solid(d > 3 ? 0x6A2C10 : 0xA8481C));
    kit::Caption(band, tx, ty, "Quarvel", px, kit::TextStyle{0xFFFCC0, 0xFF8C1C, 0x3C1808, 0, true});
    kit::AddOutline(band, 0, 0, 256, 96, kInk, true);
    // A pipe under the word, with a subtitle on it. In the opening the lower part (rows 32..95)
    // stops at screen y 150 and the story pictures then fill the window (80, 56)..(239, 167)
    // without clearing the rest: the pipe starts below that window, from row 32 + 18 of the sheet.
    const int py = 54;
    Image pipe(256, 96, 0);
    for (int x = 8; x < 200; ++x)
        for (int r = 0; r < 14; ++r) {
            static const uint32_t col[14] = {kInk, 0xB8FFD0, 0x8CF0A8, 0x5CE070, 0x5CE070, 0x5CE070, 0x5CE070,
                                             0x5CE070, 0x5CE070, 0x4CC060, 0x3CA050, 0x2C8040, 0x2C8040, kInk};
            pipe.set(x, py + r, col[r]);
        }
    for (int s = 0; s < 2; ++s) {  // flanges
        const int fx = s ? 194 : 6;
        kit::Fill(pipe, fx, py - 2, 8, 18, kInk);
        kit::Fill(pipe, fx + 1, py - 1, 6, 16, 0x3CA050);
        kit::Fill(pipe, fx + 1, py - 1, 2, 16, 0x9CF0B0);
    }
    const std::string_view sub = "PIPE DIGGER BATTLE";
    kit::Text(pipe, 104 - kit::TextWidth(sub) / 2, py + 4, sub, kit::TextStyle{0xFFFFFF, 0xE0FFE8, 0x1C5C2C, 0, false});
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 256; ++x)
            if (uint32_t c = pipe.get(x, y); c && !band.get(x, y)) band.set(x, y, c);
    // The "2": cool blue, extruded, with a star, filling the right 64x96 part.
    double p2 = 84;
    while (kit::CaptionWidth("2", p2) > 50 || kit::CaptionHeight("2", p2) > 66) p2 -= 1;
    const int x2 = 256 + 4, y2 = 8;
    for (int d = 5; d >= 1; --d) kit::Caption(band, x2 + d, y2 + d, "2", p2, kit::Solid(d > 3 ? 0x1C2A7C : 0x2C48B0));
    kit::Caption(band, x2, y2, "2", p2, kit::TextStyle{0xE8FCFF, 0x3C9CFF, 0x0C1850, 0, true});
    Sprite(band, 256 + 36, 0, 24, 24, [&](Image& t) {
        for (int i = 0; i < 5; ++i) {
            const double a = -kPi / 2 + i * 2 * kPi / 5;
            FillTri(t, 12, 12.5, 12 + std::cos(a) * 10, 12.5 + std::sin(a) * 10, 12 + std::cos(a + 2 * kPi / 5) * 4,
                    12.5 + std::sin(a + 2 * kPi / 5) * 4, 0xFFE040);
            FillTri(t, 12, 12.5, 12 + std::cos(a) * 10, 12.5 + std::sin(a) * 10, 12 + std::cos(a - 2 * kPi / 5) * 4,
                    12.5 + std::sin(a - 2 * kPi / 5) * 4, 0xFFE040);
        }
        FlatOval(t, 9, 8, 4, 4, 0xFFFFC0);
    });
    kit::AddOutline(band, 256, 0, 64, 96, kInk, true);
    kit::Copy(img, 0, 336, band, 0, 0, 320, 96);
}

// ---- the five story pictures, 160x112 each -----------------------------------------------
void SceneMeadow(Image& t) {
    BandGradient(t, 0, 0, 160, 80, 0x3C78E0, 0xB8ECFF, 6);
    Cloud(t, 40, 20, 40);
    Cloud(t, 128, 34, 34);
    Hills(t, 0, 160, 80, 60, 7, 20, 1.0, 0x6C9CD8, 0x8CB8E8);
    Hills(t, 0, 160, 84, 70, 5, 14, 0.2, 0x4CA85C, 0x7CD07C);
    Meadow(t, 0, 160, 112, 78, 300);
    for (int i = 0; i < 30; ++i) {
        static const uint32_t fc[4] = {0xFFFFFF, 0xFF9CC0, 0xFFE040, 0xB89CFF};
        const int x = int(Hash(i, 0, 301) % 160), y = 84 + int(Hash(i, 1, 301) % 26);
        if (std::abs(x - 100) < 18 && std::abs(y - 94) < 8) continue;
        Flower(t, x, y, fc[i % 4]);
    }
    // The dig hole, glowing a little, with mounds and the flag.
    FlatOval(t, 82, 89, 37, 12, 0x5C3C24);
    FlatOval(t, 85, 91, 31, 8, 0x1C1020);
    FlatOval(t, 93, 93, 15, 4, 0x3C7CA8);
    Sprite(t, 64, 83, 22, 12, [&](Image& s) { ShadedOval(s, 1, 3, 20, 9, 0x9C6A3C); });
    Sprite(t, 116, 84, 20, 11, [&](Image& s) { ShadedOval(s, 1, 3, 18, 8, 0x9C6A3C); });
    kit::Fill(t, 128, 62, 1, 24, kInk);
    Sprite(t, 128, 61, 15, 11, [&](Image& s) { FillTri(s, 1, 1, 1, 10, 13, 5.5, 0xFF4A3C); });
}

void SceneHole(Image& t) {
    BandGradient(t, 0, 0, 160, 30, 0x7CC8FF, 0xC8F0FF, 4);
    Hills(t, 0, 160, 34, 24, 4, 18, 0.7, 0x4CA85C, 0x7CD07C);
    Meadow(t, 0, 160, 112, 28, 310);
    for (int i = 0; i < 16; ++i) {
        const int x = int(Hash(i, 0, 311) % 160), y = 34 + int(Hash(i, 1, 311) % 74);
        if (std::abs(x - 80) < 56 && std::abs(y - 74) < 26) continue;
        Flower(t, x, y, i % 2 ? 0xFFFFFF : 0xFFE040);
    }
    // A big hole; deep inside, a cyan glow.
    FlatOval(t, 22, 50, 116, 48, 0x5C3C24);
    FlatOval(t, 26, 53, 108, 42, 0x7A5030);
    FlatOval(t, 30, 58, 100, 36, 0x1C1020);
    FlatOval(t, 50, 66, 60, 20, 0x1C3C5C);
    FlatOval(t, 62, 70, 36, 12, 0x3C8CC8);
    FlatOval(t, 72, 73, 16, 6, 0x9CE8FF);
    for (int i = 0; i < 10; ++i) {  // pebbles on the rim
        const double a = i * kPi / 5 + 0.3;
        const int x = 80 + int(std::cos(a) * 56), y = 74 + int(std::sin(a) * 23);
        t.set(x, y, 0xC89C70);
        t.set(x + 1, y, 0x7A5030);
    }
}

void ScenePoster(Image& t) {
    // A wooden notice board in front of the sky.
    BandGradient(t, 0, 0, 160, 112, 0x5C9CF0, 0xC8F0FF, 5);
    Meadow(t, 0, 160, 112, 96, 320);
    kit::Fill(t, 22, 70, 6, 40, 0x7A4A2C);
    kit::Fill(t, 132, 70, 6, 40, 0x7A4A2C);
    RoundRect(t, 8, 6, 144, 80, 4, kInk);
    RoundRect(t, 9, 7, 142, 78, 3, 0xB07840);
    for (int y = 10; y < 82; y += 8) kit::Fill(t, 11, y, 138, 1, 0x8C5C30);
    RoundRect(t, 16, 12, 128, 68, 2, 0xFFF4D8);
    kit::Frame(t, 16, 12, 128, 68, 0xD8C8A0);
    Label(t, 80, 15, "THE GRAND", kit::Solid(0xC84A2C));
    BigCaption(t, 80, 24, "DIG-OFF!", 15, 0xFFE060, 0xFF6A20);
    Label(t, 80, 41, "REACH THE CRYSTAL CORE", kit::Solid(0x2C3C7C));
    // The diggers' heads in a row; a mystery shadow for the hidden one.
    for (int i = 0; i < 8; ++i) {
        const int cx = 24 + i * 16, cy = 64;
        if (i == 7) {
            Sprite(t, cx - 8, cy - 8, 16, 16, [&](Image& s) { FlatOval(s, 2, 2, 12, 12, 0x6C6478); });
            kit::Text(t, cx - 2, cy - 4, "?", kit::Solid(0xFFFFFF));
        } else {
            Sprite(t, cx - 9, cy - 12, 18, 22, [&](Image& s) { ChibiHead(s, i, 9, 13, 0.68, 1); });
        }
    }
    // Pins in the corners.
    for (int i = 0; i < 4; ++i) {
        const int x = i % 2 ? 140 : 19, y = i / 2 ? 76 : 15;
        FlatOval(t, x - 2, y - 2, 5, 5, 0xE83030);
        t.set(x - 1, y - 1, 0xFFB0B0);
    }
}

void SceneUnderground(Image& t) {
    Soil(t, 0, 160, 0, 112, 330);
    // Roots from above, a fossil, pipes all around a shaft at the centre.
    for (int i = 0; i < 6; ++i) {
        int x = 10 + i * 27, y = 0;
        for (int s = 0; s < 18; ++s) {
            t.set(x, y, 0xC8A070);
            t.set(x + 1, y, 0x8C6A40);
            y += 1;
            if (Hash(i, s, 331) % 3 == 0) x += (Hash(i, s, 332) % 2) ? 1 : -1;
        }
    }
    Sprite(t, 16, 76, 26, 16, [&](Image& s) {
        ShadedOval(s, 1, 2, 24, 13, 0xE8DCC0);
        for (int a = 0; a < 3; ++a) kit::Oval(s, 5 + a * 3, 4 + a * 2, 16 - a * 6, 9 - a * 4, 0xA89C80);
    });
    PipeOver(t, 20, 20, 20, 3, 0x3CC8FF);
    PipeOver(t, 40, 20, 20, 1, 0x3CC8FF);
    PipeOver(t, 20, 40, 20, 2, 0x3CC8FF);
    PipeOver(t, 110, 60, 20, 6, 0xFFB02C);
    PipeOver(t, 90, 60, 20, 1, 0xFFB02C);
    PipeOver(t, 110, 40, 20, 2, 0xFFB02C);
    PipeOver(t, 120, 82, 20, 1, 0x5CE070);
    PipeOver(t, 140, 82, 20, 4, 0x5CE070);
    // The shaft: a dark round tunnel going down, glowing at its bottom.
    FlatOval(t, 58, 34, 44, 44, 0x3C2430);
    FlatOval(t, 62, 38, 36, 36, 0x1C1020);
    FlatOval(t, 70, 46, 20, 20, 0x2C2C5C);
    FlatOval(t, 75, 51, 10, 10, 0x7CC8FF);
    FlatOval(t, 78, 54, 4, 4, 0xE8FCFF);
}

void SceneCore(Image& t) {
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 160; ++x) {
            const double d = std::hypot(x - 80, (y - 56) * 1.3) / 90.0;
            const int band = std::clamp(int(d * 6 + (Bayer(x, y) - 7.5) / 16.0), 0, 5);
            static const uint32_t c[6] = {0x8C6CE0, 0x6A4CC0, 0x50389C, 0x3C2878, 0x2C1C5C, 0x201440};
            t.set(x, y, c[band]);
        }
    // Crystals around the walls.
    for (int i = 0; i < 14; ++i) {
        const double a = i * 2 * kPi / 14;
        const int x = 80 + int(std::cos(a) * 66), y = 60 + int(std::sin(a) * 46) + 10;
        static const uint32_t cc[3] = {0x7CE8FF, 0xFF9CE8, 0xC8A8FF};
        StandingCrystal(t, x, y, 10 + int(Hash(i, 0, 340) % 10), cc[i % 3]);
    }
    // Old gen sits in the middle, his core glowing gold.
    Sprite(t, 50, 18, 60, 80, [&](Image& s) { ChibiBody(s, 7, 30, 78, 3.4, 2); });
    FlatOval(t, 74, 50, 12, 12, 0xFFF0A0);
    FlatOval(t, 77, 53, 6, 6, 0xFFFFFF);
}

}  // namespace
}  // namespace front

using namespace front;

ART_PICTURE(imgopening) {
    TitleBackground(img);
    TitleLogo(img);
    Image scene[5] = {Image(160, 112), Image(160, 112), Image(160, 112), Image(160, 112), Image(160, 112)};
    SceneMeadow(scene[0]);
    SceneHole(scene[1]);
    ScenePoster(scene[2]);
    SceneUnderground(scene[3]);
    SceneCore(scene[4]);
    for (int k = 0; k < 5; ++k) kit::Copy(img, 320, 112 * k, scene[k], 0, 0, 160, 112);

    // Sprites are copied whole (not masked), so each carries the picture it is drawn over.
    auto onScene = [&](int sx, int sy, int w, int h, int k, int ox, int oy, auto fn) {
        kit::Copy(img, sx, sy, scene[k], ox, oy, w, h);
        Image t(w, h, 0);
        kit::Copy(t, 0, 0, scene[k], ox, oy, w, h);
        Sprite(t, 0, 0, w, h, fn);
        kit::Copy(img, sx, sy, t, 0, 0, w, h);
    };
    // (0,432) 63x93: phew at the dig site, composed at (12,19) of the meadow.
    onScene(0, 432, 63, 93, 0, 12, 19, [&](Image& s) { ChibiBody(s, 0, 36, 90, 4.0, 0); });
    // (63,432) 69x103: acha dashes in, at (45,1) of the meadow.
    onScene(63, 432, 69, 103, 0, 45, 1, [&](Image& s) { ChibiBody(s, 3, 34, 100, 4.4, 1, false); });
    // (132,432) 86x81: phew up close, determined, at (37,19); (132,513) 86x36 the same rows
    // 23..58 with shining eyes, shown on every other frame.
    auto phewClose = [&](Image& s, bool shine) {
        ThickLine(s, 20, 70, 4, 78, 5, 0xFFFFFF);
        ChibiHead(s, 0, 43, 44, 5.2, 2);
        if (shine)
            for (int e = -1; e <= 1; e += 2) {
                const int ex = 43 + e * 12, ey = 44;
                kit::Fill(s, ex - 1, ey - 6, 2, 12, 0xFFFFFF);
                kit::Fill(s, ex - 5, ey - 1, 10, 2, 0xFFFFFF);
            }
    };
    onScene(132, 432, 86, 81, 0, 37, 19, [&](Image& s) { phewClose(s, false); });
    {
        Image t(86, 81, 0);
        kit::Copy(t, 0, 0, scene[0], 37, 19, 86, 81);
        Sprite(t, 0, 0, 86, 81, [&](Image& s) { phewClose(s, true); });
        kit::Copy(img, 132, 513, t, 0, 23, 86, 36);
    }
    // (218,432) 102x52: the jump into the hole, a burst of dust at (30,60) of the meadow.
    onScene(218, 432, 102, 52, 0, 30, 60, [&](Image& s) {
        for (int i = 0; i < 7; ++i) {
            const double a = kPi + i * kPi / 6;
            const double x = 70 + std::cos(a) * 30, y = 34 + std::sin(a) * 16;
            ShadedOval(s, x - 9, y - 7, 18, 14, 0xE8D8C0, 110, 80);
        }
        ShadedOval(s, 52, 26, 36, 18, 0xF4E8D8, 110, 82);
        ThickLine(s, 70, 30, 86, 6, 2.2, 0xFFFFFF);  // the scarf's tail vanishing into the hole
        ThickLine(s, 86, 6, 96, 2, 1.8, 0xFFFFFF);
    });
    // (216,552) 104x88: light bursts out of the hole, at (8,0) of the hole picture.
    onScene(216, 552, 104, 88, 1, 8, 0, [&](Image& s) {
        for (int y = 0; y < 76; ++y) {
            const int half = 8 + y / 4;
            for (int x = 72 - half; x <= 72 + half; ++x) {
                const int edge = std::abs(x - 72) * 256 / half;
                if (edge > 200 && Bayer(x, y) > 7) continue;
                s.set(x - 8, y, edge < 90 ? 0xF0FCFF : 0x9CE8FF);
            }
        }
        StandingCrystal(s, 64, 46, 34, 0x7CE8FF);
        for (int i = 0; i < 8; ++i) {
            const int x = 30 + int(Hash(i, 0, 350) % 70), y = 6 + int(Hash(i, 1, 350) % 50);
            kit::Fill(s, x - 2, y, 5, 1, 0xFFFFFF);
            kit::Fill(s, x, y - 2, 1, 5, 0xFFFFFF);
        }
    });
    // (50,525) 13x17: a glint rising from the hole, at (81,47) of the hole picture.
    onScene(50, 525, 13, 17, 1, 81, 47, [&](Image& s) {
        FillTri(s, 6.5, 0, 3, 8.5, 10, 8.5, 0xFFFFFF);
        FillTri(s, 6.5, 17, 3, 8.5, 10, 8.5, 0xFFFFFF);
        FillTri(s, 0, 8.5, 6.5, 5, 6.5, 12, 0x9CE8FF);
        FillTri(s, 13, 8.5, 6.5, 5, 6.5, 12, 0x9CE8FF);
    });
    // (0,556) 35x61: phew falling head first through the dark.
    {
        Image t(35, 61, 0);
        Sprite(t, 0, 0, 35, 61, [&](Image& s) { ChibiBody(s, 0, 20, 58, 2.6, 1, true); });
        kit::MirrorY(t, 0, 0, 35, 61);
        kit::Copy(img, 0, 556, t, 0, 0, 35, 61);
    }
    // (0,525) 50x31: landed at the bottom, a little dizzy, on a heap of earth.
    {
        Image t(50, 31, 0);
        Sprite(t, 0, 0, 50, 31, [&](Image& s) {
            ShadedOval(s, 2, 18, 46, 13, 0x9C6A3C);
            ChibiBody(s, 0, 25, 24, 1.25, 1);
        });
        for (int i = 0; i < 3; ++i) {  // dizzy stars
            const int x = 10 + i * 14, y = 2 + (i % 2) * 2;
            t.set(x, y, 0xFFE040);
            t.set(x - 1, y, 0xFFE040);
            t.set(x + 1, y, 0xFFE040);
            t.set(x, y - 1, 0xFFE040);
            t.set(x, y + 1, 0xFFE040);
        }
        kit::Copy(img, 0, 525, t, 0, 0, 50, 31);
    }
}
