// The CPU opponent: plans a pipe path for its own character and plays it through the cursor,
// one pad value per reacting frame (CpuThink is declared with the match rules in match.h).
// The step routines plan for player p and are exposed for the tests.
#pragma once
#include "world_fwd.h"

namespace quarvel {

void CpuFirstMove(World& w, int p);
void CpuBuildMap(World& w, int p);
void CpuChooseStart(World& w, int p);
void CpuComboCheck(World& w, int p);
void CpuWantedPieces(World& w, int p);
void CpuFindPiece(World& w, int p);
void CpuGoToPlan(World& w, int p);
void CpuDragOut(World& w, int p);
void CpuDragBack(World& w, int p);
void CpuSimulate(World& w, int p);
void CpuGoToSwapA(World& w, int p);
void CpuGoToSwapB(World& w, int p);

// Recounts CpuLinkedCount and CpuDeepGap of player k.
void CpuCountField(World& w, int k);

}  // namespace quarvel
