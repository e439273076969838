// Match set-up routines not written yet: they do nothing.
#include "scenes.h"

namespace quarvel {

void ComposeMatchHud(World&) {}
void ResetMatch(World&) {}

}  // namespace quarvel
