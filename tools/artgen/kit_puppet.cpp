// The kit's puppets: shapes, shading, faces and effects (see kit_puppet.h).
#include "kit_puppet.h"

#include <algorithm>
#include <cmath>

namespace art::kit {

// Shapes are predicates over design units, sampled later at pixel centres. The centre and radii
// are captured by value, so the returned function stands on its own.
ShapeFn Ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        const float u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0f;
    };
}
ShapeFn Disc(float cx, float cy, float r) { return Ellipse(cx, cy, r, r); }
// Sine and cosine are computed once. Each test rotates the point by -deg about the centre into the
// ellipse's own axes, then applies the plain ellipse test.
ShapeFn RotEllipse(float cx, float cy, float rx, float ry, float deg) {
    const float cs = std::cos(Rad(deg)), sn = std::sin(Rad(deg));
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float u = (dx * cs + dy * sn) / rx, v = (-dx * sn + dy * cs) / ry;
        return u * u + v * v <= 1.0f;
    };
}
// Projects the point onto the segment and clamps to its ends, giving a band with round caps.
// Example: segment (0,0)-(4,0) with r = 1 and point (6, 0.5) gives t = 1.5, clamped to 1; the
// squared distance is 4.25 > 1, so the point is outside. A zero-length segment gives a disc.
ShapeFn Capsule(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        const float vx = x1 - x0, vy = y1 - y0, l2 = vx * vx + vy * vy;
        float t = l2 > 0 ? ((x - x0) * vx + (y - y0) * vy) / l2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const float dx = x - (x0 + t * vx), dy = y - (y0 + t * vy);
        return dx * dx + dy * dy <= r * r;
    };
}
ShapeFn Rect(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
// Even-odd crossing test on flat x, y pairs: each edge that spans the sample's y and lies to its
// right toggles the result. The first comparison excludes horizontal edges, so the division never
// sees yj == yi; an empty list gives false.
ShapeFn Poly(std::vector<float> xy) {
    return [xy = std::move(xy)](float x, float y) {
        bool in = false;
        const size_t n = xy.size() / 2;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}
// Both operands are moved into the closure. || and && short-circuit, so b is tested only when a
// does not decide the result.
ShapeFn Union(ShapeFn a, ShapeFn b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) || b(x, y); };
}
ShapeFn Minus(ShapeFn a, ShapeFn b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

// Inverts the drawing transform for a pixel position: mirror across the canvas width when flipped,
// remove the origin and scale, then rotate by -rot about the pivot. Example: w = 36, flip, x =
// 10.5, ox = 0 and scale 2 give X = 12.75.
void Canvas::Design(float x, float y, float& X, float& Y) const {
    float px_ = x, py_ = y;
    if (flip) px_ = float(w) - px_;
    X = (px_ - ox) / scale;
    Y = (py_ - oy) / scale;
    if (rot != 0) {
        const float cs = std::cos(Rad(-rot)), sn = std::sin(Rad(-rot));
        const float dx = X - pivx, dy = Y - pivy;
        X = pivx + dx * cs - dy * sn;
        Y = pivy + dx * sn + dy * cs;
    }
}

namespace {
bool InsideAt(const Canvas& c, const ShapeFn& s, float px, float py) {
    float X, Y;
    c.Design(px, py, X, Y);
    return s(X, Y);
}
}  // namespace

// Coverage is sampled once at pixel centres into in, and both the ring pass and the shading pass
// read that mask. A shape that hits no pixel draws nothing, not even a ring.
void Part(Canvas& c, const ShapeFn& s, const Tones& sh, PartOpt o) {
    std::vector<uint8_t> in(size_t(c.w) * c.h, 0);
    bool any = false;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (InsideAt(c, s, float(x) + 0.5f, float(y) + 0.5f)) in[y * c.w + x] = 1, any = true;
    if (!any) return;
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < c.w && y < c.h && in[y * c.w + x]; };
    // The ring is painted only on already drawn pixels (nonzero c.px) outside the shape and within
    // Manhattan distance c.ring of it. It therefore lands on what lies beneath this part; r = 1
    // reaches the four neighbours only, and r = 2 also reaches the diagonals.
    if (o.ring && c.ring > 0) {
        const int r = c.ring;
        const uint32_t lo = sh.lo;
        // Each channel of the lo tone is scaled by 9/20, so 200 becomes 90; an all-zero result
        // falls back to kInk, so the ring is never pure black.
        auto dk = [&](int sh2) { return ((lo >> sh2) & 255) * 9 / 20; };
        uint32_t ringCol = dk(16) << 16 | dk(8) << 8 | dk(0);
        if (ringCol == 0) ringCol = kInk;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                if (at(x, y)) continue;
                bool near = false;
                for (int dy = -r; dy <= r && !near; ++dy)
                    for (int dx = -r; dx <= r && !near; ++dx)
                        if (std::abs(dx) + std::abs(dy) <= r && at(x + dx, y + dy)) near = true;
                // Inside the figure the ring is a deep shade of the part itself (a coloured
                // line reads better than ink between parts); the outer edge gets its ink from
                // OutlineAll.
                if (near && c.px[y * c.w + x]) c.Put(x, y, ringCol);
            }
    }
    // Light from the upper left: a pixel whose neighbour toward the light is outside the
    // shape is a highlight, one whose neighbour away from it is outside is in shadow.
    const float s2 = c.scale;
    // The probe offsets are multiplied by c.scale, so the rim keeps its width in design units. A
    // pixel whose lo and hi probes both leave the shape, as in a thin part, stays mid.
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (!at(x, y)) continue;
            uint32_t col = sh.mid;
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            // Example: loD 1 at scale 2 probes 1.1 pixels right and 1.7 down.
            const bool lo = o.loD > 0 && !InsideAt(c, s, cx + o.loD * 0.55f * s2, cy + o.loD * 0.85f * s2);
            const bool hi = o.hiD > 0 && !InsideAt(c, s, cx - o.hiD * 0.7f * s2, cy - o.hiD * 0.8f * s2);
            if (lo && !hi)
                col = sh.lo;
            else if (hi && !lo)
                col = sh.hi;
            c.Put(x, y, col);
        }
}

void Dot(Canvas& c, float x, float y, uint32_t col) { Flat(c, Rect(x, y, x + 1, y + 1), col); }

void DotLine(Canvas& c, float x0, float y0, float x1, float y1, uint32_t col) {
    // n is the longer axis span, truncated, and n + 1 dots go at rounded positions. Example:
    // (0,0)-(2,1) gives n = 2 and dots at (0,0), (1,1), (2,1); equal ends give one dot.
    const int n = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
    for (int i = 0; i <= n; ++i) {
        const float t = n ? float(i) / float(n) : 0;
        Dot(c, std::floor(x0 + (x1 - x0) * t + 0.5f), std::floor(y0 + (y1 - y0) * t + 0.5f), col);
    }
}

void OutlineAll(Canvas& c, uint32_t ink) {
    // Each pass grows ink one pixel into the empty 4-neighbours of anything drawn. Writing into a
    // copy keeps a pass from feeding on its own output, so c.ring passes give a ring that many
    // pixels wide.
    for (int pass = 0; pass < c.ring; ++pass) {
        std::vector<uint32_t> out = c.px;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                if (c.px[y * c.w + x]) continue;
                if (c.Filled(x - 1, y) || c.Filled(x + 1, y) || c.Filled(x, y - 1) || c.Filled(x, y + 1))
                    out[y * c.w + x] = ink | 0x1000000;
            }
        c.px = std::move(out);
    }
    // A one-pixel gap walled in by the figure would show the background through the sprite:
    // close it with ink.
    for (int y = 1; y + 1 < c.h; ++y)
        for (int x = 1; x + 1 < c.w; ++x)
            if (!c.px[y * c.w + x] && c.Filled(x - 1, y) && c.Filled(x + 1, y) && c.Filled(x, y - 1) && c.Filled(x, y + 1))
                c.px[y * c.w + x] = ink | 0x1000000;
}

// Keeps a sheet cell's figure off the cell's outermost ring (the masked blit would show a cut)
// by nudging the whole picture inward where there is room.
void KeepOffEdges(Canvas& c) {
    // Finds the bounding box of the drawn pixels; an empty canvas is left alone.
    int x0 = c.w, y0 = c.h, x1 = -1, y1 = -1;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (c.px[y * c.w + x]) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) return;
    int dx = 0, dy = 0;
    // The shift is capped by the free room on the opposite side, and when both rows are touched
    // only the top edge is handled. Example: h 32 with figure rows 0..25 gives dy = min(1, 30 -
    // 25) = 1.
    if (y0 < 1) dy = std::min(1 - y0, std::max(0, c.h - 2 - y1));
    else if (y1 > c.h - 2) dy = -std::min(y1 - (c.h - 2), std::max(0, y0 - 1));
    if (x0 < 1) dx = std::min(1 - x0, std::max(0, c.w - 2 - x1));
    else if (x1 > c.w - 2) dx = -std::min(x1 - (c.w - 2), std::max(0, x0 - 1));
    if (!dx && !dy) return;
    std::vector<uint32_t> out(c.px.size(), 0);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < c.w && sy < c.h) out[y * c.w + x] = c.px[sy * c.w + sx];
        }
    c.px = std::move(out);
}

// A lighter ring colour for the iris of large eyes.
static uint32_t Mixed(uint32_t iris) {
    // Channels summing to under 160 get a fixed blue; brighter colours move halfway to white.
    // Example: 0x4080C0 gives (64 + 255) / 2 = 159, then 191 and 223.
    const uint32_t r = (iris >> 16) & 255, g = (iris >> 8) & 255, b = iris & 255;
    if (r + g + b < 160) return 0x5870c8;  // plain dark eyes get a blue ring
    return ((r + 255) / 2) << 16 | ((g + 255) / 2) << 8 | ((b + 255) / 2);
}

void Eyes(Canvas& c, float x, float y, float gap, Eye e, int look, uint32_t iris, uint32_t line) {
    // look 1 nudges the pupils right, 2 up and 3 down (y grows downward); any other value leaves
    // them centred.
    const float lx = look == 1 ? 1.0f : 0.0f;  // pupils shift when glancing back
    const float ly = look == 2 ? -1.0f : look == 3 ? 1.0f : 0.0f;
    for (int k = 0; k < 2; ++k) {
        const float ex = x + float(k) * gap, ey = y;
        switch (e) {
            case Eye::Open:
            case Eye::Angry:
                // From scale 2.5 up, the eye is built from layered ellipses, each drawn over the
                // last: the outline, a lighter ring from Mixed, the iris, then two glints.
                if (c.scale >= 2.5f) {
                    // Large art: a glossy eye with a ring of colour and two glints.
                    const float cx = ex + 1 + lx * 0.3f, cy = ey + 1.5f + ly * 0.4f;
                    Flat(c, Ellipse(ex + 1, ey + 1.5f, 1.35f, 1.9f), line == kEyeInk ? kEyeInk : line);
                    Flat(c, Ellipse(cx, cy + 0.15f, 1.0f, 1.45f), Mixed(iris));
                    Flat(c, Ellipse(cx, cy + 0.35f, 0.55f, 0.85f), iris);
                    Flat(c, Disc(cx - 0.45f, cy - 0.65f, 0.42f), kSoftWhite);
                    Flat(c, Disc(cx + 0.45f, cy + 0.8f, 0.22f), kSoftWhite);
                    if (e == Eye::Angry) DotLine(c, ex - 1 + float(k), ey - 2 + float(k), ex + 2 - float(k), ey - 1 - float(k) + 1, line);
                    break;
                }
                // Small art uses a 2x3 block of iris with a one-dot glint, both moved by look.
                Flat(c, Rect(ex, ey + ly, ex + 2, ey + 3 + ly), iris);
                Dot(c, ex + lx, ey + ly, kSoftWhite);
                if (e == Eye::Angry) DotLine(c, ex - 1 + float(k), ey - 2 + float(k), ex + 2 - float(k), ey - 1 - float(k) + 1, line);
                break;
            case Eye::Wide:
                Flat(c, Rect(ex - 0.5f, ey - 1, ex + 2.5f, ey + 3), kSoftWhite);
                Flat(c, Rect(ex + 0.5f * lx, ey + ly, ex + 1 + 0.5f * lx, ey + 2 + ly), iris);
                break;
            // Paired case labels share one drawing, so Blink matches Shut, and Sad matches Cry
            // except for Cry's tear.
            case Eye::Blink:
            case Eye::Shut:
                Flat(c, Rect(ex - 0.5f, ey + 1.5f, ex + 2.5f, ey + 2.5f), line);
                break;
            case Eye::Sleepy:
                Flat(c, Rect(ex - 0.5f, ey + 1, ex + 2.5f, ey + 2), line);
                Flat(c, Rect(ex, ey + 2, ex + 2, ey + 3), iris);
                break;
            case Eye::Happy:
                Dot(c, ex - 0.5f, ey + 1.5f, line);
                Dot(c, ex + 0.5f, ey + 0.5f, line);
                Dot(c, ex + 1.5f, ey + 1.5f, line);
                break;
            case Eye::Sad:
            case Eye::Cry:
                Dot(c, ex - 0.5f, ey + 1, line);
                Dot(c, ex + 0.5f, ey + 2, line);
                Dot(c, ex + 1.5f, ey + 2, line);
                if (e == Eye::Cry) Flat(c, Rect(ex, ey + 3, ex + 1, ey + 5), 0x70c8f8);
                break;
            case Eye::Dizzy:
                DotLine(c, ex - 0.5f, ey, ex + 1.5f, ey + 2, line);
                DotLine(c, ex + 1.5f, ey, ex - 0.5f, ey + 2, line);
                break;
        }
    }
}

void MouthAt(Canvas& c, float x, float y, Mouth m) {
    // (x, y) is the mouth's top-left in design units. Filled mouths draw the opening first, then
    // teeth or tongue over it.
    switch (m) {
        case Mouth::None: break;
        case Mouth::Smile:
            Dot(c, x, y, kEyeInk);
            Dot(c, x + 1, y + 1, kEyeInk);
            Dot(c, x + 2, y + 1, kEyeInk);
            break;
        case Mouth::Grin:
            Flat(c, Rect(x, y, x + 3, y + 2), kMouth);
            Flat(c, Rect(x, y, x + 3, y + 1), kSoftWhite);
            break;
        case Mouth::Open:
            Flat(c, Rect(x + 0.5f, y, x + 2.5f, y + 2), kMouth);
            break;
        case Mouth::Shout:
            Flat(c, Rect(x, y - 0.5f, x + 3, y + 2.5f), kMouth);
            Flat(c, Rect(x + 0.5f, y + 1.5f, x + 2.5f, y + 2.5f), 0xe05870);
            break;
        case Mouth::Frown:
            Dot(c, x, y + 1, kEyeInk);
            Dot(c, x + 1, y, kEyeInk);
            Dot(c, x + 2, y + 1, kEyeInk);
            break;
        case Mouth::Wavy:
            Dot(c, x - 1, y + 1, kEyeInk);
            Dot(c, x, y, kEyeInk);
            Dot(c, x + 1, y + 1, kEyeInk);
            Dot(c, x + 2, y, kEyeInk);
            break;
        case Mouth::Flat:
            Flat(c, Rect(x, y, x + 2, y + 1), kEyeInk);
            break;
        // Four short capsules alternate between rows y and y + 1, forming a zigzag four units
        // wide.
        case Mouth::Cat:
            for (int k = 0; k < 4; ++k) {
                const float x0 = x - 0.5f + float(k), y0 = y + float(k % 2), y1 = y + float((k + 1) % 2);
                Flat(c, Capsule(x0, y0, x0 + 1, y1, 0.35f), kEyeInk);
            }
            break;
        case Mouth::Fang:
            Flat(c, Rect(x, y, x + 3.5f, y + 1.5f), kMouth);
            Flat(c, Rect(x + 2.3f, y, x + 3.2f, y + 1.2f), kSoftWhite);
            Dot(c, x + 1, y + 1, 0xe05870);
            break;
    }
}

// fx is a bit set. v picks the frame, and mostly only its parity matters, shifting pieces by a
// pixel. hx, hy anchor effects near the head and gy is the ground line, though some effects use
// fixed x positions. Rotation is zeroed here and restored at the end, so no branch may return
// early; flip still applies.
void DrawFx(Canvas& c, unsigned fx, float hx, float hy, float gy, int v) {
    // Effects stay upright and unrotated.
    const float savedRot = c.rot;
    c.rot = 0;
    const int ring = c.ring;
    if (fx & FxSweat) {
        const float x = hx + 6 + float(v & 1), y = hy - 4 + float(v & 1);
        FlatRing(c, Union(Disc(x, y + 2, 1.3f), Poly({x - 1.2f, y + 2, x + 1.2f, y + 2, x, y - 1})), 0x88d8ff);
        Dot(c, x - 0.5f, y + 1, kSoftWhite);
    }
    if (fx & FxTears) {
        const float x = hx - 5, y = hy + 3 + float((v & 1) * 2);
        FlatRing(c, Rect(x, y, x + 1, y + 2), 0x70c8f8);
        FlatRing(c, Rect(x - 2, y + 3 - float(v & 1), x - 1, y + 5 - float(v & 1)), 0x70c8f8);
    }
    if (fx & FxStars) {
        for (int i = 0; i < 3; ++i) {
            // Angles 120 degrees apart spread the three stars evenly on a flat 7-by-2 ellipse
            // above the head, and each frame turns them 40 degrees.
            const float a = Rad(float(v * 40 + i * 120));
            const float x = hx + std::cos(a) * 7, y = hy - 8 + std::sin(a) * 2;
            FlatRing(c, Poly({x, y - 2, x + 0.7f, y - 0.5f, x + 2, y, x + 0.7f, y + 0.7f, x, y + 2, x - 0.7f, y + 0.7f,
                              x - 2, y, x - 0.7f, y - 0.5f}),
                     i == 1 ? 0xfff070 : 0xffd030);
        }
    }
    if (fx & FxZzz) {
        const float x = hx + 5 + float(v & 1), y = hy - 9 - float(v & 1);
        DotLine(c, x, y, x + 2, y, 0xc8e0ff);
        DotLine(c, x + 2, y, x, y + 2, 0xc8e0ff);
        DotLine(c, x, y + 2, x + 2, y + 2, 0xc8e0ff);
        Dot(c, x + 4, y - 3, 0xa0c0f0);
        Dot(c, x + 5, y - 3, 0xa0c0f0);
        Dot(c, x + 4, y - 2, 0xa0c0f0);
        Dot(c, x + 5, y - 2, 0xa0c0f0);
    }
    if (fx & FxSpeed) {
        for (int i = 0; i < 3; ++i) {
            const float y = gy - 4 - float(i * 6) + float(v & 1), x = float(27 + ((i + v) % 2) * 2);
            Flat(c, Rect(x, y, x + 6 - float(i), y + 1), 0xe8f8ff);
        }
    }
    if (fx & FxSpark) {
        const float pts[4][2] = {{-9, -7}, {8, -9}, {10, 2}, {-10, 3}};
        for (int i = 0; i < 4; ++i) {
            // Even i + v is skipped: v = 0 draws sparks 1 and 3, and v = 1 draws sparks 0 and 2,
            // so frames alternate.
            if (((i + v) & 1) == 0) continue;
            const float x = hx + pts[i][0], y = hy + pts[i][1];
            Dot(c, x, y - 1, 0xfff8c0);
            Dot(c, x, y + 1, 0xfff8c0);
            Dot(c, x - 1, y, 0xfff8c0);
            Dot(c, x + 1, y, 0xfff8c0);
            Dot(c, x, y, kSoftWhite);
        }
    }
    if (fx & FxDust) {
        FlatRing(c, Disc(float(8 + (v & 1)), gy - 1, 2.0f), 0xe0d0b0);
        FlatRing(c, Disc(float(28 - (v & 1)), gy - 1, 2.0f), 0xe0d0b0);
        FlatRing(c, Disc(5, gy - 3 - float(v & 1), 1.2f), 0xf0e4cc);
    }
    if (fx & FxNotes) {
        const float x = hx + 7, y = hy - 8 + float((v & 1) * 2);
        FlatRing(c, Union(Ellipse(x, y + 4, 1.5f, 1.1f), Rect(x + 0.5f, y, x + 1.5f, y + 4)), 0xffe070);
        Dot(c, x + 1.5f, y, 0xffe070);
        Dot(c, x + 2.5f, y + 1, 0xffe070);
    }
    if (fx & FxBolt) {
        const float x = hx + 8 - float((v & 1) * 16), y = hy - 6;
        FlatRing(c, Poly({x + 1, y, x + 3, y, x + 1.5f, y + 3, x + 3, y + 3, x, y + 7, x + 0.8f, y + 4, x - 0.5f, y + 4}),
                 0xfff040);
    }
    if (fx & FxShock) {
        const float x = hx + 2, y = hy - 13;
        FlatRing(c, Rect(x, y, x + 2, y + 4), 0xff5040);
        FlatRing(c, Rect(x, y + 5, x + 2, y + 7), 0xff5040);
    }
    if (fx & FxHeart) {
        const float x = hx + 7, y = hy - 9 - float(v & 1);
        FlatRing(c, Union(Union(Disc(x - 1, y, 1.3f), Disc(x + 1.2f, y, 1.3f)), Poly({x - 2.4f, y + 0.4f, x + 2.6f, y + 0.4f, x + 0.1f, y + 3.2f})),
                 0xff6088);
    }
    if (fx & FxFlame) {
        for (int i = 0; i < 2; ++i) {
            const float x = float(27 + i * 3 + (v & 1)), y = gy - 6 - float(i * 7);
            FlatRing(c, Poly({x, y - 4, x + 2.5f, y, x + 1, y + 2, x - 1, y + 2, x - 2, y}), 0xffa030);
            Flat(c, Rect(x - 0.5f, y - 0.5f, x + 1, y + 1.5f), 0xfff080);
        }
    }
    if (fx & FxQuestion) {
        const float x = hx + 6, y = hy - 12;
        FlatRing(c, Union(Union(Rect(x, y, x + 3, y + 1), Rect(x + 2, y, x + 3, y + 3)),
                          Union(Rect(x + 1, y + 2, x + 2, y + 4), Rect(x + 1, y + 5, x + 2, y + 6))),
                 0xffffff);
    }
    (void)ring;
    c.rot = savedRot;
}

void LimbEnd(float x0, float y0, float deg, float len, float& x1, float& y1) {
    // deg 0 points straight down (y grows downward), and positive angles swing the end toward -x;
    // deg 90 puts it at (x0 - len, y0).
    x1 = x0 - std::sin(Rad(deg)) * len;
    y1 = y0 + std::cos(Rad(deg)) * len;
}

// Fixed anchors (centre x 18, ground 29) are moved by the pose. Each step reads the one before, so
// the order matters: hips from ground, feet from hips, body from hips, head and shoulders from
// body, hands from shoulders.
Rig MakeRig(const Pose& p, const Build& b) {
    Rig r{};
    r.cx = 18 + p.dx;
    r.ground = 29 + p.dy;
    const float sq = p.squash;
    // Positive squash lowers the hips by 0.8 units per unit; negative squash does not raise them.
    r.hipFY = r.hipBY = r.ground - b.legLen + std::max(0.0f, sq) * 0.8f;
    r.hipFX = r.cx - b.hipGap * 0.5f;
    r.hipBX = r.cx + b.hipGap * 0.5f + 0.5f;
    LimbEnd(r.hipFX, r.hipFY, p.legF, b.legLen, r.footFX, r.footFY);
    LimbEnd(r.hipBX, r.hipBY, p.legB, b.legLen, r.footBX, r.footBY);
    // Squash 1 makes the body 8% shorter and 6% wider; negative squash stretches it taller and
    // narrower.
    const float bry = b.bodyRY * (1 - sq * 0.08f);
    const float brx = b.bodyRX * (1 + sq * 0.06f);
    r.bodyX = r.cx;
    // The body's bottom sits 1.5 units below the hip line, so the body overlaps the hips.
    r.bodyY = r.hipFY - bry + 1.5f;
    r.bodyRX = brx;
    r.bodyRY = bry;
    r.headR = b.headR;
    r.headX = r.cx - 0.5f - p.tilt;
    r.headY = r.bodyY - bry - b.headR + 2.5f - b.neck + sq * 0.3f;
    // The shoulders are offset unevenly: the front one sits 0.35 body radii left of centre and the
    // back one 0.55 right.
    r.shFX = r.cx - brx * 0.35f;
    r.shBX = r.cx + brx * 0.55f;
    r.shFY = r.shBY = r.bodyY - bry + b.shoulderDrop + 1;
    LimbEnd(r.shFX, r.shFY, p.armF, b.armLen, r.handFX, r.handFY);
    LimbEnd(r.shBX, r.shBY, p.armB, b.armLen, r.handBX, r.handBY);
    return r;
}

// Zero entries are empty and skipped. Only the colour bits are drawn, and colour 0, which
// OutlineAll's extra bit keeps, becomes kInk because pure black is transparent in masked pictures.
void Blit(Image& img, int x, int y, const Canvas& c) {
    for (int j = 0; j < c.h; ++j)
        for (int i = 0; i < c.w; ++i) {
            const uint32_t v = c.px[j * c.w + i];
            if (!v) continue;
            uint32_t col = v & 0xFFFFFF;
            if (col == 0) col = kInk;
            img.set(x + i, y + j, col);
        }
}

}  // namespace art::kit
