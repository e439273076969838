// The pieces of the match screen that show the fields, the frame and the HUD values, and the
// whole-screen effects (ring, warp stars, thrown blocks, time-up sign). DrawMatchScreen itself
// is declared with the scene routines. Each per-player piece draws for player p.
#pragma once
#include "world.h"

namespace quarvel {

void DrawField(World& w, int p, Picture& all);
void DrawPracticePanel(World& w, int p);
void DrawGauge(World& w, int p);
void DrawScore(World& w, int p);
void DrawCursor(World& w, int p);
void DrawCellEffects(World& w, int p);  // also counts the flashes down, on even frames
void DrawCellMarks(World& w, int p);
void DrawGoalLine(World& w, int p);
void DrawHitCount(World& w, int p);  // run length and popup message (counts the popup down)

// Whole screen.
void DrawWarpStars(World& w);
void DrawFlyingBlocks(World& w);
void DrawTimeUp(World& w);
void DrawRing(World& w);

// A ring from the centre of the screen.
void StartRing(World& w);

}  // namespace quarvel
