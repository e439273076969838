// The match rules: one frame of a match, the field mechanics, the cursor and the character.
// Every routine works on the player in w.shell.CurPlayer unless it says otherwise.
#pragma once
#include "world.h"

namespace quarvel {

// MatchFrame with or without drawing the match screen; without is for measuring the rules
// alone (the drawing also draws random numbers, so the two do not play the same game).
void MatchFrameSteps(World& w, bool draw);

// Field mechanics.
void GravityStep(World& w);   // one row of falling for every floating block
void LinkPipes(World& w);     // recompute which pipes are linked
void RisePhase(World& w);     // phase 0; also used by the pre-match sequence
void SettlePhase(World& w);   // phase 1
void LaunchDrops(World& w);   // pending attack units 1..5 become hardening shots
void TimeUpBlast(World& w);   // both players

// Cursor and swap.
void CursorStep(World& w);
void MouseSteer(World& w);

// The character.
void CharaAction(World& w);
void CharaRest(World& w);
void CharaFallStep(World& w);
void CharaStepStart(World& w);
void CharaStepMove(World& w);
void CharaRunEnd(World& w);
void RunPayout(World& w);
void CharaPause(World& w);
void CharaStunned(World& w);
void CharaKnocked(World& w);
void CharaWatch(World& w);
void PracticeLogStep(World& w);  // at each arrival, before the piece is eaten

// Special moves and the CPU opponent.
void CharaSpecial(World& w);
void CpuThink(World& w);

}  // namespace quarvel
