// The kit's scenery: gradients, hills, clouds, earth, stones, roots and crystals, for stage
// strips (stage_*.cpp) and front-end backdrops alike. Any image works; the strip helpers
// span the whole image width.
#pragma once
#include <cstdint>

#include "kit_pixels.h"

namespace art::kit {

// Vertical gradient in a few flat bands with a dithered seam between bands (0.9 of a band).
void BandGradient(Image& img, int x, int y, int w, int h, uint32_t top, uint32_t bottom, int bands = 6);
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

// A standing crystal with its foot at (x, y), h pixels tall (front-end icons).
void StandingCrystal(Image& img, int x, int y, int h, uint32_t c);
// The meadow surface: grass on top of brown earth, starting at a gently wavy row near base,
// over the columns x0..x0+w-1 down to row y1.
void Meadow(Image& img, int x0, int w, int y1, double base, uint32_t seed);

}  // namespace art::kit
