// The rule panel's behaviour over its plain-data model.
#pragma once
#include "world.h"

namespace quarvel {

// Frame tick: the five value captions, while the panel is shown.
void RefreshPanelCaptions(World& w);
void Button1Click(World& w);  // "OK"

}  // namespace quarvel
