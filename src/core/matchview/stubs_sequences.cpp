// Match sequences not written yet: they do nothing.
#include "scenes.h"

namespace quarvel {

void DrawMatchScreen(World&) {}
void PreMatchFrame(World&) {}
void PostMatchFrame(World&) {}

}  // namespace quarvel
