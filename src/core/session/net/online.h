// A set played through the online server: the state it starts from and when it is over. The server
// makes the start state (from a random seed of its own and the players' choices) and simulates the
// set as the referee; the players' games and the watchers' run the same state on the same pads, and
// all of them agree on the tick where the set ends.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "world_fwd.h"

namespace quarvel::net {

// A fresh game (default rules, no option unlocked, no records) in VS Mode, at the match set-up
// of the first match of a set between the two characters on the stage; mouse control off, since
// the mouse does not travel. What the character and stage selects would have set is set here:
// each player chose a character in the lobby, and the server drew the stage.
void MakeSetStart(uint64_t seed, std::array<uint8_t, 2> chara, uint8_t stage, std::vector<uint8_t>& out);

enum class Verdict : uint8_t { Playing, LeftWon, RightWon, NoWinner };

// The set is over once the game leaves the match, at the end of the post-match of the match that
// decided it (as a replay of a VS set ends); the side with more matches won it.
Verdict VerdictOf(const World& w);

}  // namespace quarvel::net
