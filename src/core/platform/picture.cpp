#include "platform/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quarvel {

void Picture::Resize(int width, int height, uint32_t fill) {
    w = std::max(0, width);
    h = std::max(0, height);
    px.assign(size_t(w) * size_t(h), fill);
}

namespace {

// Clips a w x h transfer between two pictures to what lies inside both. Returns false when
// nothing is left.
bool ClipPair(int& dx, int& dy, int& w, int& h, int& sx, int& sy, int dw, int dh, int sw, int sh) {
    if (w <= 0 || h <= 0) return false;
    long ldx = dx, ldy = dy, lsx = sx, lsy = sy, lw = w, lh = h;
    auto clip_axis = [](long& d, long& s, long& len, long dlim, long slim) {
        if (d < 0) { s -= d; len += d; d = 0; }
        if (s < 0) { d -= s; len += s; s = 0; }
        len = std::min(len, dlim - d);
        len = std::min(len, slim - s);
    };
    clip_axis(ldx, lsx, lw, dw, sw);
    clip_axis(ldy, lsy, lh, dh, sh);
    if (lw <= 0 || lh <= 0) return false;
    dx = int(ldx); dy = int(ldy); sx = int(lsx); sy = int(lsy); w = int(lw); h = int(lh);
    return true;
}

}  // namespace

void Blit(Picture& dst, int dx, int dy, int w, int h, const Picture& src, int sx, int sy, Rop rop) {
    if (!ClipPair(dx, dy, w, h, sx, sy, dst.w, dst.h, src.w, src.h)) return;
    // A transfer within one picture may overlap itself; read from a copy then.
    const Picture* from = &src;
    Picture tmp;
    if (&dst == &src) {
        tmp = src;
        from = &tmp;
    }
    for (int y = 0; y < h; ++y) {
        const uint32_t* s = &from->px[size_t(sy + y) * size_t(from->w) + size_t(sx)];
        uint32_t* d = &dst.px[size_t(dy + y) * size_t(dst.w) + size_t(dx)];
        switch (rop) {
            case Rop::Copy: std::copy(s, s + w, d); break;
            case Rop::And: for (int x = 0; x < w; ++x) d[x] &= s[x]; break;
            case Rop::Or: for (int x = 0; x < w; ++x) d[x] |= s[x]; break;
        }
    }
}

void StretchCopy(Picture& dst, int dx, int dy, int dw, int dh, const Picture& src, int sx, int sy, int sw, int sh) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const Picture* from = &src;
    Picture tmp;
    if (&dst == &src) {
        tmp = src;
        from = &tmp;
    }
    const int x0 = std::max(0, dx), x1 = int(std::min<long>(dst.w, long(dx) + dw));
    const int y0 = std::max(0, dy), y1 = int(std::min<long>(dst.h, long(dy) + dh));
    for (int y = y0; y < y1; ++y) {
        const long ys = sy + (long(y - dy) * sh) / dh;
        if (ys < 0 || ys >= from->h) continue;
        uint32_t* d = &dst.px[size_t(y) * size_t(dst.w)];
        const uint32_t* srow = &from->px[size_t(ys) * size_t(from->w)];
        for (int x = x0; x < x1; ++x) {
            const long xs = sx + (long(x - dx) * sw) / dw;
            if (xs < 0 || xs >= from->w) continue;
            d[x] = srow[xs];
        }
    }
}

void FillRect(Picture& dst, int x, int y, int w, int h, uint32_t colour) {
    if (w <= 0 || h <= 0) return;
    const int x0 = std::max(0, x), x1 = int(std::min<long>(dst.w, long(x) + w));
    const int y0 = std::max(0, y), y1 = int(std::min<long>(dst.h, long(y) + h));
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) dst.At(xx, yy) = colour;
}

uint32_t GetPixel(const Picture& pic, int x, int y) { return pic.Inside(x, y) ? pic.At(x, y) : kInvalidPixel; }

namespace {

// For row y of an ellipse in the box [left, right) x [top, bottom), the half-open span of
// columns inside it; empty when the row misses the ellipse.
struct Span {
    long x0, x1;
};

Span EllipseSpan(long left, long top, long right, long bottom, long y) {
    const double a = double(right - left) / 2.0, b = double(bottom - top) / 2.0;
    const double cx = double(left) + a, cy = double(top) + b;
    if (a <= 0 || b <= 0) return {0, 0};
    const double dy = (double(y) + 0.5 - cy) / b;
    if (dy * dy > 1.0) return {0, 0};
    const double half = a * std::sqrt(1.0 - dy * dy);
    long x0 = long(std::floor(cx - half + 0.5));
    long x1 = long(std::floor(cx + half + 0.5));
    if (x1 <= x0) return {0, 0};
    return {x0, x1};
}

}  // namespace

void FillEllipse(Picture& dst, int left, int top, int right, int bottom, uint32_t colour) {
    for (long y = std::max(0, top); y < std::min<long>(bottom, dst.h); ++y) {
        const Span s = EllipseSpan(left, top, right, bottom, y);
        for (long x = std::max(0L, s.x0); x < std::min<long>(s.x1, dst.w); ++x) dst.At(int(x), int(y)) = colour;
    }
}

void EllipseOutline(Picture& dst, int left, int top, int right, int bottom, uint32_t colour) {
    // A pixel is on the outline when it is inside and one of its four neighbours is not.
    auto inside = [&](long x, long y) {
        if (y < top || y >= bottom) return false;
        const Span s = EllipseSpan(left, top, right, bottom, y);
        return x >= s.x0 && x < s.x1;
    };
    for (long y = std::max(0, top); y < std::min<long>(bottom, dst.h); ++y) {
        const Span s = EllipseSpan(left, top, right, bottom, y);
        for (long x = std::max(0L, s.x0); x < std::min<long>(s.x1, dst.w); ++x) {
            if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1))
                dst.At(int(x), int(y)) = colour;
        }
    }
}

void MirrorColumns(Picture& dst, int dx, int dy, const Picture& src, int sx, int sy, int w, int h) {
    for (int i = 0; i < w; ++i) Blit(dst, dx + w - 1 - i, dy, 1, h, src, sx + i, sy, Rop::Copy);
}

void BuildMask(Picture& mask, int mx, int my, int w, int h, const Picture& colour, int cx, int cy) {
    int dx = mx, dy = my, sx = cx, sy = cy;
    if (!ClipPair(dx, dy, w, h, sx, sy, mask.w, mask.h, colour.w, colour.h)) return;
    const Picture* from = &colour;
    Picture tmp;
    if (&mask == &colour) {
        tmp = colour;
        from = &tmp;
    }
    for (int y = 0; y < h; ++y) {
        const uint32_t* s = &from->px[size_t(sy + y) * size_t(from->w) + size_t(sx)];
        uint32_t* d = &mask.px[size_t(dy + y) * size_t(mask.w) + size_t(dx)];
        for (int x = 0; x < w; ++x) d[x] = (s[x] & 0xFFFFFFu) ? kBlack : kWhite;
    }
}

}  // namespace quarvel
