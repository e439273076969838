// The opening and the ending; OpeningFrame and EndingFrame are declared with the scene routines.
#pragma once
#include "world_fwd.h"

namespace quarvel {

// The ending's falling petals, kept in the sparkle pool: one step for all fifty records (the
// ones alive fall and sway, a free one now and then starts at the top).
void PetalsFrame(World& w);

}  // namespace quarvel
