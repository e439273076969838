#include "shell/present.h"
#include "world.h"


namespace quarvel {

void PresentFrame(World& w) {
    int dx = 0, dy = 0;
    if (w.screen.ShakeFrames > 0) {
        --w.screen.ShakeFrames;
        // Window pixels, not logical ones, so the shake looks the same at every size.
        dy = RandInt(w, 9) - 4;
        dx = RandInt(w, 9) - 4;
    }
    w.out.present = true;
    w.out.shake_x = int8_t(dx);
    w.out.shake_y = int8_t(dy);
}

void ShowPleaseWait(World& w) {
    if (w.painter) w.painter->PleaseWait(w);
}

void DrawPauseOverlay(World& w) {
    if (w.painter) w.painter->PauseOverlay(w);
}

namespace {

void SetSize(World& w, int cw, int ch, bool small, bool normal, bool large) {
    // The host resizes the window when it carries this out; a size the game chose itself does
    // not count as a resize (formresize), so the chosen item stays marked.
    w.out.client_w = int16_t(cw);
    w.out.client_h = int16_t(ch);
    w.shell.menu.SmallChecked = small;
    w.shell.menu.NormalChecked = normal;
    w.shell.menu.LargeChecked = large;
    w.out.widgets = true;
}

}  // namespace

void menuscreensmall(World& w) { SetSize(w, 320, 224, true, false, false); }
void menuscreennormal(World& w) { SetSize(w, 640, 448, false, true, false); }
void menuscreenlarge(World& w) { SetSize(w, 960, 672, false, false, true); }

void formresize(World& w) {
    w.shell.menu.SmallChecked = false;
    w.shell.menu.NormalChecked = false;
    w.shell.menu.LargeChecked = false;
    w.out.widgets = true;
}

}  // namespace quarvel
