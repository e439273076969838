// Flying things of the match: the attack shot, the hardening shots and thrown blocks. Launched
// by the match rules, flown and delivered by the match drawing.
#pragma once
#include <array>
#include <cstdint>

namespace quarvel {

struct ShotsState {
    int32_t Reserved = 0;
};

}  // namespace quarvel
