// The kit's pixel layer: colours, fixed-seed noise, crisp shapes and whole-region operations.
// Nothing here antialiases; every call clips to the image. Colours are 0x00RRGGBB like art::Image.
#pragma once
#include <cstdint>

#include "art.h"

namespace art::kit {

// Near-black for outlines and shadows: pure black 0x000000 is transparent in masked pictures.
constexpr uint32_t kInk = 0x141020;
constexpr uint32_t kWhite = 0xFFFFFF;

// ---- colours ---------------------------------------------------------------------------
// pct 100 = unchanged; below 100 darkens toward black, above 100 lightens toward white
// (200 = white). Never returns pure black for a non-black input.
uint32_t Shade(uint32_t c, int pct);
// Linear mix: t = 0 gives a, t = 256 gives b.
uint32_t Mix(uint32_t a, uint32_t b, int t);
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t((r & 255) << 16 | (g & 255) << 8 | (b & 255)); }

// ---- deterministic noise ------------------------------------------------------------------
// Same source, same bytes: every bit of "randomness" in a picture comes from these.
uint32_t Hash(int x, int y, uint32_t seed = 0);
double Hash01(int x, int y, uint32_t seed);  // Hash scaled to 0..1
// Smooth value noise 0..1 with the given cell size; wraps horizontally and vertically with
// the given periods (in cells) when they are above 0.
double ValueNoise(double x, double y, double cell, uint32_t seed, int wrapx = 0, int wrapy = 0);
// Several octaves of ValueNoise, each at half the cell size and half the weight.
double Fractal(double x, double y, double cell, uint32_t seed, int octaves = 3);
// Ordered 4x4 dither threshold 0..15 at (x, y), for crisp two-colour gradients.
int Bayer(int x, int y);

// A fixed-seed generator for scattering things: the same scenery on every build.
struct Rng {
    uint32_t v;
    explicit Rng(uint32_t seed) : v(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        v ^= v << 13;
        v ^= v >> 17;
        v ^= v << 5;
        return v;
    }
    int Int(int n) { return n > 0 ? int(Next() % uint32_t(n)) : 0; }
};

// ---- shapes (all crisp, all clipped) ----------------------------------------------------
void Fill(Image& img, int x, int y, int w, int h, uint32_t c);
void Frame(Image& img, int x, int y, int w, int h, uint32_t c);  // 1-pixel rectangle outline
void Line(Image& img, int x0, int y0, int x1, int y1, uint32_t c);  // Bresenham, both ends drawn
// Ellipses inside the bounding box (x, y, w, h).
void FillOval(Image& img, int x, int y, int w, int h, uint32_t c);
void Oval(Image& img, int x, int y, int w, int h, uint32_t c);  // 1-pixel ring
void FillCircle(Image& img, int cx, int cy, int r, uint32_t c);
void Circle(Image& img, int cx, int cy, int r, uint32_t c);
// A raised panel: face colour, light top/left edge, dark bottom/right edge, kInk outline.
void Bevel(Image& img, int x, int y, int w, int h, uint32_t face);

// ---- regions ----------------------------------------------------------------------------
void Copy(Image& dst, int dx, int dy, const Image& src, int sx, int sy, int w, int h);
void MirrorX(Image& img, int x, int y, int w, int h);  // flip the region left-right in place
void MirrorY(Image& img, int x, int y, int w, int h);  // flip the region top-bottom in place
// Copy (sx, sy, w, h) to (dx, dy) flipped left-right (regions may be in the same image).
void CopyMirrorX(Image& img, int sx, int sy, int w, int h, int dx, int dy);
// The game's mask of a colour region: white where the colour is pure black, black elsewhere.
void MakeMask(Image& img, int sx, int sy, int w, int h, int dx, int dy);
// Replace every pure black pixel of the region by kInk, so that a sprite drawn with a black
// fill has no transparent holes. Use it on the sprite's own rectangle, then clear its outside.
void NoHoles(Image& img, int x, int y, int w, int h, uint32_t ink = kInk);
// Close pinholes: enclosed pure-black gaps of one or two pixels inside the region (not touching
// its border) get colour c. Lettering and sprites drawn piece by piece can leave such gaps.
void ClosePinholes(Image& img, int x, int y, int w, int h, uint32_t c = kInk);
// Give everything non-black inside the region a 1-pixel outline of colour c on its black
// surroundings (4-neighbours; with diagonals = true also the 8-neighbours).
void AddOutline(Image& img, int x, int y, int w, int h, uint32_t c = kInk, bool diagonals = false);

}  // namespace art::kit
