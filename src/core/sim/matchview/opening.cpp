// The opening that leads to the title, and the story's ending, each a timeline keyed by a frame
// counter.
#include "matchview/opening.h"

#include "data/chara_anim.h"
#include "matchview/digits.h"
#include "scenes.h"
#include "shell/panel.h"
#include "world.h"

namespace quarvel {

namespace {

// The petal pool: the fifty sparkle records read as {X, Y, V, Offset, Frame}.
template <typename Fn>
void ForEachPetal(World& w, Fn&& fn) {
    for (auto& group : w.digits.Sparkles)
        for (SparkleRecord& r : group) fn(r.X, r.Y, r.DX, r.DY, r.Active);
}

}  // namespace

void OpeningFrame(World& w) {
    FrontEndState& f = w.front;
    // The opening set-up leaves CurPlayer at 0; the first frame restarts the clock and marks
    // itself done by setting it to 1.
    if (w.shell.CurPlayer == 0) {
        f.OpeningTimer = 0;
        w.shell.CurPlayer = 1;
    }
    const int t = f.OpeningTimer;
    // Frame 710: the crash throws its sparks.
    if (t == 710)
        for (OpeningSpark& sp : f.OpeningSparks) {
            sp.X = 152;
            sp.Y = 175;
            sp.DX = RandInt(w, 33) - 16;
            sp.DY = RandInt(w, 16) - 32;
            sp.Active = 1;
        }
    if (w.painter) w.painter->Opening(w);
    // The sparks fly and fall, each until it leaves the screen.
    if (t >= 711 && t <= 724)
        for (OpeningSpark& sp : f.OpeningSparks) {
            if (sp.Active != 1) continue;
            if (sp.X + sp.DX < 0 || sp.X + sp.DX > 320 || sp.Y + sp.DY < 0 || sp.Y + sp.DY > 224) {
                sp.Active = 0;
            } else {
                sp.X += sp.DX;
                sp.Y += sp.DY;
                if (sp.DY < 32) sp.DY += 4;
            }
        }
    if (t == 878) w.shell.Scene = SceneTitleSetUp;
    ++f.OpeningTimer;
    if (((w.input.Pad[0] | w.input.Pad[1]) & PadButton) || f.OpeningTimer > 878) w.shell.Scene = SceneTitleSetUp;
}

void PetalsFrame(World& w) {
    ForEachPetal(w, [&](int32_t& x, int32_t& y, int32_t& v, int32_t& offset, int32_t& frame) {
        if (frame > 0) {
            // A sway around the base column.
            if (offset < 0) ++v;
            if (offset > 0) --v;
            offset += v;
            if (y + 1 > 216) frame = 0;
            else ++y;
            // Seven kinds of petal, four pictures each.
            frame = frame % 4 == 0 ? frame - 3 : frame + 1;
        } else if (RandInt(w, 100) == 0) {
            x = RandInt(w, 320);
            y = 0;
            v = RandInt(w, 17) - 8;
            offset = 0;
            frame = RandInt(w, 28) + 1;
        }
    });
}

void EndingFrame(World& w) {
    ShellState& s = w.shell;
    MatchState& m = w.match;
    const int t = s.SceneTimer;

    if (t == 0) ClearSparkles(w);
    // The winner rises from below the screen and celebrates.
    const int side = m.MatchResult[0] == 1 ? 0 : 1;
    const int c = m.Chara[size_t(side)];
    if (t >= 113 && t < 173) {
        uint8_t& timer = m.DiggerTimer[size_t(side)];
        timer = timer >= 33 ? 0 : uint8_t(timer + 1);
    }
    // The story's closing pictures and words, the winner, the banner, the falling petals.
    if (w.painter) w.painter->Ending(w);
    PetalsFrame(w);

    if (t < 359) {
        ++s.SceneTimer;
    } else {
        EnterScene(s, SceneGameOver);
        if (ValidChara(c)) UnlockOption(w, c);
    }
}

}  // namespace quarvel
