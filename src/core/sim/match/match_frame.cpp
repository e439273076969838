// One frame of a running match: both players' turns, the time limit, the match screen and the
// win test. The order of the steps fixes the order of the random draws.
#include "match/field_cells.h"
#include "match/match.h"
#include "scenes.h"
#include "world.h"

namespace quarvel {

namespace {

uint8_t CodeAt(const World& w, int col, int row) {
    if (col < 0 || col >= data::FieldColumns || row < 0 || row >= data::FieldRows) return data::CellWall;
    return w.match.Field[col * data::FieldRows + row];
}

bool CanEnter(uint8_t code, int d) { return code < 20 && data::PipeExit[code][d] > 0; }

// Whether player i's character has something to do: a hole under it, an opening beside it,
// or the game makes it watch.
bool CharaCanAct(const World& w, int i) {
    const MatchState& m = w.match;
    const int col = m.DiggerX[i] / 4, row = m.DiggerY[i] / 4;
    return CodeAt(w, col, row + 1) == 0 || m.DiggerAct[i] == ActWatch || m.DiggerAct[1 - i] == ActSpecial ||
           m.MatchTimer == 0 || CanEnter(CodeAt(w, col, row - 1), data::DirUp) ||
           CanEnter(CodeAt(w, col, row + 1), data::DirDown) || CanEnter(CodeAt(w, col - 1, row), data::DirLeft) ||
           CanEnter(CodeAt(w, col + 1, row), data::DirRight);
}

void PlayerTurn(World& w, int i) {
    MatchState& m = w.match;
    // The routines below are told the player; CurPlayer is still set because the time-up
    // blast after the turns sends its sound to the slot of the player left in it.
    w.shell.CurPlayer = uint8_t(i);

    // Reversed controls wear off one frame at a time, but not during the own special move.
    if (ControlsReversed(m, i) && m.DiggerAct[i] != ActSpecial) {
        --Aftermath(m, i);
        if (Aftermath(m, i) < kReversedControls) Aftermath(m, i) = 0;
    }
    if (m.DiggerX[i] % 4 == 0 && m.DiggerY[i] % 4 == 0 && (w.panel.CheckBox6 || m.PlayerPhase[i] != PhaseChara))
        GravityStep(w, i);
    // phew's lasting effect keeps every piece enterable: no relinking at its run ends.
    if (m.DiggerAct[i] == ActRunEnd && m.DiggerTimer[i] == 11 && !(m.Chara[i] == CharaPhew && Aftermath(m, i) == kMoveLasts))
        LinkPipes(w, i);
    if (CharaCanAct(w, i) && m.FieldSlide[i] == 0) m.PlayerPhase[i] = PhaseChara;

    switch (m.PlayerPhase[i]) {
        case PhaseRise: RisePhase(w, i); break;
        case PhaseSettle: SettlePhase(w, i); break;
        case PhaseControl:
            CursorStep(w, i);
            LinkPipes(w, i);
            if (m.Chara[i] == CharaPhew && Aftermath(m, i) == kMoveLasts) Aftermath(m, i) = 0;
            break;
        case PhaseChara: CharaAction(w, i); break;
        default: break;
    }

    // A random blink; the three numbers are drawn every frame.
    const int c = RandInt(w, 6) + 1;
    const int r = RandInt(w, 9) + 1;
    const int k = RandInt(w, 50);
    if (k == 0) {
        const int cell = data::CellIndex(i, c, r);
        const uint8_t code = m.Field[cell];
        if (code >= 1 && code <= 6) m.CellFx[cell] = 4;
        else if (code >= 7 && code <= 12) m.CellFx[cell] = 9;
        else if (code >= 13 && code <= 18) m.CellFx[cell] = 14;
    }
}

int BlocksAboveGoalLine(const World& w, int p) {
    int n = 0;
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 6; ++r)
            if (w.match.Field[data::CellIndex(p, c, r)] != 0) ++n;
    return n;
}

void WinTest(World& w) {
    MatchState& m = w.match;
    if (w.panel.CheckBox9) {  // GoalLine: reach depth 26 and clear everything above the line
        for (int i = 0; i <= 1; ++i) {
            const int d = 1 - i;  // player 1 first, so player 0 wins a tie
            if (m.Depth[d] == 26 && BlocksAboveGoalLine(w, d) == 0 && m.PlayerPhase[d] == PhaseControl) {
                m.MatchResult[d] = 1;
                m.MatchResult[1 - d] = 2;
            }
        }
        w.shell.CurPlayer = 0;  // the goal-line test leaves it at 0 for the sounds that follow
    } else {  // reach depth 26 with the character in the bottom row; player 1 wins a tie
        if (m.Depth[0] == 26 && m.DiggerY[0] == 36 && m.PlayerPhase[0] == PhaseControl) m.MatchResult = {1, 2};
        if (m.Depth[1] == 26 && m.DiggerY[1] == 36 && m.PlayerPhase[1] == PhaseControl) m.MatchResult = {2, 1};
    }
}

}  // namespace

void MatchFrame(World& w) {
    MatchState& m = w.match;
    ShellState& s = w.shell;
    for (int i = 0; i <= 1; ++i)
        if (s.PlayerKind[i] != KindAbsent) PlayerTurn(w, i);

    if (s.GameMode != ModePractice) {
        if (m.MatchTimer == 100) w.sound.SeRequest[0] = SeHurry;
        if (m.MatchTimer > 0) --m.MatchTimer;
        // Time running out never ends a match: once both characters watch, the bottom rows
        // are blown away and play goes on.
        if (m.MatchTimer == 0 && m.DiggerAct[0] == ActWatch && m.DiggerAct[1] == ActWatch) TimeUpBlast(w);
    }

    MatchScreenFrame(w);

    s.SceneTimer = s.SceneTimer > 1000 ? 0 : uint16_t(s.SceneTimer + 1);
    if (m.BonusTimer > 0) --m.BonusTimer;

    WinTest(w);
    const bool decided = m.MatchResult[0] != 0 || m.MatchResult[1] != 0;
    if (decided) {
        EnterScene(s, ScenePostMatch);
    }
    if (s.GameMode == ModeDemo) {
        if (s.SceneTimer == 1000 || decided) {
            EnterScene(s, SceneRankingSetUp);
            m.Score = {0, 0};
        }
        if ((w.input.Pad[0] | w.input.Pad[1]) & PadButton) {
            EnterScene(s, SceneReset);
            m.Score = {0, 0};
        }
    }
}

}  // namespace quarvel
