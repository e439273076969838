// The sequences around a match: PreMatchFrame (scene 9) and PostMatchFrame (scene 10) are
// declared with the scene routines; this is the one helper they share with nobody else.
#pragma once
#include "world.h"

namespace quarvel {

// Fills FlyingBlocks from every non-empty cell of both fields (Field is left alone).
void ThrowFieldBlocks(World& w);

}  // namespace quarvel
