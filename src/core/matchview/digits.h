// Numbers on screen and the sparkle bursts.
#pragma once
#include "world.h"

namespace quarvel {

// Splits DigitValue into Digits[1] (ones) .. Digits[6] (hundred-thousands).
void SplitDigits(World& w);

// Whether position i (0 = most significant) of an n-digit number is drawn. With leading
// zeros suppressed, a digit is skipped while it is 0 (or negative), nothing has been drawn yet
// and it is not the last position; the other positions keep their places.
struct DigitRun {
    bool suppress_leading = false;
    bool drawn_any = false;
    bool Show(int digit, int i, int n) {
        if (suppress_leading && !drawn_any && digit <= 0 && i < n - 1) return false;
        drawn_any = true;
        return true;
    }
};

// Draws the n lowest digits of `value` at (x0, y), glyph d of a sheet at (mask_x0 + gw * d,
// mask_y) for the mask and (colour_x0 + gw * d, colour_y) for the colour, gw x gh each, most
// significant digit first. Without a mask sheet (mask == nullptr) the colour is copied opaque
// or ORed (opaque = false), as some displays do.
struct DigitSheet {
    const Picture* mask = nullptr;
    int mask_x0 = 0, mask_y = 0;
    const Picture* colour = nullptr;
    int colour_x0 = 0, colour_y = 0;
    int gw = 8, gh = 8;
    bool opaque = false;
};
void DrawNumber(World& w, Picture& dst, int32_t value, int n, int x0, int y, const DigitSheet& sheet,
                bool suppress_leading = false);

// A burst of five sparkles at (SceneWorkA, SceneWorkB) into the next group of the pool.
void SpawnSparkles(World& w);
// Draws, moves and retires the live sparkles onto imgall.
void DrawSparkles(World& w);
void ClearSparkles(World& w);

}  // namespace quarvel
