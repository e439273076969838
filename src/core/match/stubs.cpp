// Match routines not written yet: the special moves and the CPU opponent. Until the moves
// exist a special move ends on its first frame (every move ends with the character at rest),
// so a match never stalls with the opponent watching; a CPU player never presses anything.
#include "match/match.h"

namespace quarvel {

void CharaSpecial(World& w) {
    const int p = w.shell.CurPlayer & 1;
    w.match.DiggerAct[p] = ActRest;
    w.match.DiggerTimer[p] = 0;
}

}  // namespace quarvel
