#include "shell/present.h"

#include "assets/catalog.h"

namespace quarvel {

void PresentFrame(World& w) {
    if (w.screen.ShakeFrames > 0) {
        --w.screen.ShakeFrames;
        // Window pixels, not logical ones, so the shake looks the same at every size.
        const int dy = RandInt(w, 9) - 4;
        const int dx = RandInt(w, 9) - 4;
        w.window->Present(w.screen.imgall, dx, dy);
    } else {
        w.window->Present(w.screen.imgall, 0, 0);
    }
}

void ShowPleaseWait(World& w) {
    const Picture& pause = GetPicture(Pic::imgpause);
    MaskedDraw(w.screen.imgall, 76, 176, 168, 16, pause, 0, 0, pause, 0, 32);
    w.window->Present(w.screen.imgall, 0, 0);
}

void DrawPauseOverlay(World& w) {
    const Picture& pause = GetPicture(Pic::imgpause);
    MaskedDraw(w.screen.imgall, 120, 104, 80, 16, pause, 0, 16, pause, 0, 48);
}

namespace {

void SetSize(World& w, int cw, int ch, bool small, bool normal, bool large) {
    w.window->SetClientWidth(cw);
    w.window->SetClientHeight(ch);
    // The resize handler has cleared the marks by now; the chosen item is marked after it.
    w.shell.menu.SmallChecked = small;
    w.shell.menu.NormalChecked = normal;
    w.shell.menu.LargeChecked = large;
    w.window->SyncWidgets();
}

}  // namespace

void menuscreensmall(World& w) { SetSize(w, 320, 224, true, false, false); }
void menuscreennormal(World& w) { SetSize(w, 640, 448, false, true, false); }
void menuscreenlarge(World& w) { SetSize(w, 960, 672, false, false, true); }

void formresize(World& w) {
    w.shell.menu.SmallChecked = false;
    w.shell.menu.NormalChecked = false;
    w.shell.menu.LargeChecked = false;
    w.window->SyncWidgets();
}

}  // namespace quarvel
