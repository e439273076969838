// The opening and the ending; OpeningFrame and EndingFrame are declared with the scene routines.
#pragma once
#include "world.h"

namespace quarvel {

// The ending's falling petals, kept in the sparkle pool: one step for all fifty records.
void DrawPetals(World& w);

}  // namespace quarvel
