// The pieces of the match screen that show the fields, the frame and the HUD values, and the
// whole-screen effects (ring, warp stars, thrown blocks, time-up sign). DrawMatchScreen itself
// is declared with the scene routines. Each per-player piece draws for w.shell.CurPlayer.
#pragma once
#include "world.h"

namespace quarvel {

void DrawField(World& w);
void DrawPracticePanel(World& w);
void DrawGauge(World& w);
void DrawScore(World& w);
void DrawCursor(World& w);
void DrawCellEffects(World& w);  // also counts the flashes down, on even frames
void DrawCellMarks(World& w);
void DrawGoalLine(World& w);
void DrawHitCount(World& w);     // run length and popup message (counts the popup down)

// Whole screen.
void DrawWarpStars(World& w);
void DrawFlyingBlocks(World& w);
void DrawTimeUp(World& w);
void DrawRing(World& w);

// A ring from the centre of the screen.
void StartRing(World& w);

}  // namespace quarvel
