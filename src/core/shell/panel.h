// The rule panel's behaviour over its plain-data model.
#pragma once
#include "world.h"

namespace quarvel {

// Frame tick: the five value captions, while the panel is shown.
void RefreshPanelCaptions(World& w);
void Button1Click(World& w);  // "OK"

// Unlocking the extra options: one per character (finishing the story with it), all at once
// (the title's hidden command), or all back to their defaults and locked again.
void UnlockOption(World& w, int chara);
void UnlockAllOptions(World& w);
void ResetAllOptions(World& w);

}  // namespace quarvel
