// The line under the picture that names the keys acting now: on the title, the select screens
// and in a match, from the players' current key map (never drawn into the game's picture).
#pragma once
#include <QString>

#include "keymap.h"
#include "world_fwd.h"

namespace quarvel::app {

// Empty where no key of the players acts (the opening's first frames, a set-up).
// pads: a gamepad is plugged in, so its buttons are named too.
QString KeyHintText(const World& w, const KeyMap& keys, bool pads);

}  // namespace quarvel::app
