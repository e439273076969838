// Getting the back buffer onto the window: shake, the wait message, the pause overlay and the
// three window sizes.
#pragma once
#include "world.h"

namespace quarvel {

void PresentFrame(World& w);    // frame tick step 7
void ShowPleaseWait(World& w);  // wait message, presented at once
void DrawPauseOverlay(World& w);

void menuscreensmall(World& w);
void menuscreennormal(World& w);
void menuscreenlarge(World& w);
// Any change of the window size, including maximizing: clears the three size marks.
void formresize(World& w);

}  // namespace quarvel
