// One frame of the match screen: besides the turns of the rules, the screen has actors of its
// own that move once a frame in the order the screen is composed: the warp stars, the
// satellites, the characters at rest, the special-move sprites, the cell flashes and popups, the
// thrown blocks, the sparkles, the shots (which deliver attacks and harden blocks when they
// land) and the ring. Each part below moves its actors and, in a drawn game, shows them at the
// moment the game has always drawn them; the order fixes the order of the random draws.
// MatchScreenFrame (all of it) is declared with the scene routines.
#pragma once
#include "world_fwd.h"

namespace quarvel {

void WarpStarsFrame(World& w);             // new stars are born, shown, spiral inwards
void DepthMarkersFrame(World& w);          // satellites circle the markers of waiting attacks
void CharacterFrame(World& w, int p);      // animates the character at rest, shows it
void SpecialSpritesFrame(World& w, int p); // special-move sprites; phew's afterimages follow
void FieldMarksFrame(World& w, int p);     // goal line, cursor, marks, flashes; the flashes count down
void CountDownCellEffects(World& w, int p);  // the cell flashes, at half the frame rate
void HitCountFrame(World& w, int p);       // run length and popup; the popup counts down
void CountDownPopup(World& w, int p);        // the popup message's frames
void FlyingBlocksFrame(World& w);          // thrown blocks fall off the screen
void HardenShotsFrame(World& w);           // both players; hardens the target blocks on landing
void AttackShotsFrame(World& w);           // both players; delivers arriving attacks
void RingFrame(World& w);                  // the ring grows until it leaves the screen
void TimeUpFrame(World& w);                // the time-up sign; it starts the ring

// A ring from the centre of the screen.
void StartRing(World& w);

// Attack units one side can have waiting at most.
inline constexpr int kPendingAttackMax = 162;

}  // namespace quarvel
