// Match routines not written yet: they do nothing.
#include "scenes.h"

namespace quarvel {

void MatchFrame(World&) {}

}  // namespace quarvel
