// The high-score ranking and the versus records, with their menus.
#include <algorithm>
#include <limits>

#include "data/chara_anim.h"
#include "matchview/digits.h"
#include "scenes.h"
#include "world.h"

namespace quarvel {

namespace {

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
    if (v != before) w.sound.SeRequest[0] = SeCursor;
    v = std::clamp(v, 0, 2);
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

    if (s.SceneTimer == 0) {
        s.SceneWorkA = 0;
        s.SceneWorkB = 1;
        EnterScore(w);
    }
    // The featured character at double size: its win start, then the win loop.
    if (s.SceneTimer >= 64) {
        uint8_t& counter = w.match.DiggerTimer[0];
        counter = counter >= 34 ? 0 : uint8_t(counter + 1);
    }
    if (s.GameMode == ModeNone) ThreeChoiceMenu(w, s.SceneWorkB, 200);
    // The featured entry large, the other four small, the character, the menu. The numbers are
    // shown in this order; the last of the other four comes last.
    if (w.painter) w.painter->Ranking(w);
    const int e = std::clamp(s.SceneWorkA, 0, 4);
    ShowNumber(w, hs[e == 4 ? 3 : 4] / 10);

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
            EffectSlot(w) = SeStep;
            break;
        case 1:
            EnterScene(s, SceneRecordsSetUp);
            EffectSlot(w) = SeStep;
            break;
        default:
            EnterScene(s, SceneModeSelectSetUp);
            break;
    }
}

void RecordsFrame(World& w) {
    ShellState& s = w.shell;
    MatchViewState& v = w.view;
    int32_t& cursor = s.SceneWorkA;

    if (s.SceneTimer == 0) cursor = 1;
    if (s.GameMode != ModeNone) {
        // After a VS set: play again, or the title.
        const uint8_t p = w.input.Pad[0] != 0 ? w.input.Pad[0] : w.input.Pad[1];
        const int32_t before = cursor;
        if (p == PadLeft) cursor = 0;
        if (p == PadRight) cursor = 1;
        const int32_t mx = w.input.MousePos[0], my = w.input.MousePos[1];
        if (my >= 200 && my <= 215) {
            if (mx >= 113 && mx <= 159) cursor = 0;
            if (mx >= 161 && mx <= 207) cursor = 1;
        }
        if (cursor != before) w.sound.SeRequest[0] = SeCursor;
        cursor = std::clamp(cursor, 0, 1);
    } else {
        ThreeChoiceMenu(w, cursor, 184);
    }
    // Names, faces, wins and losses as two digits each (the right side's losses last), the menu.
    if (w.painter) w.painter->Records(w);
    ShowNumber(w, v.VsRecord[1][17]);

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
            EffectSlot(w) = SeStep;
            break;
        case 1:
            EnterScene(s, SceneRankingSetUp);
            EffectSlot(w) = SeStep;
            break;
        default:
            EnterScene(s, SceneModeSelectSetUp);
            break;
    }
}

}  // namespace quarvel
