// The high-score ranking and the versus records, with their menus.
#include <algorithm>
#include <limits>

#include "data/chara_anim.h"
#include "frontend/front_draw.h"
#include "scenes.h"

namespace quarvel {

using namespace front;

namespace {

// The character digit of a high-score entry; a damaged entry may give anything in -9..9.
int EntryChara(int32_t entry) { return entry % 10; }

int32_t MakeEntry(int64_t score, int chara) {
    const int64_t v = 10 * score + chara;
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The scenes after a match play their sounds in the slot of CurPlayer as the match screen or a
// set-up left it (the records set-up does not reset it), so the leftover value matters here.
uint8_t& EffectSlot(World& w) { return w.sound.SeRequest[w.shell.CurPlayer < 2 ? w.shell.CurPlayer : 0]; }

// Left and Right move a three-choice cursor without wrapping; the mouse over the bar at
// bar_y points at a choice.
void ThreeChoiceMenu(World& w, int32_t& v, int bar_y) {
    const uint8_t p = w.input.Pad[0] != 0 ? w.input.Pad[0] : w.input.Pad[1];
    const int32_t before = v;
    if (p == PadLeft && v > 0) --v;
    if (p == PadRight && v < 2) ++v;
    const int32_t mx = w.input.MousePos[0], my = w.input.MousePos[1];
    if (my >= bar_y && my <= bar_y + 15 && mx >= 112 && mx <= 207) v = (mx - 112) / 32;
    if (v != before) w.sound.SeRequest[0] = 1;
    v = std::clamp(v, 0, 2);
    const Picture& rec = Pc(Pic::imgrecord);
    CopyRect(All(w), 112, bar_y, 96, 16, rec, 136, 80);
    CopyRect(All(w), 112 + 32 * v, bar_y, 32, 16, rec, 248 + 32 * v, 80);
}

// The score of the 1P game that has just ended moves up past every lower entry.
void EnterScore(World& w) {
    auto& hs = w.save.HighScores;
    const int h = w.shell.PlayerKind[0] != KindHuman ? 1 : 0;
    const int32_t s = w.match.Score[size_t(h)];
    const int c = w.match.Chara[size_t(h)];
    int32_t& featured = w.shell.SceneWorkA;
    if (hs[4] / 10 < s) {
        hs[4] = MakeEntry(s, c);
        featured = 4;
    }
    for (int j = 3; j >= 0; --j) {
        if (hs[size_t(j)] / 10 < s) {
            hs[size_t(j) + 1] = hs[size_t(j)];
            hs[size_t(j)] = MakeEntry(s, c);
            featured = j;
        }
    }
}

}  // namespace

void RankingFrame(World& w) {
    ShellState& s = w.shell;
    auto& hs = w.save.HighScores;
    const Picture& rec = Pc(Pic::imgrecord);

    if (s.SceneTimer == 0) {
        s.SceneWorkA = 0;
        s.SceneWorkB = 1;
        EnterScore(w);
    }
    const int e = std::clamp(s.SceneWorkA, 0, 4);
    const int ce = EntryChara(hs[size_t(e)]);

    FillBlack(All(w), 0, 0, 320, 224);
    CopyRect(All(w), 8, 8, 304, 24, rec, 0, 0);

    // The featured entry, large.
    CopyRect(All(w), 16, 72, 72, 24, rec, 72 * e, 24);
    DrawDigits(w, Pc(Pic::imgnum3), 24, 24, 96, 72, hs[size_t(e)] / 10, 6, true);
    if (ValidChara(ce)) CopyRect(All(w), 144, 40, 96, 24, Pc(Pic::imgname0), 0, 24 * ce);

    // The other four, small.
    int r = 0;
    for (int i = 0; i < 5; ++i) {
        if (i == e) continue;
        ++r;
        const int ci = EntryChara(hs[size_t(i)]);
        const int y = 80 + 24 * r;
        CopyRect(All(w), 40, y, 48, 16, rec, 48 * i, 48);
        DrawDigits(w, Pc(Pic::imgnum2), 16, 16, 96, y, hs[size_t(i)] / 10, 6, true);
        if (!ValidChara(ci)) continue;
        CopyRect(All(w), 200, y + 6, 36, 8, Pc(Pic::imgname1), 0, 8 * ci);
        CopyRect(All(w), 240 + 17 * (r % 2), y, 17, 24, Pc(Pic::imgface), 17 * ci, 0);
    }

    // The featured character at double size: win start, then the win loop.
    int n = 0;
    if (s.SceneTimer >= 30 && s.SceneTimer < 64) {
        n = ValidChara(ce) ? data::CharaAnim[size_t(ce)][5][size_t((s.SceneTimer - 30) / 3)] : 0;
    } else if (s.SceneTimer >= 64) {
        uint8_t& counter = w.match.DiggerTimer[0];
        counter = counter >= 34 ? 0 : uint8_t(counter + 1);
        n = ValidChara(ce) ? data::CharaAnim[size_t(ce)][6][size_t(counter / 3)] : 0;
    }
    if (ValidChara(ce)) StretchCopy(All(w), 248, 32, 72, 72, Box(w, 2), 36 * (n % 8), 36 * (n / 8), 36, 36);

    if (s.GameMode == ModeNone) ThreeChoiceMenu(w, s.SceneWorkB, 200);

    s.SceneTimer = s.SceneTimer >= 223 ? 64 : uint16_t(s.SceneTimer + 1);

    const bool button = (w.input.Pad[0] | w.input.Pad[1]) & PadButton;
    if (s.GameMode != ModeNone) {
        if (s.SceneTimer > 200 || button) {
            EnterScene(s, SceneReset);
            s.PlayerKind = {KindHuman, KindHuman};
            w.match.Score = {0, 0};
        }
        return;
    }
    if (!button) return;
    switch (s.SceneWorkB) {
        case 0:  // clear: scores 5, 4, 3, 2, 1, each entry keeping its character
            for (int i = 0; i < 5; ++i) {
                const int c = ((hs[size_t(i)] % 10) + 10) % 10;
                hs[size_t(i)] = 10 * (5 - i) + c;
            }
            EffectSlot(w) = 3;
            break;
        case 1:
            EnterScene(s, SceneRecordsSetUp);
            EffectSlot(w) = 3;
            break;
        default:
            EnterScene(s, SceneModeSelectSetUp);
            break;
    }
}

void RecordsFrame(World& w) {
    ShellState& s = w.shell;
    MatchViewState& v = w.view;
    const Picture& rec = Pc(Pic::imgrecord);
    int32_t& cursor = s.SceneWorkA;

    if (s.SceneTimer == 0) cursor = 1;
    FillBlack(All(w), 0, 0, 320, 224);
    CopyRect(All(w), 92, 8, 136, 16, rec, 0, 80);
    CopyRect(All(w), 64, 34, 64, 8, rec, 0, 72);
    CopyRect(All(w), 192, 34, 64, 8, rec, 0, 72);
    CopyRect(All(w), 140, 160, 45, 8, rec, 0, 64);

    for (int c = 0; c < 8; ++c) CopyRect(All(w), 144, 48 + 14 * c, 36, 8, Pc(Pic::imgname1), 0, 8 * c);

    // Faces: the right side faces left; more losses than wins show the second face.
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 8; ++c) {
            const auto& rec_i = v.VsRecord[size_t(i)];
            const int b = rec_i[size_t(2 * c)] < rec_i[size_t(2 * c + 1)] ? 1 : 0;
            CopyRect(All(w), 19 + 20 * (c % 2) + 245 * i, 40 + 14 * c, 17, 24, Box(w, 1), 17 * c, 48 * i + 24 * b);
        }

    // Wins and losses as two digits, the totals last.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 9; ++j)
            for (int k = 0; k < 2; ++k)
                DrawDigits(w, Pc(Pic::imgnum0), 8, 8, 72 + 128 * i + 32 * k, 48 + 14 * j,
                           v.VsRecord[size_t(i)][size_t(2 * j + k)], 2, false);

    if (s.GameMode != ModeNone) {
        // After a VS set: play again, or the title.
        CopyRect(All(w), 88, 180, 144, 16, rec, 64, 64);
        const uint8_t p = w.input.Pad[0] != 0 ? w.input.Pad[0] : w.input.Pad[1];
        const int32_t before = cursor;
        if (p == PadLeft) cursor = 0;
        if (p == PadRight) cursor = 1;
        const int32_t mx = w.input.MousePos[0], my = w.input.MousePos[1];
        if (my >= 200 && my <= 215) {
            if (mx >= 113 && mx <= 159) cursor = 0;
            if (mx >= 161 && mx <= 207) cursor = 1;
        }
        if (cursor != before) w.sound.SeRequest[0] = 1;
        cursor = std::clamp(cursor, 0, 1);
        CopyRect(All(w), 112, 200, 144, 16, rec, 240, 48 + 16 * cursor);
    } else {
        ThreeChoiceMenu(w, cursor, 184);
    }

    s.SceneTimer = s.SceneTimer >= 223 ? 1 : uint16_t(s.SceneTimer + 1);

    if (!((w.input.Pad[0] | w.input.Pad[1]) & PadButton)) return;
    if (s.GameMode != ModeNone) {
        EnterScene(s, cursor == 1 ? SceneTitleSetUp : SceneCharaSelectSetUp);
        return;
    }
    switch (cursor) {
        case 0:
            v.VsMatchCount = 0;
            for (auto& side : v.VsRecord) side.fill(0);
            EffectSlot(w) = 3;
            break;
        case 1:
            EnterScene(s, SceneRankingSetUp);
            EffectSlot(w) = 3;
            break;
        default:
            EnterScene(s, SceneModeSelectSetUp);
            break;
    }
}

}  // namespace quarvel
