// The kit's shaded shapes in double-precision pixel coordinates: ovals in three tones lit from
// the upper left, triangles, thick strokes, rounded panels, and sprites outlined on their own.
// Still crisp: a pixel is in or out by its centre.
#pragma once
#include <cstdint>

#include "kit_pixels.h"

namespace art::kit {

// An ellipse inside (x, y, w, h) in three tones: highlight up-left, base, shade down-right.
void ShadedOval(Image& img, double x, double y, double w, double h, uint32_t base, int hiPct = 135, int loPct = 72);
void FlatOval(Image& img, double x, double y, double w, double h, uint32_t c);
// Filled triangle (crisp).
void FillTri(Image& img, double x0, double y0, double x1, double y1, double x2, double y2, uint32_t c);
// Thick line made of discs of radius r.
void ThickLine(Image& img, double x0, double y0, double x1, double y1, double r, uint32_t c);
// Rounded rectangle, crisp corners of radius r.
void RoundRect(Image& img, int x, int y, int w, int h, int r, uint32_t c);
// A dark rounded panel with a coloured rim and a light top-left edge.
void Panel(Image& img, int x, int y, int w, int h, uint32_t face, uint32_t rim);
// An outlined shaded oval: each body part carries its own ink line over the parts behind.
void InkOval(Image& img, double x, double y, double w, double h, uint32_t c, int hi = 135, int lo = 72);
// A limb from (x0, y0) to (x1, y1): ink line, colour, and a highlight along its upper left.
void InkLimb(Image& img, double x0, double y0, double x1, double y1, double r, uint32_t c);
// Outline everything non-black in a region with near-black (the sprite's edge).
void Outline(Image& img, int x, int y, int w, int h);

// Draws fn into a scratch black image of the region's size, outlines it, then pastes the
// non-black pixels over img at (x, y). Keeps outlines off whatever lies behind.
template <typename Fn>
void Sprite(Image& img, int x, int y, int w, int h, Fn fn) {
    Image tmp(w, h, 0);
    fn(tmp);
    AddOutline(tmp, 0, 0, w, h, kInk, false);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (uint32_t c = tmp.get(xx, yy)) img.set(x + xx, y + yy, c);
}

}  // namespace art::kit
