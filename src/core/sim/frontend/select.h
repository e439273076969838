// What the selects show that is not a value of the state itself.
#pragma once
#include <cstdint>

#include "frontend/front_state.h"
#include "world_fwd.h"

namespace quarvel {

// The character under player p's select cursor (the hidden slot, or a slot of the panel).
uint8_t SelectedChara(const FrontEndState& f, int p);
// The mode-select item lit: the cursor, or the first item for a value out of range.
int ModeSelectCursor(const World& w);

}  // namespace quarvel
