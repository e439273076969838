// Opening and ending not written yet: they do nothing.
#include "scenes.h"

namespace quarvel {

void OpeningFrame(World&) {}
void EndingFrame(World&) {}

}  // namespace quarvel
