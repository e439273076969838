// Shared pieces of the eight stage backgrounds (stage_*.cpp).
//
// A stage picture is 320x224 and opaque. Its frame regions (top bar, side borders, centre
// column, bottom bar) become the match HUD; its two windows are the scenery behind a field:
// the surface window (16,28,120,180) and the deep window (184,28,120,180). The match screen
// scrolls from the surface window into the deep window as a player digs, so the two windows
// are one tall 120x360 strip: strip rows 0..179 go to the surface window, rows 180..359 to
// the deep window, and the bottom of the first joins the top of the second seamlessly.
#pragma once
#include "kit.h"

namespace art::stage {

constexpr int kStripW = 120;
constexpr int kStripH = 360;

enum class Pattern { Planks, Bricks, Plates, Marble };

struct FrameStyle {
    uint32_t base;     // frame material
    uint32_t trim;     // accents: slot rims, ruler, plaque
    Pattern pattern;
    const char* name;  // stage name shown in the bottom bar
    int number;        // stage number shown (1..8)
};

// Draws the frame regions of the stage picture and the HUD slots in the top bar.
void DrawFrame(Image& img, const FrameStyle& style);
// Puts the 120x360 scenery strip into the two windows.
void PlaceStrip(Image& img, const Image& strip);

// ---- scenery helpers (all work on any image, usually the strip) -------------------------

// Fixed-seed generator: the same scenery on every build.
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

// 4x4 ordered-dither threshold 0..15 at (x, y).
int Bayer(int x, int y);
// Vertical gradient in `steps` flat bands, with dithered band edges (16-bit look).
void Gradient(Image& img, int x, int y, int w, int h, uint32_t top, uint32_t bottom, int steps);
// Fill below a wavy horizon: y(x) = base + sum of sines; row y(x) gets `rim`, below `body`.
void Hill(Image& img, int y0, double amp, double freq, double phase, uint32_t body, uint32_t rim, int yEnd);
// Puffy cloud with a light top and a shaded base, centred at (cx, cy), about w wide.
void Cloud(Image& img, int cx, int cy, int w, uint32_t light, uint32_t shade);
// Earth band between y0 and y1 with scattered pebbles and speckles.
void Soil(Image& img, int y0, int y1, uint32_t base, uint32_t speck, uint32_t pebble, Rng& rng, int pebbles);
// A pebble / stone with outline and highlight.
void Stone(Image& img, int x, int y, int w, int h, uint32_t c);
// A wavy layer boundary: from the curve down to yEnd filled with c.
void Layer(Image& img, int y0, double amp, double freq, double phase, uint32_t c, int yEnd);
// A root or vine: a wiggly line of thickness 2 going down from (x, y) for len pixels.
void Root(Image& img, int x, int y, int len, uint32_t c, uint32_t dark, Rng& rng);
// A glowing crystal point: a tall diamond with light left face and dark right face.
void Crystal(Image& img, int x, int yBase, int w, int h, uint32_t c);

}  // namespace art::stage
