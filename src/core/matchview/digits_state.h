// Digit splitting and the sparkle pool.
#pragma once
#include <array>
#include <cstdint>

namespace quarvel {

struct DigitsState {
    int32_t Reserved = 0;
};

}  // namespace quarvel
