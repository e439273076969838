// Animation records that only the match drawing and the match sequences use (shots, sparkles,
// flying blocks, popup counters). Filled in by the match presentation.
#pragma once
#include <array>
#include <cstdint>

namespace quarvel {

struct MatchViewState {
    int32_t Reserved = 0;
};

}  // namespace quarvel
