// The CPU opponent's private state.
#pragma once
#include <array>
#include <cstdint>

namespace quarvel {

struct CpuState {
    std::array<uint8_t, 2> CpuMode{};  // 0: choose a new plan
    std::array<uint8_t, 2> CpuStep{};
};

}  // namespace quarvel
