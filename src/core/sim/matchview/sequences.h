// The sequences around a match: PreMatchFrame (scene 9) and PostMatchFrame (scene 10) are
// declared with the scene routines.
#pragma once
#include <cstdint>

#include "world_fwd.h"

namespace quarvel {

// What the winner of a 1P match earns on top of the runs, as the post-match panel shows it.
struct PostMatchBonus {
    int32_t time = 0;   // 10 a frame of the time left
    int32_t cells = 0;  // 100 an empty cell in the bottom three rows of the winner's field
    int32_t depth = 0;  // 1000 a row dug deeper than the loser
    int32_t total = 0;  // the winner's score with all three
};
PostMatchBonus BonusOf(const World& w);

// Fills FlyingBlocks from every non-empty cell of both fields (Field is left alone).
void ThrowFieldBlocks(World& w);

}  // namespace quarvel
