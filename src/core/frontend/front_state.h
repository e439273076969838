// State of the scenes outside the match.
#pragma once
#include <array>
#include <cstdint>

namespace quarvel {

struct FrontEndState {
    // The title screen's key memory and the 1P story's met-opponent flags are the same eight
    // bytes: the title clears them, and "1P Mode" clears them again.
    std::array<uint8_t, 8> TitleKeys{};
};

}  // namespace quarvel
