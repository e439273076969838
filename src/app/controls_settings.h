// The players' control choices kept between runs: the key map, which pad plays on which side,
// and full screen. Kept in the player settings (~/.config/quarvel2/); a missing or damaged value
// gives its default.
#pragma once
#include <array>
#include <string>

#include "keymap.h"

namespace quarvel::app {

struct ControlsSettings {
    KeyMap keys = KeyMap::Defaults();
    std::array<std::string, 2> pad_guids;  // the pad remembered on each side; empty: none
    bool fullscreen = false;

    bool operator==(const ControlsSettings&) const = default;
};

ControlsSettings LoadControlsSettings();
void SaveControlsSettings(const ControlsSettings& s);

}  // namespace quarvel::app
