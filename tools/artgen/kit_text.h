// The kit's lettering: a pixel font defined in code for small text, DejaVu Sans Bold through
// Cairo (without antialiasing) for big captions, both with gradient fills, outlines and shadows.
#pragma once
#include <cstdint>
#include <string_view>

#include "kit_pixels.h"

namespace art::kit {

// ---- text -------------------------------------------------------------------------------
struct TextStyle {
    uint32_t top = kWhite;       // fill colour of the top row of the lettering
    uint32_t bottom = kWhite;    // fill of the bottom row (== top for a solid fill)
    uint32_t outline = 0;        // 1-pixel outline colour, 0 = none
    uint32_t shadow = 0;         // drop shadow 1 pixel right and down (below the outline), 0 = none
    bool diagonals = true;       // outline also on the diagonal neighbours
    int thickness = 1;           // outline width in pixels (1 or 2)
};
inline TextStyle Solid(uint32_t c) { return TextStyle{c, c, 0, 0, true, 1}; }
inline TextStyle Outlined(uint32_t top, uint32_t bottom, uint32_t outline = kInk) {
    return TextStyle{top, bottom, outline, 0, true, 1};
}

// The built-in pixel font: 7 pixels high (cap height 7, lower-case descenders reach 2 more
// rows), proportional advance (glyph width + 1). Covers ASCII 32..126; other bytes draw '?'.
// (x, y) is the top-left of the cap box. Returns the advance width of the string (without the
// outline). '\n' starts a new line 9 pixels lower.
int Text(Image& img, int x, int y, std::string_view s, uint32_t colour);
int Text(Image& img, int x, int y, std::string_view s, const TextStyle& style);
int TextWidth(std::string_view s);
// Fixed-pitch digits: every character occupies 6 pixels (5 + gap), for counters and tables.
int TextMono(Image& img, int x, int y, std::string_view s, const TextStyle& style);
constexpr int kFontHeight = 7;

// Big caption in DejaVu Sans Bold, rendered without antialiasing. px is the font size in
// pixels (cap height is about 0.73 px). (x, y) is the top-left of the ink box: the first lit
// row lands on y and the leftmost lit column on x. Returns the ink width.
int Caption(Image& img, int x, int y, std::string_view s, double px, const TextStyle& style);
int CaptionWidth(std::string_view s, double px);
int CaptionHeight(std::string_view s, double px);
// Caption centred in the box (x, y, w, h), its size shrunk from maxPx until it fits inside
// the box together with its outline and shadow. Returns the size used.
double CaptionFit(Image& img, int x, int y, int w, int h, std::string_view s, double maxPx, const TextStyle& style);

// ---- ready-made layouts ---------------------------------------------------------------------
// A big outlined caption with a gradient and a drop shadow, centred on cx; y is its top.
int BigCaption(Image& img, int cx, int y, std::string_view s, double px, uint32_t top, uint32_t bottom,
               uint32_t outline = kInk);
// Small pixel-font label centred on cx.
void Label(Image& img, int cx, int y, std::string_view s, const TextStyle& st);
// Pixel-font text scaled by an integer factor (chunky lettering for 16-pixel rows), with the
// style's gradient and outline. Returns the scaled advance width.
int TextScaled(Image& img, int x, int y, std::string_view s, int scale, const TextStyle& st);
int TextScaledWidth(std::string_view s, int scale);

}  // namespace art::kit
