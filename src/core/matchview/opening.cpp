// The opening that leads to the title, and the story's ending, each a timeline keyed by a frame
// counter.
#include "matchview/opening.h"

#include "data/chara_anim.h"
#include "frontend/front_draw.h"
#include "matchview/digits.h"
#include "scenes.h"
#include "shell/panel.h"

namespace quarvel {

using namespace front;

namespace {

// The picture window of the opening in the middle of the screen.
constexpr int kWinX = 80, kWinY = 56, kWinW = 160, kWinH = 112;

const Picture& Op() { return Pc(Pic::imgopening); }

void Black(World& w) { FillBlack(All(w), 0, 0, 320, 224); }

// A piece of imgopening, opaque.
void Op(World& w, int dx, int dy, int width, int height, int sx, int sy) {
    CopyRect(All(w), dx, dy, width, height, Op(), sx, sy);
}

// A 160x112 scene picture of imgopening in the window.
void ScenePic(World& w, int sx, int sy) { Op(w, kWinX, kWinY, kWinW, kWinH, sx, sy); }

// Zoom into the source rectangle (x, y, width, height) of imgopening.
void Zoom(World& w, int x, int y, int width, int height) {
    StretchCopy(All(w), kWinX, kWinY, kWinW, kWinH, Op(), x, y, width, height);
}

void OpeningSparks(World& w, int t) {
    const Picture& fs = Pc(Pic::imgfs);
    const int f = (t - 711) % 256, size = 2 * f + 16;
    for (OpeningSpark& sp : w.front.OpeningSparks) {
        if (sp.Active != 1) continue;
        StretchRop(All(w), sp.X - f, sp.Y - f, size, size, fs, 0, 0, 16, 16, Rop::And);
        StretchRop(All(w), sp.X - f, sp.Y - f, size, size, fs, 16, 0, 16, 16, Rop::Or);
        if (sp.X + sp.DX < 0 || sp.X + sp.DX > 320 || sp.Y + sp.DY < 0 || sp.Y + sp.DY > 224) {
            sp.Active = 0;
        } else {
            sp.X += sp.DX;
            sp.Y += sp.DY;
            if (sp.DY < 32) sp.DY += 4;
        }
    }
}

void DrawOpeningFrame(World& w, int t) {
    Picture& box = Box(w, 0);
    if (t <= 149) {
        Black(w);
        CopyRect(All(w), 88, 96, 144, 32, Pc(Pic::imgvemo), 0, 0);
    } else if (t <= 279) {
        Black(w);
        Op(w, 32, 64, 256, 96, 0, 336);
    } else if (t <= 289) {
        // The logo splits, the top moving up and the bottom down.
        Black(w);
        Op(w, 32, 64 - 6 * (t - 280), 256, 32, 0, 336);
        Op(w, 32, 96 + 6 * (t - 280), 256, 64, 0, 368);
    } else if (t <= 306) {
        // The first picture grows out of the middle over what the split left.
        CopyRect(box, 0, 112, 160, 112, Op(), 320, 0);
        CopyRect(box, 12, 131, 63, 93, Op(), 0, 432);
        const int width = 10 * (t - 290), height = 7 * (t - 290);
        StretchCopy(All(w), 160 - width / 2, 112 - height / 2, width, height, box, 0, 112, 160, 112);
    } else if (t <= 430) {
        CopyRect(All(w), kWinX, kWinY, kWinW, kWinH, box, 0, 112);
    } else if (t <= 467) {
        ScenePic(w, 320, 112);
    } else if (t <= 486) {
        ScenePic(w, 320, 112);
        if (t % 2 == 0) Op(w, 161, 103, 13, 17, 50, 525);
    } else if (t <= 503) {
        ScenePic(w, 320, 112);
        Op(w, 88, 56, 104, 88, 216, 552);
    } else if (t <= 559) {
        ScenePic(w, 320, 0);
        Op(w, 125, 57, 69, 103, 63, 432);
    } else if (t <= 579) {
        ScenePic(w, 320, 224);
    } else if (t <= 658) {
        // Three zooms through the circular window.
        if (t <= 589) ScenePic(w, 68, 173);
        else if (t >= 591 && t <= 598) Zoom(w, 10 * t - 5842, 7 * t - 3964, 11980 - 20 * t, 8386 - 14 * t);
        else if (t == 599) ScenePic(w, 320, 336);
        else if (t >= 621 && t <= 628) Zoom(w, 10 * t - 5890, 7 * t - 4011, 12580 - 20 * t, 8806 - 14 * t);
        else if (t == 629) ScenePic(w, 320, 448);
        else if (t >= 651) Zoom(w, 10 * t - 6190, 7 * t - 4109, 13180 - 20 * t, 9226 - 14 * t);
        AndRect(All(w), kWinX, kWinY, kWinW, kWinH, box, 160, 112);
    } else if (t == 659) {
        // nothing new
    } else if (t <= 694) {
        ScenePic(w, 320, 0);
        Op(w, 117, 75, 86, 81, 132, 432);
        if (t % 2 == 0) Op(w, 117, 98, 86, 36, 132, 513);
    } else if (t <= 700) {
        ScenePic(w, 320, 0);
        Op(w, 110, 116, 102, 52, 218, 432);
    } else if (t <= 709) {
        Black(w);
        Op(w, 142, 16 * (t - 701), 35, 61, 0, 556);
    } else if (t == 710) {
        Black(w);
        Op(w, 134, 160, 50, 31, 0, 525);
        for (OpeningSpark& sp : w.front.OpeningSparks) {
            sp.X = 152;
            sp.Y = 175;
            sp.DX = RandInt(w, 33) - 16;
            sp.DY = RandInt(w, 16) - 32;
            sp.Active = 1;
        }
    } else if (t <= 724) {
        Black(w);
        Op(w, 134, 160, 50, 31, 0, 525);
        OpeningSparks(w, t);
    } else if (t <= 837) {
        // Down through the background onto the title logo.
        Op(w, 0, 0, 320, 224, 0, t - 725);
        MaskedDraw(All(w), 240, 32, 64, 96, box, 256, 0, Op(), 256, 336);
        MaskedDraw(All(w), 32, 16, 256, 96, box, 0, 0, Op(), 0, 336);
    } else if (t == 878) {
        w.shell.Scene = SceneTitleSetUp;
    }
}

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
    DrawOpeningFrame(w, f.OpeningTimer);
    ++f.OpeningTimer;
    if (((w.input.Pad[0] | w.input.Pad[1]) & PadButton) || f.OpeningTimer > 878) w.shell.Scene = SceneTitleSetUp;
}

void DrawPetals(World& w) {
    const Picture& mask = Box(w, 0);
    const Picture& ending = Pc(Pic::imgending);
    ForEachPetal(w, [&](int32_t& x, int32_t& y, int32_t& v, int32_t& offset, int32_t& frame) {
        if (frame > 0) {
            const int sx = 8 * (frame - 1);
            MaskedDraw(All(w), x + offset, y, 8, 8, mask, sx, 48, ending, sx, 48);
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
    const Picture& ending = Pc(Pic::imgending);

    if (t == 0) ClearSparkles(w);
    if (t >= 173 && t < 370) Black(w);

    if (t <= 112) {
        Op(w, 0, 0, 320, 224, 0, t);
        CopyRect(All(w), 112, 296 - t, 80, 40, ending, 0, 184);
    } else if (t <= 172) {
        Op(w, 0, 0, 320, 224, 0, 112);
        CopyRect(All(w), 112, 184, 80, 40, ending, 0, 184);
    } else if (t <= 207) {
        CopyRect(All(w), 88, 88, 144, 16, ending, 0, 136);
        CopyRect(All(w), 136, 104, 48, 16, ending, 0, 152);
        CopyRect(All(w), 104, 120, 112, 16, ending, 64, 152);
    } else if (t <= 242) {
        CopyRect(All(w), 80, 88, 160, 16, ending, 0, 56);
        CopyRect(All(w), 32, 120, 256, 16, ending, 0, 72);
    } else if (t <= 277) {
        CopyRect(All(w), 48, 88, 224, 16, ending, 0, 88);
        CopyRect(All(w), 48, 120, 224, 16, ending, 0, 104);
    } else if (t <= 312) {
        CopyRect(All(w), 36, 104, 248, 16, ending, 0, 168);
    } else if (t <= 359) {
        CopyRect(All(w), 88, 80, 144, 16, ending, 0, 120);
        CopyRect(All(w), 144, 96, 32, 16, ending, 144, 120);
        CopyRect(All(w), 88, 112, 144, 32, Pc(Pic::imgvemo), 0, 0);
    }

    // The winner rises from below the screen and celebrates.
    const int side = m.MatchResult[0] == 1 ? 0 : 1;
    const int c = m.Chara[size_t(side)];
    if (t < 173) {
        int n = 0, y = 273 - t;
        if (t >= 80 && t <= 112) {
            n = ValidChara(c) ? data::CharaAnim[size_t(c)][5][size_t((t - 80) / 3)] : 0;
        } else if (t >= 113) {
            uint8_t& timer = m.DiggerTimer[size_t(side)];
            timer = timer >= 33 ? 0 : uint8_t(timer + 1);
            n = ValidChara(c) ? data::CharaAnim[size_t(c)][6][size_t(timer / 3)] : 0;
            y = 161;
        }
        const int mask_box = side == 0 ? 4 : 6, colour_box = side == 0 ? 5 : 7;
        const int cx = 36 * (n % 8), cy = 36 * (n / 8);
        MaskedDraw(All(w), 138, y, 36, 36, Box(w, mask_box), cx, cy, Box(w, colour_box), cx, cy);
    }

    // The banner with a light column sweeping across it.
    MaskedDraw(All(w), 32, 16, 256, 24, Box(w, 0), 0, 0, ending, 0, 0);
    const int d = 16 * (t % 16);
    MaskedDraw(All(w), 32 + d, 16, 16, 24, Box(w, 0), d, 24, ending, d, 24);

    DrawPetals(w);

    if (t < 359) {
        ++s.SceneTimer;
    } else {
        EnterScene(s, SceneGameOver);
        if (ValidChara(c)) UnlockOption(w, c);
    }
}

}  // namespace quarvel
