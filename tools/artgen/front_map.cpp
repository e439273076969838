// The world map with the eight stages, and the map marker.
#include "../../src/core/data/map_point.h"
#include <algorithm>
#include <cmath>

#include "front.h"

namespace front {
namespace {

using quarvel::data::MapPoint;

struct Blob {
    double x, y, rx, ry;
};

// Land: a main continent (meadow, farm hills, marsh, canyon, jungle), an eastern island
// (factory) and a south-eastern island (crystal temple). The sky forest floats above.
constexpr Blob kLand[] = {
    {146, 114, 92, 46}, {66, 114, 44, 36}, {186, 72, 44, 26}, {118, 92, 42, 26}, {100, 140, 50, 24},
    {210, 132, 40, 26}, {278, 68, 30, 26}, {262, 84, 16, 12}, {290, 188, 25, 19}, {272, 196, 14, 10},
};

double LandField(double x, double y) {
    double f = -4;
    for (const Blob& b : kLand) {
        const double dx = (x - b.x) / b.rx, dy = (y - b.y) / b.ry;
        f = std::max(f, 1.0 - (dx * dx + dy * dy));
    }
    return f + (Fractal(x, y, 24, 90, 3) - 0.5) * 0.55;
}

// Biome of a land pixel: the nearest stage on the ground (jittered by noise).
int Biome(int x, int y) {
    if (x > 236 && y < 120) return 6;
    if (x > 240 && y >= 150) return 7;
    static const int ground[] = {0, 1, 2, 3, 5};
    const double jx = (Fractal(x, y, 16, 91, 2) - 0.5) * 26, jy = (Fractal(x, y, 16, 92, 2) - 0.5) * 26;
    int best = 0;
    double bd = 1e9;
    for (int s : ground) {
        double dx = x + jx - MapPoint[s].x, dy = y + jy - MapPoint[s].y;
        if (s == 0) dx *= 0.8;  // the meadow is the wide heartland
        const double d = dx * dx + dy * dy;
        if (d < bd) bd = d, best = s;
    }
    return best;
}

uint32_t BiomeColour(int b, int x, int y) {
    const double n = Fractal(x, y, 10, 93 + b, 2);
    const int tone = n < 0.38 ? 0 : n < 0.62 ? 1 : 2;
    switch (b) {
    case 0: { static const uint32_t c[3] = {0x4CB43C, 0x64CC48, 0x84DC5C}; return c[tone]; }
    case 1: {  // patchwork fields
        const int px = (x + y / 3) / 14, py = (y - x / 4) / 11;
        static const uint32_t f[4] = {0xA8D85C, 0xD8D060, 0x8CC850, 0xC8E07C};
        uint32_t c = f[Hash(px, py, 94) % 4];
        if (((x + y / 3) % 14 == 0) || ((y - x / 4 + 1100) % 11 == 0)) c = 0x6C9C3C;
        return c;
    }
    case 2: { static const uint32_t c[3] = {0x2C5C54, 0x3C7064, 0x4C8474}; return c[tone]; }
    case 3: {
        static const uint32_t c[3] = {0xB04C2C, 0xD0683C, 0xE88C50};
        const int stripe = (y + int(n * 10)) % 7 == 0;
        return stripe ? 0x8C3820 : c[tone];
    }
    case 5: { static const uint32_t c[3] = {0x1C7C34, 0x24943C, 0x38AC48}; return c[tone]; }
    case 6: {
        static const uint32_t c[3] = {0x7C6460, 0x94786C, 0xAC8C74};
        if ((x % 9 == 0 || y % 9 == 0) && n > 0.5) return 0x5C4C50;
        return c[tone];
    }
    default: { static const uint32_t c[3] = {0x9C8CD0, 0xB4A4E4, 0xCCC0F4}; return c[tone]; }
    }
}

void Tree(Image& img, int x, int y, uint32_t leaf) {
    kit::Fill(img, x, y + 3, 1, 3, 0x6A4020);
    ShadedOval(img, x - 3, y - 3, 7, 7, leaf, 140, 70);
    kit::Oval(img, x - 4, y - 4, 9, 9, kInk);
}

void Palm(Image& img, int x, int y) {
    kit::Line(img, x, y, x + 1, y - 6, 0x8C5C2C);
    kit::Line(img, x + 1, y - 6, x - 3, y - 4, 0x2CB040);
    kit::Line(img, x + 1, y - 6, x + 5, y - 4, 0x2CB040);
    kit::Line(img, x + 1, y - 6, x - 2, y - 8, 0x5CD85C);
    kit::Line(img, x + 1, y - 6, x + 4, y - 8, 0x5CD85C);
}

void Cloud(Image& img, int x, int y, int w, uint32_t c) {
    Sprite(img, x - w / 2 - 2, y - 8, w + 4, 14, [&](Image& t) {
        const int cx = w / 2 + 2;
        ShadedOval(t, cx - w / 2, 5, w, 7, c, 110, 85);
        ShadedOval(t, cx - w / 3, 2, w / 2, 8, c, 115, 85);
        ShadedOval(t, cx - 1, 1, w / 2, 9, c, 115, 85);
    });
}

// Landmarks drawn just around each stage point.
void Landmark(Image& img, int s) {
    const int x = MapPoint[s].x, y = MapPoint[s].y;
    switch (s) {
    case 0:  // meadow: a windmill-less hill with flowers and a flag
        Sprite(img, x - 10, y - 8, 21, 14, [&](Image& t) {
            ShadedOval(t, 1, 5, 19, 9, 0x7CE05C);
            for (int i = 0; i < 5; ++i) t.set(3 + i * 3, 8 + (i & 1), i % 2 ? 0xFFFFFF : 0xFFE040);
        });
        // The dig site of the story: a flag on the hill.
        kit::Line(img, x + 1, y - 4, x + 1, y - 15, kInk);
        Sprite(img, x + 1, y - 16, 10, 8, [&](Image& t) { FillTri(t, 1, 1, 1, 7, 8, 4, 0xFF4A3C); });
        break;
    case 1:  // farm: a red barn
        Sprite(img, x - 9, y - 9, 19, 15, [&](Image& t) {
            FillTri(t, 2, 6, 9.5, 0, 17, 6, 0x8C2C2C);
            kit::Fill(t, 3, 6, 13, 8, 0xD84438);
            kit::Fill(t, 7, 9, 5, 5, 0x6A2020);
            kit::Line(t, 7, 9, 11, 13, 0xFFE0C0);
            kit::Line(t, 11, 9, 7, 13, 0xFFE0C0);
        });
        break;
    case 2:  // marsh: reeds, a pool, and a storm cloud with lightning
        Sprite(img, x - 11, y - 4, 23, 10, [&](Image& t) {
            FlatOval(t, 1, 2, 21, 7, 0x3C8CB0);
            FlatOval(t, 4, 3, 8, 2, 0x7CC8E0);
        });
        for (int i = 0; i < 4; ++i) kit::Line(img, x - 9 + i * 6, y + 2, x - 9 + i * 6, y - 3 - (i & 1), 0x9CB84C);
        Cloud(img, x + 2, y - 22, 22, 0x6C6C8C);
        kit::Line(img, x + 4, y - 16, x + 1, y - 11, 0xFFF060);
        kit::Line(img, x + 1, y - 11, x + 4, y - 10, 0xFFF060);
        kit::Line(img, x + 4, y - 10, x + 1, y - 5, 0xFFF060);
        break;
    case 3:  // canyon: a mesa
        Sprite(img, x - 11, y - 10, 23, 14, [&](Image& t) {
            FillTri(t, 1, 13, 4, 2, 8, 13, 0xC0502C);
            kit::Fill(t, 4, 2, 14, 11, 0xD8683C);
            FillTri(t, 17, 2, 21, 13, 14, 13, 0x9C3C24);
            kit::Fill(t, 4, 2, 14, 2, 0xF4A070);
            kit::Fill(t, 5, 7, 12, 1, 0xA8442C);
        });
        break;
    case 4:  // the floating sky forest: an island with trees, a cloud and rocks below
        Cloud(img, x - 14, y + 8, 20, 0xF4F8FF);
        Cloud(img, x + 16, y + 6, 18, 0xF4F8FF);
        Sprite(img, x - 16, y - 10, 33, 26, [&](Image& t) {
            FillTri(t, 4, 12, 28, 12, 16, 25, 0x8C6A5C);
            FillTri(t, 10, 12, 22, 12, 16, 25, 0x6C4C44);
            ShadedOval(t, 2, 7, 29, 9, 0x5CC85C);
        });
        Tree(img, x - 7, y - 6, 0x3CB048);
        Tree(img, x + 1, y - 9, 0x4CC050);
        Tree(img, x + 8, y - 5, 0x3CB048);
        break;
    case 5:  // jungle: palms and a vine hut
        Palm(img, x - 10, y + 4);
        Palm(img, x + 9, y + 3);
        Palm(img, x - 3, y - 3);
        Sprite(img, x - 5, y - 3, 11, 9, [&](Image& t) {
            FillTri(t, 0, 4, 5.5, 0, 11, 4, 0xC8A040);
            kit::Fill(t, 2, 4, 7, 5, 0x8C6030);
        });
        break;
    case 6:  // rusty factory with chimneys and smoke
        Sprite(img, x - 13, y - 16, 27, 21, [&](Image& t) {
            kit::Fill(t, 4, 2, 4, 12, 0x8C5C48);
            kit::Fill(t, 19, 5, 4, 9, 0x8C5C48);
            kit::Fill(t, 4, 4, 4, 2, 0xE0E0E0);
            kit::Fill(t, 2, 12, 23, 8, 0xA07060);
            FillTri(t, 2, 12, 8, 8, 8, 12, 0xA07060);
            FillTri(t, 9, 12, 15, 8, 15, 12, 0xA07060);
            FillTri(t, 16, 12, 22, 8, 22, 12, 0xA07060);
            for (int i = 0; i < 4; ++i) kit::Fill(t, 4 + i * 5, 15, 3, 3, 0xFFD060);
        });
        Cloud(img, x - 7, y - 22, 10, 0xB8B0B0);
        Cloud(img, x - 3, y - 28, 8, 0xD0C8C8);
        break;
    default:  // crystal temple: a shining crystal on steps
        Sprite(img, x - 12, y - 18, 25, 23, [&](Image& t) {
            kit::Fill(t, 1, 17, 23, 5, 0xE8E0FF);
            kit::Fill(t, 4, 13, 17, 4, 0xD0C4F8);
            kit::Fill(t, 1, 21, 23, 1, 0x9C8CD0);
            FillTri(t, 12.5, 0, 7, 7, 18, 7, 0xB8F4FF);
            FillTri(t, 7, 7, 18, 7, 12.5, 13, 0x5CB8F0);
            FillTri(t, 12.5, 0, 7, 7, 12.5, 7, 0xFFFFFF);
            FillTri(t, 3, 9, 5, 5, 7, 13, 0xFF9CE8);
            FillTri(t, 22, 9, 20, 5, 18, 13, 0xFF9CE8);
        });
        break;
    }
}

// Dotted trail between two places (dashes over sea).
void Trail(Image& img, int s0, int s1, bool sea) {
    const double x0 = MapPoint[s0].x, y0 = MapPoint[s0].y, x1 = MapPoint[s1].x, y1 = MapPoint[s1].y;
    const int n = int(std::hypot(x1 - x0, y1 - y0));
    for (int i = 10; i < n - 10; ++i) {
        const double t = double(i) / n;
        const double bend = std::sin(t * kPi) * 10;
        const double nx = -(y1 - y0) / n, ny = (x1 - x0) / n;
        const int px = int(x0 + (x1 - x0) * t + nx * bend), py = int(y0 + (y1 - y0) * t + ny * bend);
        if (sea ? (i % 6 < 3) : (i % 4 == 0)) {
            img.set(px, py, sea ? 0xE8F4FF : 0xFFF0B0);
            if (!sea) img.set(px + 1, py + 1, 0x6A4A2C);
        }
    }
}

}  // namespace
}  // namespace front

using namespace front;

// The map scrolls vertically on the character select, so its top and bottom rows are open
// sea with a wave pattern that repeats every 224 rows.
ART_PICTURE(imgmap) {
    // The opponent intro shows the map centred on a stage, with whatever lies beyond its left or
    // right edge black: so no land reaches those edges, and the sea deepens into that black
    // toward them (see the end).
    constexpr int kShore = 8, kDeep = 36;
    constexpr uint32_t kAbyss = 0x01020A;
    Image land(img.w, img.h, 0);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            land.set(x, y, LandField(x, y) > 0.08 && y > 14 && y < 214 && x >= kShore && x < img.w - kShore ? 1 : 0);
    Image sea(img.w, img.h, 0);  // the colour each sea pixel was given, before anything drew over it
    auto isLand = [&](int x, int y) { return land.get(x, y) == 1; };
    auto distToLand = [&](int x, int y, int r) {
        for (int d = 1; d <= r; ++d)
            for (int a = -d; a <= d; ++a)
                for (int b = -d; b <= d; ++b)
                    if (std::max(std::abs(a), std::abs(b)) == d && isLand(x + a, y + b)) return d;
        return r + 1;
    };
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            if (!isLand(x, y)) {
                const int d = distToLand(x, y, 5);
                uint32_t c = 0x2460C8;
                if (d <= 1) c = 0xE8F8FF;
                else if (d <= 3) c = 0x4C9CF0;
                else if (d <= 5) c = 0x3880E0;
                else {
                    // Waves on a 32x28 grid that wraps vertically every 224 rows.
                    const int gx = x / 32, gy = y / 28;
                    const int wx = int(Hash(gx, gy % 8, 95) % 22) + 4, wy = int(Hash(gx, gy % 8, 96) % 20) + 4;
                    const int lx = x % 32 - wx, ly = y % 28 - wy;
                    if (ly == 0 && lx >= 0 && lx < 5) c = 0x7CBCFF;
                    else if (ly == -1 && lx >= 1 && lx < 4) c = 0x5CA4F8;
                    else if (Bayer(x, y) == 0 && ((x / 4 + y / 4) % 3 == 0)) c = 0x2C6CD4;
                }
                img.set(x, y, c);
                sea.set(x, y, c);
                continue;
            }
            // Coast: sand ring, then the biome; a dark edge on the lower-right coast for depth.
            bool coast = !isLand(x - 1, y) || !isLand(x + 1, y) || !isLand(x, y - 1) || !isLand(x, y + 1);
            bool coast2 = !isLand(x - 2, y) || !isLand(x + 2, y) || !isLand(x, y - 2) || !isLand(x, y + 2);
            uint32_t c;
            if (coast && (!isLand(x, y + 1) || !isLand(x + 1, y))) c = 0x7C6438;
            else if (coast) c = 0xFFF0B8;
            else if (coast2) c = 0xF0D890;
            else c = BiomeColour(Biome(x, y), x, y);
            img.set(x, y, c);
        }
    // Biome details: grass tufts, marsh pools, jungle trees, crystals.
    for (int i = 0; i < 420; ++i) {
        const int x = int(Hash(i, 0, 97) % 320), y = int(Hash(i, 1, 97) % 224);
        if (!isLand(x, y) || !isLand(x, y + 3) || !isLand(x + 3, y) || !isLand(x - 3, y) || !isLand(x, y - 3)) continue;
        const int b = (x > 236 && y < 120) ? 6 : (x > 240 && y >= 150) ? 7 : Biome(x, y);
        switch (b) {
        case 0:
            img.set(x, y, 0x2C8C2C);
            img.set(x + 1, y - 1, 0x2C8C2C);
            if (i % 3 == 0) img.set(x + 2, y - 1, i % 2 ? 0xFFFFFF : 0xFFE040);
            break;
        case 2:
            if (i % 3 == 0) {
                FlatOval(img, x - 3, y - 1, 7, 3, 0x2C6C8C);
                img.set(x - 1, y, 0x5CA0C0);
            } else kit::Line(img, x, y, x, y - 2, 0x8CAC4C);
            break;
        case 3:
            img.set(x, y, 0x8C3820);
            img.set(x + 1, y, 0x8C3820);
            break;
        case 5:
            if (i % 2) Tree(img, x, y, 0x2CA040);
            break;
        case 7:
            img.set(x, y, 0xFFFFFF);
            img.set(x, y + 1, 0x8CDCFF);
            break;
        default:
            break;
        }
    }
    // Trails between the places the story visits.
    Trail(img, 0, 3, false);
    Trail(img, 0, 5, false);
    Trail(img, 5, 2, false);
    Trail(img, 0, 1, false);
    Trail(img, 3, 2, false);
    Trail(img, 1, 6, true);
    Trail(img, 0, 7, true);
    for (int s : {0, 1, 2, 3, 5, 6, 7, 4}) Landmark(img, s);
    // A small compass in the north-east sea.
    const int cx = 306, cy = 26;
    FillTri(img, cx, cy - 9, cx - 3, cy, cx + 3, cy, 0xFF4A4A);
    FillTri(img, cx, cy + 9, cx - 3, cy, cx + 3, cy, 0xF0F0F0);
    FillTri(img, cx - 8, cy, cx, cy - 2, cx, cy + 2, 0xC8D8F0);
    FillTri(img, cx + 8, cy, cx, cy - 2, cx, cy + 2, 0xC8D8F0);
    img.set(cx, cy, kInk);
    kit::Text(img, cx - 2, cy - 18, "N", kit::Outlined(0xFFFFFF, 0xFFFFFF));
    // The open sea darkens toward the left and right edges, nearly to black at the very edge, in
    // dithered steps: the black beyond the map in the intro reads as more of the deep. (An opaque
    // picture, but still no pure black in it.)
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const int edge = std::min(x, img.w - 1 - x);
            if (edge >= kDeep || !sea.get(x, y) || img.get(x, y) != sea.get(x, y)) continue;
            const int t = (kDeep - edge) * 256 / kDeep;
            const int dark = std::min(256, t * t / 256 + (Bayer(x, y) - 8) * 4);
            img.set(x, y, kit::Mix(img.get(x, y), kAbyss, std::clamp(dark, 0, 256)));
        }
}

// The map marker: cell 0 is the mask (white = transparent), cells 1..5 a pin whose gem
// sparkles in turn. All frames share one silhouette, since one mask serves them all.
ART_PICTURE(imgwmp) {
    Image pin(15, 16, 0);
    // Silhouette: a round head (rows 0..10) and a point down to (7, 15).
    FlatOval(pin, 0, 0, 15, 12, kInk);
    FillTri(pin, 3, 8, 12, 8, 7.5, 16.5, kInk);
    for (int k = 1; k <= 5; ++k) {
        Image f = pin;
        FlatOval(f, 1, 1, 13, 10, 0xE83030);
        FillTri(f, 4.5, 8, 10.5, 8, 7.5, 14.5, 0xC02020);
        FlatOval(f, 2, 1, 8, 6, 0xFF6A5C);
        // The gem in the middle glows brighter and dimmer; a glint runs around the rim.
        static const uint32_t gem[5] = {0xFFE040, 0xFFF4A0, 0xFFFFFF, 0xFFF4A0, 0xFFC020};
        FlatOval(f, 4, 2, 7, 7, kInk);
        FlatOval(f, 5, 3, 5, 5, gem[k - 1]);
        f.set(6, 4, 0xFFFFFF);
        static const int gx[5] = {2, 7, 12, 10, 4}, gy[5] = {3, 1, 3, 8, 8};
        f.set(gx[k - 1], gy[k - 1], 0xFFFFFF);
        kit::Copy(img, 15 * k, 0, f, 0, 0, 15, 16);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 15; ++x) img.set(x, y, pin.get(x, y) ? 0x000000 : 0xFFFFFF);
}
