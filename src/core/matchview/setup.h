// Setting a match up: the fixed HUD on the stage picture and the starting state of a match.
// ComposeMatchHud and ResetMatch themselves are declared with the other scene routines in
// scenes.h.
#pragma once
#include <cstdint>

#include "world.h"

namespace quarvel {

// Frames of a match: 400 per Level step below VeryHard plus 200 per row between the average
// starting depth and 27, in 16 bits.
uint16_t MatchTimeFor(int level, int depth0, int depth1);

}  // namespace quarvel
