// Setting a match up: the starting state of a match (ResetMatch itself is declared with the
// other scene routines in scenes.h; its pictures are the view's, see view/prepare.h).
#pragma once
#include <cstdint>

#include "world_fwd.h"

namespace quarvel {

// Frames of a match: 400 per Level step below VeryHard plus 200 per row between the average
// starting depth and 27, in 16 bits.
uint16_t MatchTimeFor(int level, int depth0, int depth1);

}  // namespace quarvel
