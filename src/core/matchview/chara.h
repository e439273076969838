// The actors of the match screen: characters and special-move sprites, the depth markers with
// their pending-attack signs, and the two kinds of shots. The shot routines also deliver the
// shots when they arrive, so part of the attack rules lives here.
#pragma once
#include "world.h"

namespace quarvel {

// Sheet cell SceneWorkC of player p's character sheet, masked, at (SceneWorkA, SceneWorkB).
void DrawSprite(World& w, int p);
void DrawCharacter(World& w, int p);  // animates the character at rest
void DrawSpecialSprites(World& w, int p);
void DrawDepthMarkers(World& w);    // both players
void DrawAttackShot(World& w);      // both players; delivers arriving attacks
void DrawHardenShots(World& w);     // both players; hardens the target blocks

// Attack units one side can have waiting at most.
inline constexpr int kPendingAttackMax = 162;

}  // namespace quarvel
