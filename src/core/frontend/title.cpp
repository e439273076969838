// The boot logo and the title screen with its two hidden commands and the demo start.
#include <algorithm>

#include "frontend/front_draw.h"
#include "scenes.h"
#include "shell/panel.h"

namespace quarvel {

using namespace front;

namespace {

constexpr uint16_t kDemoIdleFrames = 300;  // the demo starts on the title's 302nd frame

constexpr std::array<uint8_t, 4> kUnlockKeys = {PadUp, PadDown, PadLeft, PadRight};
constexpr std::array<uint8_t, 4> kLockKeys = {PadRight, PadLeft, PadDown, PadUp};

// The title background with the logo over it; the opening ends on the same picture.
void DrawTitleLogo(World& w, int bg_y) {
    const Picture& op = Pc(Pic::imgopening);
    CopyRect(All(w), 0, 0, 320, 224, op, 0, bg_y);
    MaskedDraw(All(w), 240, 32, 64, 96, Box(w, 0), 256, 0, op, 256, 336);
    MaskedDraw(All(w), 32, 16, 256, 96, Box(w, 0), 0, 0, op, 0, 336);
}

}  // namespace

void BootLogoFrame(World& w) {
    FillBlack(All(w), 0, 0, 320, 224);
    CopyRect(All(w), 88, 96, 144, 32, Pc(Pic::imgvemo), 0, 0);
    w.shell.Scene = SceneOpeningSetUp;
}

void TitleFrame(World& w) {
    ShellState& s = w.shell;
    MatchState& m = w.match;
    const Picture& copyr = Pc(Pic::imgcopyr);

    DrawTitleLogo(w, 112);
    OrRect(All(w), 48, 184, 272, 32, copyr, 0, 32);
    if (s.SceneTimer % 12 < 6) MaskedDraw(All(w), 24, 152, 272, 16, copyr, 0, 0, copyr, 0, 16);

    // Hidden commands: the last four non-zero values of the left pad only.
    const uint8_t pad = w.input.Pad[0];
    if (pad != 0) {
        auto& keys = w.front.TitleKeys;
        std::copy(keys.begin() + 1, keys.begin() + 4, keys.begin());
        keys[3] = pad;
        const bool unlock = std::equal(kUnlockKeys.begin(), kUnlockKeys.end(), keys.begin());
        const bool lock = std::equal(kLockKeys.begin(), kLockKeys.end(), keys.begin());
        if (unlock) {
            UnlockAllOptions(w);
            w.sound.SeRequest[0] = 9;
        }
        if (lock) {
            ResetAllOptions(w);
            w.sound.SeRequest[0] = 10;
        }
    }

    if (s.SceneTimer <= kDemoIdleFrames) {
        ++s.SceneTimer;
    } else {
        // Left alone: a CPU-against-CPU demo on a random stage.
        EnterScene(s, SceneMatchSetUp);
        s.GameMode = ModeDemo;
        w.front.TitleKeys.fill(0);
        s.PlayerKind = {KindCpu, KindCpu};
        m.Score = {0, 0};
        m.Round = 1;
        m.Stage = uint8_t(RandInt(w, 8));
        m.MatchNo = 0;
        m.WinCount = {0, 0};
        m.Chara[0] = uint8_t(RandInt(w, 8));
        m.Chara[1] = uint8_t(RandInt(w, 8));
    }

    if ((w.input.Pad[0] | w.input.Pad[1]) & PadButton) {
        s.Scene = SceneModeSelectSetUp;
        w.front.TitleKeys.fill(0);
    }
}

}  // namespace quarvel
