// The CPU opponent: plans a pipe path for its own character and plays it through the cursor,
// one pad value per reacting frame (CpuThink is declared with the match rules in match.h).
// The step routines work on player w.shell.CurPlayer and are exposed for the tests.
#pragma once
#include "world.h"

namespace quarvel {

void CpuFirstMove(World& w);
void CpuBuildMap(World& w);
void CpuChooseStart(World& w);
void CpuComboCheck(World& w);
void CpuWantedPieces(World& w);
void CpuFindPiece(World& w);
void CpuGoToPlan(World& w);
void CpuDragOut(World& w);
void CpuDragBack(World& w);
void CpuSimulate(World& w);
void CpuGoToSwapA(World& w);
void CpuGoToSwapB(World& w);

// Recounts CpuLinkedCount and CpuDeepGap of player k.
void CpuCountField(World& w, int k);

}  // namespace quarvel
