// The frame every stage background shares (stage_*.cpp draw their scenery into the strip).
//
// A stage picture is 320x224 and opaque. Its frame regions (top bar, side borders, centre
// column, bottom bar) become the match HUD; its two windows are the scenery behind a field:
// the surface window (16,28,120,180) and the deep window (184,28,120,180). The match screen
// scrolls from the surface window into the deep window as a player digs, so the two windows
// are one tall 120x360 strip: strip rows 0..179 go to the surface window, rows 180..359 to
// the deep window, and the bottom of the first joins the top of the second seamlessly.
#pragma once
#include "kit_pixels.h"
#include "kit_text.h"

namespace art::kit {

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

}  // namespace art::kit
