// Small fields for the match tests: a few lines of codes build a player's field.
#pragma once
#include "../common/field_fixture.h"
#include "world.h"

namespace quarvel::test {

// A fresh match of the given mode (see NewMatchWorld).
inline std::unique_ptr<World> NewMatch(uint8_t mode = ModeVs, uint64_t seed = 1) { return NewMatchWorld(mode, seed); }

}  // namespace quarvel::test
