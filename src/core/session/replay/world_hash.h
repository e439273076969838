// The hash and the byte form of a running game (replay/state.h), for code that holds a game but
// does not see its state, and so is not rebuilt when the state changes.
#pragma once
#include <cstdint>
#include <vector>

#include "world_fwd.h"

namespace quarvel {

// The state hash of the game as it stands (SimHash of its snapshot).
uint64_t SimHash(const World& w);
// The game's simulation in the portable byte form of replay files (SerializeSim of its snapshot).
void SerializeSim(const World& w, std::vector<uint8_t>& out);

}  // namespace quarvel
