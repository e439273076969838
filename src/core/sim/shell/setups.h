// Scene set-ups and their pictures. A set-up writes down in the world what it prepares and from
// which values (ShownState::Boxes); the view prepares its scratch pictures from that record, at
// the set-up when the game is drawn, or later, when a view catches up with ticks it did not draw.
#pragma once
#include <cstdint>

#include "shell/shown_state.h"
#include "world_fwd.h"

namespace quarvel {

// The scratch pictures (bit i: imgbox i) a set-up of this kind prepares.
uint16_t BoxesOf(SetUp kind);

// The record a set-up of this kind makes from the game as it stands (its serial left 0).
SetUpRecord SetUpRecordFor(const World& w, SetUp kind);

// A set-up: its record goes to each scratch picture it prepares, and a drawn game prepares the
// pictures now.
void PrepareScene(World& w, SetUp kind);

}  // namespace quarvel
