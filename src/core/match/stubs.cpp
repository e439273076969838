// Match routines not written yet: the special moves and the CPU opponent. They do nothing, so
// a special move lasts until something else changes the action, and a CPU player never presses.
#include "match/match.h"

namespace quarvel {

void CharaSpecial(World&) {}
void CpuThink(World&) {}

}  // namespace quarvel
