// The back buffer, the scratch images the scene set-ups fill, and the screen shake.
#pragma once
#include <array>
#include <cstdint>

#include "platform/picture.h"

namespace quarvel {

inline constexpr int ScreenW = 320;
inline constexpr int ScreenH = 224;

struct ScreenState {
    Picture imgall{ScreenW, ScreenH};
    std::array<Picture, 10> imgbox{};
    uint8_t ShakeFrames = 0;
};

}  // namespace quarvel
