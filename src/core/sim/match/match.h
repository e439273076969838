// The match rules: one frame of a match, the field mechanics, the cursor and the character.
// Per-player routines take the player p (0 left, 1 right); its opponent is 1 - p.
#pragma once
#include "world_fwd.h"

namespace quarvel {

// Field mechanics.
void GravityStep(World& w, int p);  // one row of falling for every floating block
void LinkPipes(World& w, int p);    // recompute which pipes are linked
void RisePhase(World& w, int p);    // phase 0; also used by the pre-match sequence
void SettlePhase(World& w, int p);  // phase 1
void LaunchDrops(World& w, int p);  // pending attack units 1..5 become hardening shots
void TimeUpBlast(World& w);         // both players

// Cursor and swap.
void CursorStep(World& w, int p);
void MouseSteer(World& w, int p);

// The character.
void CharaAction(World& w, int p);
void CharaRest(World& w, int p);
void CharaFallStep(World& w, int p);
void CharaStepStart(World& w, int p);
void CharaStepMove(World& w, int p);
void CharaRunEnd(World& w, int p);
void RunPayout(World& w, int p);
void CharaPause(World& w, int p);
void CharaStunned(World& w, int p);
void CharaKnocked(World& w, int p);
void CharaWatch(World& w, int p);
void PracticeLogStep(World& w, int p);  // at each arrival, before the piece is eaten

// Special moves and the CPU opponent.
void CharaSpecial(World& w, int p);
void CpuThink(World& w, int p);

}  // namespace quarvel
