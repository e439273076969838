// The kit's pixel layer: see kit_pixels.h.
#include "kit_pixels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace art::kit {

// ---- colours ----------------------------------------------------------------------------

uint32_t Mix(uint32_t a, uint32_t b, int t) {
    // Each channel is weighted by 256 - t and t, and the +128 rounds to nearest before the shift;
    // only the three colour bytes are read. Example: channels 0 and 255 at t = 128 give (0 + 32640
    // + 128) >> 8 = 128.
    t = std::clamp(t, 0, 256);
    auto ch = [&](int sh) {
        const int ca = int(a >> sh) & 255, cb = int(b >> sh) & 255;
        return uint32_t((ca * (256 - t) + cb * t + 128) >> 8) << sh;
    };
    return ch(16) | ch(8) | ch(0);
}

// Below 100 this mixes from black toward c, and above 100 from c toward white, capped at pct 200;
// a negative pct acts as 0. Example: a channel of 100 at pct 150 gets t = 128 toward 255, so
// (12800 + 32640 + 128) >> 8 = 178.
uint32_t Shade(uint32_t c, int pct) {
    c &= 0xFFFFFF;
    uint32_t out;
    if (pct <= 100)
        out = Mix(0, c, std::max(0, pct) * 256 / 100);
    else
        out = Mix(c, kWhite, std::min(100, pct - 100) * 256 / 100);
    // Darkening can round every channel to 0. This nudge keeps the result off pure black, which
    // masked pictures treat as transparent.
    if (out == 0 && c != 0) out = 0x010101;
    return out;
}

// ---- deterministic noise -----------------------------------------------------------------

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double Hash01(int x, int y, uint32_t seed) { return double(Hash(x, y, seed) & 0xFFFF) / 65535.0; }

double ValueNoise(double x, double y, double cell, uint32_t seed, int wrapx, int wrapy) {
    const double fx = x / cell, fy = y / cell;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    auto at = [&](int a, int b) {
        // The double modulo keeps negative corner indices in range: a = -1 with wrapx 4 gives (-1
        // + 4) % 4 = 3, so corners at opposite edges match and the noise tiles.
        if (wrapx > 0) a = ((a % wrapx) + wrapx) % wrapx;
        if (wrapy > 0) b = ((b % wrapy) + wrapy) % wrapy;
        return Hash01(a, b, seed);
    };
    // Smoothstep 3t² - 2t³ has zero slope at both cell edges, so neighbouring cells join without
    // creases; t = 0.5 still maps to 0.5.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const double b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return a + (b - a) * sy;
}

// Each octave gets its own seed offset, so layers do not repeat one another. Dividing by the
// summed weights keeps the result in 0..1; for example, three octaves weigh 1 + 0.5 + 0.25 = 1.75.
double Fractal(double x, double y, double cell, uint32_t seed, int octaves) {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(x, y, cell, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= 0.5;
        cell *= 0.5;
    }
    return sum / norm;
}

int Bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return m[y & 3][x & 3];
}

// ---- shapes -----------------------------------------------------------------------------

void Fill(Image& img, int x, int y, int w, int h, uint32_t c) {
    // The box is clipped once, so the inner loop writes px directly with no per-pixel check; a
    // zero or negative w or h writes nothing.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(img.w, x + w), y1 = std::min(img.h, y + h);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) img.px[size_t(yy) * img.w + xx] = c & 0xFFFFFF;
}

void Frame(Image& img, int x, int y, int w, int h, uint32_t c) {
    if (w <= 0 || h <= 0) return;
    Fill(img, x, y, w, 1, c);
    Fill(img, x, y + h - 1, w, 1, c);
    Fill(img, x, y, 1, h, c);
    Fill(img, x + w - 1, y, 1, h, c);
}

// Integer Bresenham with one error term, with dy kept negative; each step may move x, y or both.
// Example: (0,0) to (3,1) starts with err 2 and plots (0,0), (1,0), (2,1), (3,1).
void Line(Image& img, int x0, int y0, int x1, int y1, uint32_t c) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        img.set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

namespace {

// Is the pixel centre (px + 0.5, py + 0.5) inside the ellipse of the box (x, y, w, h)?
// Worked in doubled integer units so that results never depend on floating-point rounding.
bool InOval(int x, int y, int w, int h, int px, int py) {
    // Example box (0, 0, 3, 3): the doubled centre is (3, 3) and the doubled radii are 3. Pixel
    // (0, 0) has dx = dy = -2, and 36 + 36 <= 81, so even the corner pixel is inside. long long
    // keeps the fourth-power products from overflowing.
    const long long cx2 = 2LL * x + w, cy2 = 2LL * y + h;  // doubled centre
    const long long dx = 2LL * px + 1 - cx2, dy = 2LL * py + 1 - cy2;
    const long long a = w, b = h;  // doubled radii
    if (a <= 0 || b <= 0) return false;
    return dx * dx * b * b + dy * dy * a * a <= a * a * b * b;
}

}  // namespace

void FillOval(Image& img, int x, int y, int w, int h, uint32_t c) {
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            if (InOval(x, y, w, h, px, py)) img.set(px, py, c);
}

void Oval(Image& img, int x, int y, int w, int h, uint32_t c) {
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            if (!InOval(x, y, w, h, px, py)) continue;
            // A ring pixel is inside the ellipse with at least one 4-neighbour outside it, so the
            // ring is the inner edge of the pixels FillOval would set.
            const bool edge = !InOval(x, y, w, h, px - 1, py) || !InOval(x, y, w, h, px + 1, py) ||
                              !InOval(x, y, w, h, px, py - 1) || !InOval(x, y, w, h, px, py + 1);
            if (edge) img.set(px, py, c);
        }
}

// The box is 2r + 1 wide, so the circle is centred on pixel (cx, cy); r = 0 gives that single
// pixel.
void FillCircle(Image& img, int cx, int cy, int r, uint32_t c) { FillOval(img, cx - r, cy - r, 2 * r + 1, 2 * r + 1, c); }
void Circle(Image& img, int cx, int cy, int r, uint32_t c) { Oval(img, cx - r, cy - r, 2 * r + 1, 2 * r + 1, c); }

// Order matters: the shadow edges go after the highlights and win at the top-right and bottom-left
// inner corners. The kInk Frame is drawn last, on the outer ring that the bevel edges are inset
// from.
void Bevel(Image& img, int x, int y, int w, int h, uint32_t face) {
    Fill(img, x, y, w, h, face);
    Fill(img, x + 1, y + 1, w - 2, 1, Shade(face, 150));
    Fill(img, x + 1, y + 1, 1, h - 2, Shade(face, 150));
    Fill(img, x + 1, y + h - 2, w - 2, 1, Shade(face, 65));
    Fill(img, x + w - 2, y + 1, 1, h - 2, Shade(face, 65));
    Frame(img, x, y, w, h, kInk);
}

// ---- regions ----------------------------------------------------------------------------

void Copy(Image& dst, int dx, int dy, const Image& src, int sx, int sy, int w, int h) {
    // Pixels are buffered first, so a copy within one image may overlap. Source pixels outside src
    // are skipped, not written.
    std::vector<uint32_t> tmp(size_t(std::max(0, w)) * size_t(std::max(0, h)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tmp[size_t(y) * w + x] = src.get(sx + x, sy + y);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (src.inside(sx + x, sy + y)) dst.set(dx + x, dy + y, tmp[size_t(y) * w + x]);
}

void MirrorX(Image& img, int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy)
        for (int i = 0; i < w / 2; ++i) {
            const uint32_t a = img.get(x + i, yy), b = img.get(x + w - 1 - i, yy);
            img.set(x + i, yy, b);
            img.set(x + w - 1 - i, yy, a);
        }
}

void MirrorY(Image& img, int x, int y, int w, int h) {
    for (int i = 0; i < h / 2; ++i)
        for (int xx = x; xx < x + w; ++xx) {
            const uint32_t a = img.get(xx, y + i), b = img.get(xx, y + h - 1 - i);
            img.set(xx, y + i, b);
            img.set(xx, y + h - 1 - i, a);
        }
}

void CopyMirrorX(Image& img, int sx, int sy, int w, int h, int dx, int dy) {
    Image tmp(w, h);
    Copy(tmp, 0, 0, img, sx, sy, w, h);
    MirrorX(tmp, 0, 0, w, h);
    Copy(img, dx, dy, tmp, 0, 0, w, h);
}

void MakeMask(Image& img, int sx, int sy, int w, int h, int dx, int dy) {
    Image tmp(w, h);
    Copy(tmp, 0, 0, img, sx, sy, w, h);
    for (auto& p : tmp.px) p = p == 0 ? kWhite : 0;
    Copy(img, dx, dy, tmp, 0, 0, w, h);
}

void NoHoles(Image& img, int x, int y, int w, int h, uint32_t ink) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (img.inside(xx, yy) && img.get(xx, yy) == 0) img.set(xx, yy, ink);
}

void ClosePinholes(Image& img, int x, int y, int w, int h, uint32_t c) {
    if (w <= 0 || h <= 0) return;
    // Each 4-connected black component of the region is flood-filled once and marked in seen. It
    // is filled with c only if it never reaches the region's outer row or column and has at most
    // two pixels.
    std::vector<uint8_t> seen(size_t(w) * h, 0);
    auto black = [&](int i) { return img.get(x + i % w, y + i / w) == 0; };
    for (int start = 0; start < w * h; ++start) {
        if (seen[size_t(start)] || !black(start)) continue;
        std::vector<int> region{start}, stack{start};
        seen[size_t(start)] = 1;
        bool border = false;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int px = i % w, py = i / w;
            border = border || px == 0 || py == 0 || px == w - 1 || py == h - 1;
            const int nb[4] = {i - 1, i + 1, i - w, i + w};
            const bool ok[4] = {px > 0, px < w - 1, py > 0, py < h - 1};
            for (int k = 0; k < 4; ++k)
                if (ok[k] && !seen[size_t(nb[k])] && black(nb[k])) {
                    seen[size_t(nb[k])] = 1;
                    region.push_back(nb[k]);
                    stack.push_back(nb[k]);
                }
        }
        if (!border && region.size() <= 2)
            for (int i : region) img.set(x + i % w, y + i / w, c);
    }
}

void AddOutline(Image& img, int x, int y, int w, int h, uint32_t c, bool diagonals) {
    // Lit pixels are snapshotted before any writing, so outline pixels just added never count as
    // lit and the outline stays one pixel thick; pixels outside the region count as unlit.
    std::vector<uint8_t> lit(size_t(std::max(0, w)) * size_t(std::max(0, h)));
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) lit[size_t(yy) * w + xx] = img.get(x + xx, y + yy) != 0;
    auto on = [&](int xx, int yy) { return xx >= 0 && yy >= 0 && xx < w && yy < h && lit[size_t(yy) * w + xx]; };
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            if (on(xx, yy) || !img.inside(x + xx, y + yy)) continue;
            bool near = on(xx - 1, yy) || on(xx + 1, yy) || on(xx, yy - 1) || on(xx, yy + 1);
            if (diagonals)
                near = near || on(xx - 1, yy - 1) || on(xx + 1, yy - 1) || on(xx - 1, yy + 1) || on(xx + 1, yy + 1);
            if (near) img.set(x + xx, y + yy, c);
        }
}

}  // namespace art::kit
