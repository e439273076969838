// Numbers on screen and the sparkle bursts.
#pragma once
#include <array>
#include <cstdint>

#include "world_fwd.h"

namespace quarvel {

// The six lowest digits of a value: [1] the ones .. [6] the hundred-thousands ([0] unused),
// truncating, so a negative value gives digits 0..-9.
std::array<int32_t, 7> DigitsOf(int32_t value);

// Splits DigitValue into Digits[1] (ones) .. Digits[6] (hundred-thousands).
void SplitDigits(World& w);
// The number a display puts on the screen: the game has always split every number it shows
// through DigitValue and Digits, and the state keeps the last one.
void ShowNumber(World& w, int32_t value);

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

// A burst of five sparkles at (x, y) into the next group of the pool. The game has always
// passed the place through SceneWorkA and SceneWorkB, and the state keeps it there.
void SpawnSparkles(World& w, int32_t x, int32_t y);
// One frame of the live sparkles: each shows in a colour of its own this frame, then moves, and
// retires off the screen.
void SparklesFrame(World& w);
void ClearSparkles(World& w);

}  // namespace quarvel
