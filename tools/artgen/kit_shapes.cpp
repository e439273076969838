// The kit's shaded shapes: see kit_shapes.h.
#include "kit_shapes.h"

#include <algorithm>
#include <cmath>

namespace art::kit {

// An ellipse inside (x, y, w, h) in three tones: highlight up-left, base, shade down-right.
void ShadedOval(Image& img, double x, double y, double w, double h, uint32_t base, int hiPct, int loPct) {
    const double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    // Empty or negative sizes draw nothing and never divide by a zero radius.
    if (rx <= 0 || ry <= 0) return;
    // Floor and ceil widen the scan to every pixel that the fractional box touches; each pixel is
    // kept only if its centre lies inside.
    for (int py = int(std::floor(y)); py < int(std::ceil(y + h)); ++py)
        for (int px = int(std::floor(x)); px < int(std::ceil(x + w)); ++px) {
            // Offsets are normalised so that the ellipse becomes the unit circle.
            const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
            const double r2 = dx * dx + dy * dy;
            if (r2 > 1.0) continue;
            uint32_t c = base;
            const double lx = dx + 0.38, ly = dy + 0.42;
            // The highlight is a disc of radius 0.4 (0.16 is its square) around (-0.38, -0.42) in
            // unit space, toward the upper left.
            if (lx * lx + ly * ly < 0.16) c = Shade(base, hiPct);
            else if (dx + dy > 0.55 && r2 > 0.35) c = Shade(base, loPct);
            img.set(px, py, c);
        }
}

void FlatOval(Image& img, double x, double y, double w, double h, uint32_t c) {
    const double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    if (rx <= 0 || ry <= 0) return;
    for (int py = int(std::floor(y)); py < int(std::ceil(y + h)); ++py)
        for (int px = int(std::floor(x)); px < int(std::ceil(x + w)); ++px) {
            const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
            // Centres that fall exactly on the boundary count as inside.
            if (dx * dx + dy * dy <= 1.0) img.set(px, py, c);
        }
}

// Filled triangle (crisp).
void FillTri(Image& img, double x0, double y0, double x1, double y1, double x2, double y2, uint32_t c) {
    // The box is widened outward and its maximum bounds are inclusive, so every pixel the triangle
    // touches is tested.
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
            // Accepting either all non-negative or all non-positive edge values fills the triangle
            // whatever its winding; centres exactly on an edge are filled.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) img.set(px, py, c);
        }
}

// Thick line made of discs.
void ThickLine(Image& img, double x0, double y0, double x1, double y1, double r, uint32_t c) {
    // Two steps per pixel of length place disc centres at most half a pixel apart: length 5 gives
    // 10 steps and 11 discs, both ends included. A zero-length line still draws one disc.
    const int steps = std::max(1, int(std::hypot(x1 - x0, y1 - y0) * 2));
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        FlatOval(img, x0 + (x1 - x0) * t - r, y0 + (y1 - y0) * t - r, 2 * r, 2 * r, c);
    }
}

// Rounded rectangle, crisp corners of radius r.
void RoundRect(Image& img, int x, int y, int w, int h, int r, uint32_t c) {
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            // dx and dy are the pixel's distance into a corner zone, 0 along the straight edges;
            // the right and bottom edges mirror the left and top, so xx = w - 1 gives r.
            const int dx = xx < r ? r - xx : (xx >= w - r ? xx - (w - r - 1) : 0);
            const int dy = yy < r ? r - yy : (yy >= h - r ? yy - (h - r - 1) : 0);
            // The extra r / 2 makes corners a little fuller: with r = 3 the corner pixel (dx = dy
            // = 3) is cut, but dx = 1, dy = 3 (sum 10) stays.
            if (dx * dx + dy * dy <= r * r + r / 2) img.set(x + xx, y + yy, c);
        }
}

// A dark rounded panel with a coloured rim and a light top-left edge.
void Panel(Image& img, int x, int y, int w, int h, uint32_t face, uint32_t rim) {
    // Each inset rectangle overdraws the previous one, leaving rings of ink, rim and darkened rim,
    // each 1 pixel wide, around the face.
    RoundRect(img, x, y, w, h, 3, kInk);
    RoundRect(img, x + 1, y + 1, w - 2, h - 2, 2, rim);
    RoundRect(img, x + 2, y + 2, w - 4, h - 4, 2, Shade(rim, 60));
    RoundRect(img, x + 3, y + 3, w - 6, h - 6, 1, face);
    // The light streak is drawn last, over the rim's top row, starting 3 pixels in.
    Fill(img, x + 3, y + 1, w - 8, 1, Shade(rim, 150));
}

// An outlined shaded oval: each body part carries its own ink line over the parts behind.
void InkOval(Image& img, double x, double y, double w, double h, uint32_t c, int hi, int lo) {
    // Ink goes first, one pixel larger on every side, so the shaded oval leaves a 1-pixel ink
    // ring.
    FlatOval(img, x - 1, y - 1, w + 2, h + 2, kInk);
    ShadedOval(img, x, y, w, h, c, hi, lo);
}
void InkLimb(Image& img, double x0, double y0, double x1, double y1, double r, uint32_t c) {
    // The ink stroke is one pixel thicker and goes first; the colour stroke then covers all but
    // its edge.
    ThickLine(img, x0, y0, x1, y1, r + 1, kInk);
    ThickLine(img, x0, y0, x1, y1, r, c);
    // A thin lighter stroke of radius 0.35 r, shifted up-left by the same amount, runs along the
    // upper left of the limb.
    ThickLine(img, x0 - r * 0.35, y0 - r * 0.35, x1 - r * 0.35, y1 - r * 0.35, r * 0.35, Shade(c, 130));
}

// Outline everything non-black in a region with near-black (the sprite's edge).
void Outline(Image& img, int x, int y, int w, int h) { AddOutline(img, x, y, w, h, kInk, false); }

}  // namespace art::kit
