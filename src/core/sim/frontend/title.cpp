// The boot logo and the title screen with its two hidden commands and the demo start.
#include <algorithm>

#include "scenes.h"
#include "shell/panel.h"
#include "world.h"

namespace quarvel {

namespace {

constexpr uint16_t kDemoIdleFrames = 300;  // the demo starts on the title's 302nd frame

constexpr std::array<uint8_t, 4> kUnlockKeys = {PadUp, PadDown, PadLeft, PadRight};
constexpr std::array<uint8_t, 4> kLockKeys = {PadRight, PadLeft, PadDown, PadUp};

}  // namespace

void BootLogoFrame(World& w) {
    if (w.painter) w.painter->BootLogo(w);
    w.shell.Scene = SceneOpeningSetUp;
}

void TitleFrame(World& w) {
    ShellState& s = w.shell;
    MatchState& m = w.match;

    if (w.painter) w.painter->Title(w);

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
            w.sound.SeRequest[0] = SeBonus;
        }
        if (lock) {
            ResetAllOptions(w);
            w.sound.SeRequest[0] = SeSetback;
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
