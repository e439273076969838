// The kit's pipe icons: see kit_pipes.h.
#include "kit_pipes.h"

#include <algorithm>

namespace art::kit {

// Openings of a pipe cell code (1..6 linked, 7..12 the same shapes unlinked): bit 1 up,
// 2 right, 4 down, 8 left.
int PipeOpenings(int code) {
    static const int open[7] = {0, 2 | 8, 1 | 4, 4 | 2, 4 | 8, 1 | 2, 8 | 1};
    if (code >= 7 && code <= 12) code -= 6;
    return (code >= 1 && code <= 6) ? open[code] : 0;
}

// A chunky pipe piece in an s x s square (s = 8 for icons, 20 for larger art).
void PipeIcon(Image& img, int x, int y, int s, int code, uint32_t body, uint32_t bg) {
    const int open = PipeOpenings(code);
    if (s == 8 && bg != 0) {
        // Icon size: a little dark tile with a bright two-pixel tube, readable at 1x.
        Fill(img, x, y, 8, 8, Shade(body, 28));
        Frame(img, x, y, 8, 8, Shade(body, 48));
        const uint32_t hi = Shade(body, 160);
        Fill(img, x + 3, y + 3, 2, 2, body);
        if (open & 1) Fill(img, x + 3, y, 2, 4, body);
        if (open & 4) Fill(img, x + 3, y + 3, 2, 5, body);
        if (open & 8) Fill(img, x, y + 3, 4, 2, body);
        if (open & 2) Fill(img, x + 3, y + 3, 5, 2, body);
        if (open & 1) Fill(img, x + 3, y, 1, 4, hi);
        if (open & 4) Fill(img, x + 3, y + 3, 1, 5, hi);
        if (open & 8) Fill(img, x, y + 3, 4, 1, hi);
        if (open & 2) Fill(img, x + 3, y + 3, 5, 1, hi);
        return;
    }
    Fill(img, x, y, s, s, bg);
    const int t = s <= 8 ? 4 : std::max(4, s * 2 / 5 + (s % 2));  // tube thickness
    const int a = (s - t) / 2, b = a + t;                       // tube span across
    const uint32_t hi = Shade(body, 150), lo = Shade(body, 65);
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
uint32_t PipeColour(int code) {
    static const uint32_t c[7] = {0x808080, 0x3CC8FF, 0x3CC8FF, 0x5CE070, 0x5CE070, 0xFFB02C, 0xFFB02C};
    if (code >= 7 && code <= 12) return 0x8C94A8;
    return (code >= 1 && code <= 6) ? c[code] : 0x808080;
}

}  // namespace art::kit
