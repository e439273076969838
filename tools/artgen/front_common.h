// Helpers shared by the front-end pictures (menus, map, captions, opening and ending):
// a fixed-seed noise, per-pixel shaded shapes, pipe icons, panels, captions and simple
// chibi versions of the eight diggers for the menus and the story scenes.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "art.h"
#include "kit.h"

namespace front {

using art::Image;
namespace kit = art::kit;
using kit::kInk;
using kit::Rgb;

// ---- shared palette ---------------------------------------------------------------------
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kNavy = 0x1C2A5C;
constexpr uint32_t kDeep = 0x101834;
constexpr uint32_t kGold = 0xFFC83A;
constexpr uint32_t kGoldDark = 0xC86A10;
constexpr uint32_t kCream = 0xFFF4D0;
constexpr uint32_t kSky = 0x6CC8FF;
constexpr uint32_t kP1 = 0x3C7CFF;  // left player
constexpr uint32_t kP2 = 0xFF4A4A;  // right player

// Main and second colour of each digger (mint/white, cream/pink, yellow/teal, orange/red,
// lavender/white, green/lime, navy/steel, violet/gold).
constexpr uint32_t kCharaMain[8] = {0x5CE0B0, 0xFFF0D8, 0xFFD83A, 0xFF8A2A, 0xB89CFF, 0x4CC04C, 0x34488C, 0x8A5CD0};
constexpr uint32_t kCharaSecond[8] = {0xFFFFFF, 0xFF9CC0, 0x2CB8B0, 0xE8302C, 0xFFFFFF, 0xB8F040, 0xA8B4C8, 0xFFC83A};

// ---- deterministic noise -----------------------------------------------------------------
inline uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
inline double Hash01(int x, int y, uint32_t seed) { return double(Hash(x, y, seed) & 0xFFFF) / 65535.0; }

// Smooth value noise 0..1 with the given cell size; wraps horizontally and vertically with
// the given periods (in cells) when they are above 0.
inline double ValueNoise(double x, double y, double cell, uint32_t seed, int wrapx = 0, int wrapy = 0) {
    const double fx = x / cell, fy = y / cell;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    auto at = [&](int a, int b) {
        if (wrapx > 0) a = ((a % wrapx) + wrapx) % wrapx;
        if (wrapy > 0) b = ((b % wrapy) + wrapy) % wrapy;
        return Hash01(a, b, seed);
    };
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const double b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return a + (b - a) * sy;
}

inline double Fractal(double x, double y, double cell, uint32_t seed, int octaves = 3) {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(x, y, cell, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= 0.5;
        cell *= 0.5;
    }
    return sum / norm;
}

// Ordered 4x4 dither threshold 0..15, for crisp two-colour gradients.
inline int Bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return m[y & 3][x & 3];
}

// Vertical gradient in a few flat bands with a dithered seam between bands.
inline void BandGradient(Image& img, int x, int y, int w, int h, uint32_t top, uint32_t bottom, int bands = 6) {
    for (int yy = 0; yy < h; ++yy) {
        const double t = h > 1 ? double(yy) / (h - 1) * (bands - 1) : 0;
        for (int xx = 0; xx < w; ++xx) {
            const double d = t + (Bayer(x + xx, y + yy) - 7.5) / 16.0 * 0.9;
            const int band = std::clamp(int(std::lround(d)), 0, bands - 1);
            img.set(x + xx, y + yy, kit::Mix(top, bottom, band * 256 / std::max(1, bands - 1)));
        }
    }
}

// ---- shaded shapes (crisp, light from the upper left) -------------------------------------
// An ellipse inside (x, y, w, h) in three tones: highlight up-left, base, shade down-right.
inline void ShadedOval(Image& img, double x, double y, double w, double h, uint32_t base, int hiPct = 135,
                       int loPct = 72) {
    const double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    if (rx <= 0 || ry <= 0) return;
    for (int py = int(std::floor(y)); py < int(std::ceil(y + h)); ++py)
        for (int px = int(std::floor(x)); px < int(std::ceil(x + w)); ++px) {
            const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
            const double r2 = dx * dx + dy * dy;
            if (r2 > 1.0) continue;
            uint32_t c = base;
            const double lx = dx + 0.38, ly = dy + 0.42;
            if (lx * lx + ly * ly < 0.16) c = kit::Shade(base, hiPct);
            else if (dx + dy > 0.55 && r2 > 0.35) c = kit::Shade(base, loPct);
            img.set(px, py, c);
        }
}

inline void FlatOval(Image& img, double x, double y, double w, double h, uint32_t c) {
    const double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    if (rx <= 0 || ry <= 0) return;
    for (int py = int(std::floor(y)); py < int(std::ceil(y + h)); ++py)
        for (int px = int(std::floor(x)); px < int(std::ceil(x + w)); ++px) {
            const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) img.set(px, py, c);
        }
}

// Filled triangle (crisp).
inline void FillTri(Image& img, double x0, double y0, double x1, double y1, double x2, double y2, uint32_t c) {
    const int minx = int(std::floor(std::min({x0, x1, x2}))), maxx = int(std::ceil(std::max({x0, x1, x2})));
    const int miny = int(std::floor(std::min({y0, y1, y2}))), maxy = int(std::ceil(std::max({y0, y1, y2})));
    auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (int py = miny; py <= maxy; ++py)
        for (int px = minx; px <= maxx; ++px) {
            const double sx = px + 0.5, sy = py + 0.5;
            const double e0 = edge(x0, y0, x1, y1, sx, sy), e1 = edge(x1, y1, x2, y2, sx, sy),
                         e2 = edge(x2, y2, x0, y0, sx, sy);
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) img.set(px, py, c);
        }
}

// Thick line made of discs.
inline void ThickLine(Image& img, double x0, double y0, double x1, double y1, double r, uint32_t c) {
    const int steps = std::max(1, int(std::hypot(x1 - x0, y1 - y0) * 2));
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        FlatOval(img, x0 + (x1 - x0) * t - r, y0 + (y1 - y0) * t - r, 2 * r, 2 * r, c);
    }
}

// Rounded rectangle, crisp corners of radius r.
inline void RoundRect(Image& img, int x, int y, int w, int h, int r, uint32_t c) {
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            const int dx = xx < r ? r - xx : (xx >= w - r ? xx - (w - r - 1) : 0);
            const int dy = yy < r ? r - yy : (yy >= h - r ? yy - (h - r - 1) : 0);
            if (dx * dx + dy * dy <= r * r + r / 2) img.set(x + xx, y + yy, c);
        }
}

// A dark rounded panel with a coloured rim and a light top-left edge.
inline void Panel(Image& img, int x, int y, int w, int h, uint32_t face, uint32_t rim) {
    RoundRect(img, x, y, w, h, 3, kInk);
    RoundRect(img, x + 1, y + 1, w - 2, h - 2, 2, rim);
    RoundRect(img, x + 2, y + 2, w - 4, h - 4, 2, kit::Shade(rim, 60));
    RoundRect(img, x + 3, y + 3, w - 6, h - 6, 1, face);
    kit::Fill(img, x + 3, y + 1, w - 8, 1, kit::Shade(rim, 150));
}

// ---- pipe icons ------------------------------------------------------------------------
// Openings of a pipe cell code (1..6 linked, 7..12 the same shapes unlinked): bit 1 up,
// 2 right, 4 down, 8 left.
inline int PipeOpenings(int code) {
    static const int open[7] = {0, 2 | 8, 1 | 4, 4 | 2, 4 | 8, 1 | 2, 8 | 1};
    if (code >= 7 && code <= 12) code -= 6;
    return (code >= 1 && code <= 6) ? open[code] : 0;
}

// A chunky pipe piece in an s x s square (s = 8 for icons, 20 for larger art).
inline void PipeIcon(Image& img, int x, int y, int s, int code, uint32_t body, uint32_t bg) {
    const int open = PipeOpenings(code);
    if (s == 8 && bg != 0) {
        // Icon size: a little dark tile with a bright two-pixel tube, readable at 1x.
        kit::Fill(img, x, y, 8, 8, kit::Shade(body, 28));
        kit::Frame(img, x, y, 8, 8, kit::Shade(body, 48));
        const uint32_t hi = kit::Shade(body, 160);
        kit::Fill(img, x + 3, y + 3, 2, 2, body);
        if (open & 1) kit::Fill(img, x + 3, y, 2, 4, body);
        if (open & 4) kit::Fill(img, x + 3, y + 3, 2, 5, body);
        if (open & 8) kit::Fill(img, x, y + 3, 4, 2, body);
        if (open & 2) kit::Fill(img, x + 3, y + 3, 5, 2, body);
        if (open & 1) kit::Fill(img, x + 3, y, 1, 4, hi);
        if (open & 4) kit::Fill(img, x + 3, y + 3, 1, 5, hi);
        if (open & 8) kit::Fill(img, x, y + 3, 4, 1, hi);
        if (open & 2) kit::Fill(img, x + 3, y + 3, 5, 1, hi);
        return;
    }
    kit::Fill(img, x, y, s, s, bg);
    const int t = s <= 8 ? 4 : std::max(4, s * 2 / 5 + (s % 2));  // tube thickness
    const int a = (s - t) / 2, b = a + t;                       // tube span across
    const uint32_t hi = kit::Shade(body, 150), lo = kit::Shade(body, 65);
    auto seg = [&](int x0, int y0, int x1, int y1) {  // half-open box
        for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx) img.set(x + xx, y + yy, body);
    };
    const int c0 = a, c1 = b;
    seg(c0, c0, c1, c1);
    if (open & 1) seg(a, 0, b, c1);
    if (open & 4) seg(a, c0, b, s);
    if (open & 8) seg(0, a, c1, b);
    if (open & 2) seg(c0, a, s, b);
    // Outline, then a highlight on the upper/left inner edge and shade on the lower/right.
    Image tmp(s, s, 0);
    for (int yy = 0; yy < s; ++yy)
        for (int xx = 0; xx < s; ++xx) tmp.set(xx, yy, img.get(x + xx, y + yy) == body ? 1 : 0);
    for (int yy = 0; yy < s; ++yy)
        for (int xx = 0; xx < s; ++xx) {
            if (!tmp.get(xx, yy)) continue;
            auto in = [&](int ax, int ay) {
                if (ax < 0 || ay < 0 || ax >= s || ay >= s) return true;  // tube runs on past the edge
                return tmp.get(ax, ay) != 0;
            };
            if (!in(xx - 1, yy) || !in(xx + 1, yy) || !in(xx, yy - 1) || !in(xx, yy + 1)) {
                img.set(x + xx, y + yy, kInk);
            } else if (!in(xx - 1, yy - 1) || !in(xx - 2, yy) || !in(xx, yy - 2)) {
                img.set(x + xx, y + yy, hi);
            } else if (!in(xx + 1, yy + 1) || !in(xx + 2, yy) || !in(xx, yy + 2)) {
                img.set(x + xx, y + yy, lo);
            }
        }
}

// Colour of pipe kind k (1..6) wherever the front end shows block kinds.
inline uint32_t PipeColour(int code) {
    static const uint32_t c[7] = {0x808080, 0x3CC8FF, 0x3CC8FF, 0x5CE070, 0x5CE070, 0xFFB02C, 0xFFB02C};
    if (code >= 7 && code <= 12) return 0x8C94A8;
    return (code >= 1 && code <= 6) ? c[code] : 0x808080;
}

// A standing crystal with its foot at (x, y), h pixels tall.
inline void Crystal(Image& img, int x, int y, int h, uint32_t c) {
    const int w = std::max(3, h / 2);
    FillTri(img, x, y - h, x - w / 2.0, y - h / 3.0, x + w / 2.0, y - h / 3.0, kit::Shade(c, 150));
    kit::Fill(img, x - w / 2, y - h / 3, w, h / 3, c);
    FillTri(img, x, y - h, x, y - h / 3.0, x + w / 2.0, y - h / 3.0, c);
    kit::Fill(img, x, y - h / 3, (w + 1) / 2, h / 3, kit::Shade(c, 75));
    img.set(x - w / 4, y - h / 2, 0xFFFFFF);
}

// The meadow surface: grass on top of brown earth, starting at row top(x).
inline void Meadow(Image& img, int x0, int w, int y1, double base, uint32_t seed) {
    for (int x = x0; x < x0 + w; ++x) {
        const int top = int(base + 2 * std::sin(x / 23.0) + std::sin(x / 7.0));
        for (int y = top; y < y1; ++y) {
            const int d = y - top;
            uint32_t c;
            if (d == 0) c = 0x9CEC6C;
            else if (d < 3) c = 0x6CD24C;
            else if (d < 5) c = 0x4CB43C;
            else if (d == 5) c = 0x2C7C2C;
            else c = 0x4CB43C;
            if (d >= 3 && Hash(x, y, seed) % 17 == 0) c = 0x84DC5C;
            img.set(x, y, c);
        }
    }
}

// ---- captions ----------------------------------------------------------------------------
// A big outlined caption with a gradient and a drop shadow, centred on cx; y is its top.
inline int BigCaption(Image& img, int cx, int y, std::string_view s, double px, uint32_t top, uint32_t bottom,
                      uint32_t outline = kInk) {
    kit::TextStyle st{top, bottom, outline, kit::Shade(outline == kInk ? 0x302048 : outline, 60), true};
    const int w = kit::CaptionWidth(s, px);
    kit::Caption(img, cx - w / 2, y, s, px, st);
    return w;
}

// Small pixel-font label centred on cx.
inline void Label(Image& img, int cx, int y, std::string_view s, const kit::TextStyle& st) {
    kit::Text(img, cx - kit::TextWidth(s) / 2, y, s, st);
}

// Pixel-font text scaled by an integer factor (chunky lettering for 16-pixel rows).
inline int TextScaled(Image& img, int x, int y, std::string_view s, int scale, const kit::TextStyle& st) {
    const int w = kit::TextWidth(s) + 4;
    Image tmp(w, 12, 0);
    kit::Text(tmp, 1, 1, s, kit::Solid(0xFFFFFF));
    // Fill the scaled shape, then outline and gradient it pixel by pixel.
    Image big(w * scale + 2, 12 * scale + 2, 0);
    for (int yy = 0; yy < tmp.h; ++yy)
        for (int xx = 0; xx < tmp.w; ++xx)
            if (tmp.get(xx, yy))
                for (int a = 0; a < scale; ++a)
                    for (int b = 0; b < scale; ++b) big.set(1 + xx * scale + b, 1 + yy * scale + a, 1);
    const int top = 1 + scale, bottom = 1 + 8 * scale;
    for (int yy = 0; yy < big.h; ++yy)
        for (int xx = 0; xx < big.w; ++xx) {
            const int dx = x + xx - 1 - scale, dy = y + yy - 1 - scale;
            if (big.get(xx, yy) == 1) {
                const int t = std::clamp((yy - top) * 256 / std::max(1, bottom - top), 0, 256);
                img.set(dx, dy, kit::Mix(st.top, st.bottom, t));
            } else if (st.outline) {
                bool near = false;
                for (int a = -1; a <= 1 && !near; ++a)
                    for (int b = -1; b <= 1 && !near; ++b)
                        if ((st.diagonals || a == 0 || b == 0) && big.get(xx + b, yy + a) == 1) near = true;
                if (near) img.set(dx, dy, st.outline);
            }
        }
    return (kit::TextWidth(s)) * scale;
}
inline int TextScaledWidth(std::string_view s, int scale) { return kit::TextWidth(s) * scale; }

// ---- the diggers, simple chibi versions for menus and story pictures ---------------------
// Draws character c's head centred at (cx, cy) with unit u (the head is about 10u wide).
// mood 0 calm, 1 happy (closed eyes smile), 2 determined.
inline void ChibiHead(Image& img, int c, double cx, double cy, double u, int mood = 0) {
    const uint32_t m = kCharaMain[c], s2 = kCharaSecond[c];
    const uint32_t skin = 0xFFD8B0;
    auto eyes = [&](double ey, double sep, uint32_t col) {
        for (int i = -1; i <= 1; i += 2) {
            const double ex = cx + i * sep;
            if (mood == 1) {
                kit::Line(img, int(ex - u * 0.8), int(ey + u * 0.3), int(ex), int(ey - u * 0.4), kInk);
                kit::Line(img, int(ex), int(ey - u * 0.4), int(ex + u * 0.8), int(ey + u * 0.3), kInk);
            } else {
                FlatOval(img, ex - u * 0.7, ey - u * 1.0, u * 1.4, u * 2.0, kInk);
                FlatOval(img, ex - u * 0.45, ey - u * 0.8, u * 0.7, u * 0.8, 0xFFFFFF);
                if (col) FlatOval(img, ex - u * 0.5, ey + u * 0.1, u * 1.0, u * 0.6, col);
                if (mood == 2) kit::Line(img, int(ex - i * u * 0.9), int(ey - u * 1.6), int(ex + i * u * 0.6), int(ey - u * 1.2), kInk);
            }
        }
    };
    auto mouth = [&](double my) {
        kit::Line(img, int(cx - u * 0.6), int(my), int(cx), int(my + u * 0.4), kInk);
        kit::Line(img, int(cx), int(my + u * 0.4), int(cx + u * 0.6), int(my), kInk);
    };
    switch (c) {
    case 0:  // phew: mint hair tuft, goggles on the forehead, white scarf
        ShadedOval(img, cx - 6 * u, cy - 5.5 * u, 12 * u, 11 * u, skin, 112, 88);
        ShadedOval(img, cx - 6.4 * u, cy - 7 * u, 12.8 * u, 6.5 * u, m);
        FillTri(img, cx + 2 * u, cy - 6.5 * u, cx + 8 * u, cy - 8.5 * u, cx + 5 * u, cy - 3 * u, m);
        FillTri(img, cx - 3 * u, cy - 6.5 * u, cx - 1 * u, cy - 10 * u, cx + 2 * u, cy - 6 * u, kit::Shade(m, 120));
        kit::Fill(img, int(cx - 6 * u), int(cy - 3.4 * u), int(12 * u), int(std::max(2.0, 1.3 * u)), 0x6A4A30);
        ShadedOval(img, cx - 4.8 * u, cy - 4.6 * u, 4.2 * u, 3.2 * u, 0x9CE8FF);
        ShadedOval(img, cx + 0.6 * u, cy - 4.6 * u, 4.2 * u, 3.2 * u, 0x9CE8FF);
        eyes(cy + 0.3 * u, 2.4 * u, 0x2C9C70);
        mouth(cy + 2.4 * u);
        ShadedOval(img, cx - 6 * u, cy + 3.6 * u, 12 * u, 3.4 * u, s2);
        break;
    case 1:  // ramy: fluffy cream wool, pink face, curled horns
        for (int i = 0; i < 7; ++i) {
            const double a = -kPi + i * kPi / 6;
            ShadedOval(img, cx + std::cos(a) * 5 * u - 2.6 * u, cy - 1 * u + std::sin(a) * 4.5 * u - 2.6 * u, 5.2 * u, 5.2 * u, m);
        }
        ShadedOval(img, cx - 5.8 * u, cy - 5 * u, 11.6 * u, 11 * u, m);
        ShadedOval(img, cx - 4.2 * u, cy - 2.2 * u, 8.4 * u, 8 * u, 0xFFC8D8);
        ShadedOval(img, cx - 9 * u, cy - 3.5 * u, 4.5 * u, 4.5 * u, s2);
        ShadedOval(img, cx + 4.5 * u, cy - 3.5 * u, 4.5 * u, 4.5 * u, s2);
        FlatOval(img, cx - 7.6 * u, cy - 2.1 * u, 1.7 * u, 1.7 * u, kit::Shade(s2, 70));
        FlatOval(img, cx + 5.9 * u, cy - 2.1 * u, 1.7 * u, 1.7 * u, kit::Shade(s2, 70));
        eyes(cy + 1.0 * u, 1.9 * u, 0x8C4A6A);
        mouth(cy + 3.2 * u);
        break;
    case 2:  // lezy: yellow lizard, teal crest spikes, sleepy lids
        FillTri(img, cx - 3 * u, cy - 4 * u, cx - 1 * u, cy - 8.5 * u, cx + 1 * u, cy - 4 * u, s2);
        FillTri(img, cx + 0 * u, cy - 4.5 * u, cx + 3 * u, cy - 8 * u, cx + 4 * u, cy - 3.5 * u, s2);
        FillTri(img, cx - 6 * u, cy - 3 * u, cx - 5 * u, cy - 7 * u, cx - 2 * u, cy - 4 * u, s2);
        ShadedOval(img, cx - 6.5 * u, cy - 5 * u, 13 * u, 10.5 * u, m);
        ShadedOval(img, cx - 4.5 * u, cy + 0.5 * u, 9 * u, 4.5 * u, kit::Shade(m, 118));
        if (mood == 1) eyes(cy - 0.6 * u, 2.6 * u, 0);
        else {
            eyes(cy - 0.6 * u, 2.6 * u, 0x2CB8B0);
            kit::Fill(img, int(cx - 3.4 * u), int(cy - 1.7 * u), int(1.8 * u + 1), int(std::max(1.0, 0.7 * u)), kit::Shade(m, 80));
            kit::Fill(img, int(cx + 1.8 * u), int(cy - 1.7 * u), int(1.8 * u + 1), int(std::max(1.0, 0.7 * u)), kit::Shade(m, 80));
        }
        FlatOval(img, cx - 1.6 * u, cy + 1.6 * u, 0.8 * u, 0.8 * u, kInk);
        FlatOval(img, cx + 0.8 * u, cy + 1.6 * u, 0.8 * u, 0.8 * u, kInk);
        mouth(cy + 3.0 * u);
        break;
    case 3:  // acha: red hair with a ponytail, headband
        ShadedOval(img, cx + 3 * u, cy - 7 * u, 8 * u, 5 * u, s2);
        FillTri(img, cx + 6 * u, cy - 5 * u, cx + 11 * u, cy - 1 * u, cx + 6 * u, cy - 2 * u, s2);
        ShadedOval(img, cx - 6 * u, cy - 5.5 * u, 12 * u, 11 * u, skin, 112, 88);
        ShadedOval(img, cx - 6.3 * u, cy - 7 * u, 12.6 * u, 6 * u, s2);
        FillTri(img, cx - 6 * u, cy - 4 * u, cx - 2 * u, cy - 4 * u, cx - 6 * u, cy + 0 * u, s2);
        kit::Fill(img, int(cx - 6 * u), int(cy - 3.6 * u), int(12 * u), int(std::max(2.0, 1.2 * u)), m);
        eyes(cy + 0.3 * u, 2.4 * u, 0xC84A1C);
        mouth(cy + 2.6 * u);
        break;
    case 4:  // mimi: lavender hair, long white ears, a small bird
        ShadedOval(img, cx - 5 * u, cy - 15 * u, 3.6 * u, 11 * u, s2);
        ShadedOval(img, cx + 1.4 * u, cy - 15 * u, 3.6 * u, 11 * u, s2);
        FlatOval(img, cx - 4.1 * u, cy - 13 * u, 1.8 * u, 8 * u, 0xFFC0D8);
        FlatOval(img, cx + 2.3 * u, cy - 13 * u, 1.8 * u, 8 * u, 0xFFC0D8);
        ShadedOval(img, cx - 6 * u, cy - 5.5 * u, 12 * u, 11 * u, skin, 112, 88);
        ShadedOval(img, cx - 6.4 * u, cy - 6.5 * u, 12.8 * u, 5.5 * u, m);
        FillTri(img, cx - 6.4 * u, cy - 4 * u, cx - 3 * u, cy - 3 * u, cx - 6.4 * u, cy + 3 * u, m);
        FillTri(img, cx + 6.4 * u, cy - 4 * u, cx + 3 * u, cy - 3 * u, cx + 6.4 * u, cy + 3 * u, m);
        eyes(cy + 0.4 * u, 2.3 * u, 0x7A4ACC);
        mouth(cy + 2.6 * u);
        ShadedOval(img, cx + 4.2 * u, cy - 9.5 * u, 4 * u, 3.2 * u, 0x5CC8FF);
        FlatOval(img, cx + 7.6 * u, cy - 8.4 * u, 1.2 * u, 0.9 * u, 0xFFB02C);
        break;
    case 5:  // goo: a green slime drop with a lime shine
        FillTri(img, cx - 2 * u, cy - 5 * u, cx + 1 * u, cy - 9 * u, cx + 3 * u, cy - 4 * u, m);
        ShadedOval(img, cx - 7 * u, cy - 5.5 * u, 14 * u, 11.5 * u, m, 150, 70);
        FlatOval(img, cx - 5 * u, cy - 4 * u, 3 * u, 2 * u, s2);
        eyes(cy - 0.2 * u, 2.6 * u, 0x1C6A1C);
        kit::Line(img, int(cx - 2 * u), int(cy + 2.6 * u), int(cx + 2 * u), int(cy + 2.6 * u), kInk);
        kit::Line(img, int(cx - 2 * u), int(cy + 2.6 * u), int(cx), int(cy + 3.6 * u), kInk);
        kit::Line(img, int(cx), int(cy + 3.6 * u), int(cx + 2 * u), int(cy + 2.6 * u), kInk);
        break;
    case 6:  // boma: a round navy bomb with a fuse and a steel cap
        ThickLine(img, cx + 1 * u, cy - 6 * u, cx + 3 * u, cy - 9 * u, 0.5 * u + 0.4, 0xB08050);
        FlatOval(img, cx + 2 * u, cy - 11 * u, 2.6 * u, 2.6 * u, 0xFFE060);
        FlatOval(img, cx + 2.6 * u, cy - 10.4 * u, 1.3 * u, 1.3 * u, 0xFF6A20);
        ShadedOval(img, cx - 6.5 * u, cy - 6 * u, 13 * u, 12.5 * u, m, 160, 70);
        kit::Fill(img, int(cx - 1.5 * u), int(cy - 7.4 * u), int(3.4 * u), int(2 * u), s2);
        eyes(cy + 0.2 * u, 2.3 * u, 0xFFFFFF);
        mouth(cy + 2.6 * u);
        break;
    default:  // gen: a violet stone golem with a glowing gold core
        kit::Fill(img, int(cx - 6 * u), int(cy - 5.5 * u), int(12 * u), int(11 * u), m);
        kit::Fill(img, int(cx - 6 * u), int(cy - 5.5 * u), int(12 * u), int(std::max(1.0, u)), kit::Shade(m, 140));
        kit::Fill(img, int(cx - 6 * u), int(cy - 5.5 * u), int(std::max(1.0, u)), int(11 * u), kit::Shade(m, 125));
        kit::Fill(img, int(cx - 6 * u), int(cy + 4.5 * u), int(12 * u), int(std::max(1.0, u)), kit::Shade(m, 70));
        kit::Fill(img, int(cx - 4.5 * u), int(cy - 1.5 * u), int(9 * u), int(2 * u), kit::Shade(m, 55));
        kit::Fill(img, int(cx - 3.6 * u), int(cy - 1.1 * u), int(2.2 * u), int(1.2 * u + 1), s2);
        kit::Fill(img, int(cx + 1.4 * u), int(cy - 1.1 * u), int(2.2 * u), int(1.2 * u + 1), s2);
        kit::Line(img, int(cx - 2 * u), int(cy + 2.6 * u), int(cx + 2 * u), int(cy + 2.6 * u), kInk);
        FillTri(img, cx - 2 * u, cy - 5.5 * u, cx, cy - 8.5 * u, cx + 2 * u, cy - 5.5 * u, s2);
        break;
    }
}

// An outlined shaded oval: each body part carries its own ink line over the parts behind.
inline void InkOval(Image& img, double x, double y, double w, double h, uint32_t c, int hi = 135, int lo = 72) {
    FlatOval(img, x - 1, y - 1, w + 2, h + 2, kInk);
    ShadedOval(img, x, y, w, h, c, hi, lo);
}
inline void InkLimb(Image& img, double x0, double y0, double x1, double y1, double r, uint32_t c) {
    ThickLine(img, x0, y0, x1, y1, r + 1, kInk);
    ThickLine(img, x0, y0, x1, y1, r, c);
    ThickLine(img, x0 - r * 0.35, y0 - r * 0.35, x1 - r * 0.35, y1 - r * 0.35, r * 0.35, kit::Shade(c, 130));
}

// Character c standing, feet at (cx, footY); u as above (the whole figure is about 20u tall).
inline void ChibiBody(Image& img, int c, double cx, double footY, double u, int mood = 0, bool arms_up = false) {
    const uint32_t m = kCharaMain[c], s2 = kCharaSecond[c];
    const double headY = footY - 13.5 * u;
    const uint32_t skin = 0xFFD8B0;
    static const uint32_t clothes[8] = {0x2C9C70, 0xFFF0D8, 0x2CB8B0, 0xE8302C, 0x8A6ADC, 0x4CC04C, 0x34488C, 0x8A5CD0};
    const uint32_t cloth = clothes[c];
    if (c == 5) {  // goo is one blob with a face
        InkOval(img, cx - 8 * u, footY - 13 * u, 16 * u, 13 * u, m, 150, 70);
        ChibiHead(img, c, cx, footY - 8 * u, u * 0.9, mood);
        return;
    }
    const uint32_t limb = c == 7 ? m : c == 6 ? s2 : c == 1 ? m : c == 2 ? m : skin;
    const uint32_t boot = c == 7 ? kit::Shade(m, 70) : c == 1 ? 0x8C6A5C : c == 2 ? kit::Shade(m, 80) : 0x7A4A2C;
    // Things behind the body: lezy's tail, phew's long scarf.
    if (c == 2) {
        InkLimb(img, cx + 2 * u, footY - 4 * u, cx + 7 * u, footY - 3 * u, 1.3 * u, m);
        InkLimb(img, cx + 7 * u, footY - 3 * u, cx + 9 * u, footY - 6 * u, 0.9 * u, m);
    }
    if (c == 0) {
        InkLimb(img, cx - 2 * u, footY - 11 * u, cx - 7 * u, footY - 12.5 * u, 0.9 * u, s2);
        InkLimb(img, cx - 7 * u, footY - 12.5 * u, cx - 11 * u, footY - 11 * u, 0.8 * u, s2);
    }
    // Legs and boots.
    InkLimb(img, cx - 1.8 * u, footY - 6 * u, cx - 2 * u, footY - 2.5 * u, 1.1 * u, c == 7 ? m : kit::Shade(cloth, 70));
    InkLimb(img, cx + 1.8 * u, footY - 6 * u, cx + 2 * u, footY - 2.5 * u, 1.1 * u, c == 7 ? m : kit::Shade(cloth, 70));
    InkOval(img, cx - 4.2 * u, footY - 3 * u, 3.8 * u, 2.8 * u, boot);
    InkOval(img, cx + 0.4 * u, footY - 3 * u, 3.8 * u, 2.8 * u, boot);
    // Arms behind the body when raised.
    const double shY = footY - 9.5 * u;
    if (arms_up) {
        InkLimb(img, cx - 3 * u, shY, cx - 6.5 * u, footY - 14 * u, 0.95 * u, cloth);
        InkLimb(img, cx + 3 * u, shY, cx + 6.5 * u, footY - 14 * u, 0.95 * u, cloth);
        InkOval(img, cx - 8 * u, footY - 15.5 * u, 2.8 * u, 2.8 * u, limb);
        InkOval(img, cx + 5.2 * u, footY - 15.5 * u, 2.8 * u, 2.8 * u, limb);
    }
    // Torso.
    if (c == 6) InkOval(img, cx - 5 * u, footY - 11 * u, 10 * u, 8.5 * u, m, 160, 70);
    else if (c == 7) {
        kit::Fill(img, int(cx - 5 * u) - 1, int(footY - 11 * u) - 1, int(10 * u) + 2, int(8 * u) + 2, kInk);
        kit::Fill(img, int(cx - 5 * u), int(footY - 11 * u), int(10 * u), int(8 * u), m);
        kit::Fill(img, int(cx - 5 * u), int(footY - 11 * u), int(10 * u), std::max(1, int(u)), kit::Shade(m, 135));
        InkOval(img, cx - 1.8 * u, footY - 9 * u, 3.6 * u, 3.6 * u, s2, 160, 85);
    } else if (c == 1) {  // ramy's woolly coat
        for (int i = 0; i < 5; ++i) InkOval(img, cx - 5 * u + i * 2.1 * u, footY - 11 * u + (i % 2) * u, 3 * u, 3 * u, m);
        InkOval(img, cx - 4.5 * u, footY - 10.5 * u, 9 * u, 7 * u, m);
    } else {
        InkOval(img, cx - 4 * u, footY - 11 * u, 8 * u, 7.5 * u, cloth);
        kit::Fill(img, int(cx - 3.6 * u), int(footY - 5.6 * u), int(7.2 * u), std::max(1, int(0.7 * u)), kit::Shade(cloth, 60));
    }
    if (c == 4) InkOval(img, cx - 2.5 * u, footY - 10 * u, 5 * u, 3 * u, s2, 110, 85);  // a white collar
    // Arms at the sides.
    if (!arms_up) {
        InkLimb(img, cx - 3.4 * u, shY, cx - 5.2 * u, footY - 6.5 * u, 0.95 * u, c == 7 || c == 6 ? limb : cloth);
        InkLimb(img, cx + 3.4 * u, shY, cx + 5.2 * u, footY - 6.5 * u, 0.95 * u, c == 7 || c == 6 ? limb : cloth);
        InkOval(img, cx - 6.6 * u, footY - 7.4 * u, 2.8 * u, 2.8 * u, limb);
        InkOval(img, cx + 3.8 * u, footY - 7.4 * u, 2.8 * u, 2.8 * u, limb);
    }
    ChibiHead(img, c, cx, headY, u * 0.85, mood);
}

// Outline everything non-black in a region with near-black (the sprite's edge).
inline void Outline(Image& img, int x, int y, int w, int h) { kit::AddOutline(img, x, y, w, h, kInk, false); }

// Draws fn into a scratch black image of the region's size, outlines it, then pastes the
// non-black pixels over img at (x, y). Keeps outlines off whatever lies behind.
template <typename Fn>
inline void Sprite(Image& img, int x, int y, int w, int h, Fn fn) {
    Image tmp(w, h, 0);
    fn(tmp);
    kit::AddOutline(tmp, 0, 0, w, h, kInk, false);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (uint32_t c = tmp.get(xx, yy)) img.set(x + xx, y + yy, c);
}

}  // namespace front
