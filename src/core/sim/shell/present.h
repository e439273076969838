// Getting the back buffer onto the window: shake, the wait message, the pause overlay and the
// three window sizes.
#pragma once
#include "world_fwd.h"

namespace quarvel {

// Frame tick step 7: the frame is to be shown, shaken while ShakeFrames lasts.
void PresentFrame(World& w);
void ShowPleaseWait(World& w);  // the wait message over the last frame, shown with this tick's frame
void DrawPauseOverlay(World& w);

void menuscreensmall(World& w);
void menuscreennormal(World& w);
void menuscreenlarge(World& w);
// Any change of the window size that the game did not ask for (maximizing, restoring): clears
// the three size marks.
void formresize(World& w);

}  // namespace quarvel
