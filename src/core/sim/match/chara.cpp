// The character: resting, falling, stepping through linked pipes and eating them, command
// patterns, the payout at the end of a run, and the actions forced on it by special moves.
#include <algorithm>

#include "data/chara_anim.h"
#include "data/commands.h"
#include "match/field_cells.h"
#include "match/match.h"
#include "matchview/digits.h"
#include "world.h"

namespace quarvel {

namespace {

using data::StepDX;
using data::StepDY;

// Field code at a global column and row; anything outside the grid reads as wall.
uint8_t CodeAt(const World& w, int col, int row) {
    if (col < 0 || col >= data::FieldColumns || row < 0 || row >= data::FieldRows) return data::CellWall;
    return w.match.Field[col * data::FieldRows + row];
}

int CellAt(int col, int row) {
    if (col < 0 || col >= data::FieldColumns || row < 0 || row >= data::FieldRows) return -1;
    return col * data::FieldRows + row;
}

// The cell one step in direction d enters moving that way.
bool CanEnter(uint8_t code, int d) { return code < 20 && d >= 1 && d <= 4 && data::PipeExit[code][d] > 0; }

uint8_t CodeBelow(const World& w, int p) { return CodeAt(w, w.match.DiggerX[p] / 4, w.match.DiggerY[p] / 4 + 1); }

bool Aligned(const World& w, int p) { return w.match.DiggerX[p] % 4 == 0 && w.match.DiggerY[p] % 4 == 0; }

int Chara(const World& w, int p) { return w.match.Chara[p] & 7; }

uint8_t Anim(const World& w, int p, int anim, int timer) {
    return data::CharaAnim[Chara(w, p)][anim][std::min(timer / 2, data::kCharaAnimSteps - 1)];
}

const data::CommandPattern& Pattern(const World& w, int p, int i) { return data::CommandTable[Chara(w, p)][i - 1]; }

void SparklesAtDigger(World& w, int p) {
    SpawnSparkles(w, w.match.DiggerX[p] * 5 + 28 * p + 2, w.match.DiggerY[p] * 5 + 14);
}

// The first unit of a step into the neighbouring cell in direction DiggerDir.
void EnterNextCell(World& w, int p, int cell) {
    MatchState& m = w.match;
    const int d = m.DiggerDir[p];
    SparklesAtDigger(w, p);
    if (cell >= 0) {
        m.CellFx[cell] = 24;
        DrawCellTile(w, cell, 0);
    }
    m.DiggerFrame[p] = uint8_t(m.DiggerAct[p] - 1);
    m.DiggerTimer[p] = 3;
    m.DiggerX[p] = uint8_t(m.DiggerX[p] + StepDX[d]);
    m.DiggerY[p] = uint8_t(m.DiggerY[p] + StepDY[d]);
}

// Pause pictures, and the paused character sinks through empty cells below it.
void PausePicturesAndSink(World& w, int p) {
    MatchState& m = w.match;
    const int t = m.DiggerTimer[p];
    m.DiggerFrame[p] = t < 4 ? 43 : t < 8 ? 42 : t < 12 ? 41 : 40;
    if (t > 11 && CodeBelow(w, p) == 0) {
        m.DiggerY[p] = uint8_t(m.DiggerY[p] + 1);
        m.DiggerFrame[p] = 41;
    }
}

// Compares the path with the character's patterns; true when pattern 3 matched.
bool MatchCommands(World& w, int p) {
    MatchState& m = w.match;
    const auto& path = m.PathHistory[p];
    bool third = false;
    for (int i = 1; i <= 3; ++i) {
        const auto& pat = Pattern(w, p, i).codes;
        int any = 0;
        while (any < 5 && pat[any] == data::kAnyPiece) ++any;
        bool forwards = true, backwards = true;
        for (int j = any; j <= 4; ++j) {
            if (path[j] != pat[j]) forwards = false;
            if (path[j] != pat[4 + any - j]) backwards = false;
        }
        if (forwards || backwards) {
            m.CommandHit[p] = uint8_t(i);
            third = i == 3;
        }
    }
    return third;
}

}  // namespace

void CharaAction(World& w, int p) {
    MatchState& m = w.match;
    switch (m.DiggerAct[p]) {
        case ActFall: CharaFallStep(w, p); break;
        case ActStepUp:
        case ActStepDown:
        case ActStepLeft:
        case ActStepRight:
            if (m.DiggerTimer[p] == 0)
                CharaStepStart(w, p);
            else
                CharaStepMove(w, p);
            break;
        case ActRunEnd: CharaRunEnd(w, p); break;
        case ActSpecial: CharaSpecial(w, p); break;
        case ActWatch: CharaWatch(w, p); break;
        case ActPause: CharaPause(w, p); break;
        case ActStunned: CharaStunned(w, p); break;
        case ActKnocked: CharaKnocked(w, p); break;
        default: CharaRest(w, p); break;
    }
    // The turn ends when the character stands idle on a block with nothing left to pay.
    if ((m.DiggerAct[p] == ActRest || m.DiggerAct[p] == ActFidget) && CodeBelow(w, p) != 0 && m.CarryPoints[p] == 0 &&
        m.RunPoints[p] == 0) {
        m.PlayerPhase[p] = PhaseRise;
        for (int c = 1; c <= 6; ++c)
            for (int r = 2; r <= 9; ++r) m.FieldAux[data::CellIndex(p, c, r)] = 0;
    }
}

void CharaWatch(World& w, int p) {
    MatchState& m = w.match;
    m.DiggerTimer[p] = m.DiggerTimer[p] >= 23 ? 0 : uint8_t(m.DiggerTimer[p] + 1);
    m.DiggerFrame[p] = Anim(w, p, 2, m.DiggerTimer[p]);
    if (m.DiggerAct[1 - p] != ActSpecial && m.MatchTimer > 0) m.DiggerAct[p] = ActRest;
}

void CharaRest(World& w, int p) {
    MatchState& m = w.match;
    const int q = 1 - p;
    const int c = m.DiggerX[p] / 4, r = m.DiggerY[p] / 4;
    if (m.DiggerAct[q] == ActSpecial || m.MatchTimer == 0) {
        m.DiggerAct[p] = ActWatch;
        m.DiggerTimer[p] = 0;
        return;
    }
    // Each opening found overrides the one before: right, then left, then down, then up.
    bool found = false;
    auto look = [&](int d, uint8_t act) {
        if (CanEnter(CodeAt(w, c + StepDX[d], r + StepDY[d]), d)) {
            m.DiggerDir[p] = uint8_t(d);
            m.DiggerAct[p] = act;
            found = true;
        }
    };
    look(data::DirUp, ActStepUp);
    look(data::DirDown, ActStepDown);
    look(data::DirLeft, ActStepLeft);
    look(data::DirRight, ActStepRight);
    if (found) {
        const int d = m.DiggerDir[p];
        w.sound.SeRequest[p] = SeStep;
        w.cpu.CpuMode[p] = 0;
        m.RunLength[p] = 1;
        m.CarryPoints[p] = m.RunPoints[p] / 2;
        m.RunPoints[p] = 0;
        m.PracticeTotals[1] = m.PracticeTotals[0];
        EnterNextCell(w, p, CellAt(c + StepDX[d], r + StepDY[d]));
    } else if (CodeAt(w, c, r + 1) == 0) {
        m.DiggerAct[p] = ActFall;  // the first half of a fall
        m.DiggerTimer[p] = 1;
        m.DiggerFrame[p] = 3;
        m.DiggerY[p] = uint8_t(m.DiggerY[p] + 2);
    } else {
        if (m.DiggerAct[p] != ActFidget) m.DiggerAct[p] = ActRest;
        m.CarryPoints[p] = 0;
        m.RunPoints[p] = 0;
    }
}

void CharaFallStep(World& w, int p) {
    MatchState& m = w.match;
    m.DiggerAct[p] = ActRest;
    m.DiggerTimer[p] = 0;
    m.DiggerY[p] = uint8_t(m.DiggerY[p] + 2);
    m.DiggerFrame[p] = m.DiggerFrame[p] == 3 ? 11 : 3;
}

void CharaStepStart(World& w, int p) {
    MatchState& m = w.match;
    const int q = 1 - p;
    switch (m.CommandHit[p]) {
        case 1:
            m.CommandHit[p] = 0;
            m.RunPoints[p] += Pattern(w, p, 1).value;
            m.MessageTimer[p] = 39;
            break;
        case 2:
            // A pause instead of the rest of the run, and no payout for it.
            m.CommandHit[p] = 0;
            PauseFrames(m, p) = Pattern(w, p, 2).value;
            m.MessageTimer[p] = 79;
            m.RunLength[p] = 0;
            w.sound.SeRequest[p] = SeSetback;
            m.DiggerAct[p] = ActPause;
            m.DiggerTimer[p] = 0;
            m.DiggerDir[p] = 0;
            return;
        case 3: m.MessageTimer[p] = 119; break;
        default: break;
    }
    const int d = m.DiggerDir[p] <= 4 ? m.DiggerDir[p] : 0;
    const int nc = m.DiggerX[p] / 4 + StepDX[d], nr = m.DiggerY[p] / 4 + StepDY[d];
    if (!CanEnter(CodeAt(w, nc, nr), d)) {
        m.DiggerDir[p] = 0;
    } else {
        static constexpr uint8_t kStepAct[5] = {0, ActStepUp, ActStepRight, ActStepDown, ActStepLeft};
        m.DiggerAct[p] = kStepAct[d];
    }
    if (m.DiggerDir[p] > 0 && m.DiggerAct[q] != ActSpecial && m.MatchTimer > 0) {
        m.RunLength[p] = uint8_t(m.RunLength[p] + 1);
        w.sound.SeRequest[p] = SeStep;
        EnterNextCell(w, p, CellAt(nc, nr));
    } else if (m.DiggerAct[p] < ActRunEnd) {
        // A run cut short by the opponent's special move or by time up is not paid.
        m.DiggerAct[p] = (m.DiggerAct[q] == ActSpecial || m.MatchTimer == 0) ? ActWatch : ActRunEnd;
        m.DiggerTimer[p] = 0;
        m.DiggerFrame[p] = Anim(w, p, 3, 0);
        m.DiggerDir[p] = 0;
    }
    if (m.MessageTimer[p] == 39) w.sound.SeRequest[p] = SeBonus;
}

void CharaStepMove(World& w, int p) {
    MatchState& m = w.match;
    const int s = w.panel.CheckBox8 ? 2 : 1;  // HI-Speed
    // Units of this frame: 1, or 3 with HI-Speed. Never more than the step has left, so
    // switching HI-Speed on halfway through a step cannot carry the character past the cell.
    const int k = std::min<int>(2 * s - 1, m.DiggerTimer[p]);
    m.DiggerTimer[p] = uint8_t(m.DiggerTimer[p] - k);
    m.DiggerFrame[p] = m.DiggerTimer[p] == 2 ? uint8_t(m.DiggerAct[p] - 1) : uint8_t(m.DiggerAct[p] + 7);
    const int d = m.DiggerDir[p] <= 4 ? m.DiggerDir[p] : 0;
    m.DiggerX[p] = uint8_t(m.DiggerX[p] + StepDX[d] * k);
    m.DiggerY[p] = uint8_t(m.DiggerY[p] + StepDY[d] * k);
    if (m.DiggerTimer[p] != 0) return;

    // Arrived at the centre of a cell: eat the piece.
    const int a = CellAt(m.DiggerX[p] / 4, m.DiggerY[p] / 4);
    const uint8_t code = a >= 0 ? m.Field[a] : data::CellWall;
    const uint8_t bonus = a >= 0 ? m.FieldAux[a] : 0;
    m.DiggerDir[p] = CanEnter(code, d) ? uint8_t(data::PipeExit[code][d]) : 0;
    m.RunPoints[p] += m.RunLength[p] + bonus;
    auto& path = m.PathHistory[p];
    std::copy(path.begin() + 1, path.end(), path.begin());
    path[4] = code;
    if (MatchCommands(w, p)) m.Gauge[p] = uint8_t(std::min<int>(64, m.Gauge[p] + Pattern(w, p, 3).value));
    if (!w.panel.CheckBox5) m.CommandHit[p] = 0;  // Command off
    PracticeLogStep(w, p);
    if (a < 0) return;
    // Its picture was cleared when the step began; drawn blank again in case a special move
    // redrew the cell meanwhile.
    SetCell(w, a, 0);

    // Hardened neighbours crack back into unlinked pieces, worth 10 more when passed later.
    const int col = a / data::FieldRows, row = a % data::FieldRows;
    for (int nd = 1; nd <= 4; ++nd) {
        const int n = CellAt(col + StepDX[nd], row + StepDY[nd]);
        if (n < 0 || m.Field[n] < 13 || m.Field[n] > 18) continue;
        m.FieldAux[n] = uint8_t(m.FieldAux[n] + 10);
        SetCell(w, n, uint8_t(m.Field[n] - 6));
        m.CellFx[n] = 19;
        w.sound.SeRequest[p] = SeCrack;
    }
}

void PracticeLogStep(World& w, int p) {
    MatchState& m = w.match;
    if (w.shell.PlayerKind[1 - p] != KindAbsent) return;
    const int a = CellAt(m.DiggerX[p] / 4, m.DiggerY[p] / 4);
    std::copy(m.PracticeLog.begin() + 1, m.PracticeLog.end(), m.PracticeLog.begin());
    const int32_t b = m.CommandHit[p] == 1 ? Pattern(w, p, 1).value : 0;
    m.PracticeLog[15] = {m.RunLength[p], a >= 0 ? m.FieldAux[a] : 0, b};
    m.PracticeTotals[0] = m.RunPoints[p] + b + m.CarryPoints[p];
    if (m.PracticeTotals[2] < m.PracticeTotals[0]) m.PracticeTotals[2] = m.PracticeTotals[0];
}

void CharaRunEnd(World& w, int p) {
    MatchState& m = w.match;
    const int q = 1 - p;
    m.DiggerTimer[p] = uint8_t(m.DiggerTimer[p] + 1);
    m.DiggerFrame[p] = Anim(w, p, 3, m.DiggerTimer[p]);
    if (m.DiggerTimer[p] == 13) RunPayout(w, p);
    if (m.DiggerTimer[p] != 22) return;
    m.DiggerAct[p] = ActRest;
    m.DiggerTimer[p] = 0;
    if (m.CommandHit[p] == 3 && m.DiggerAct[q] != ActSpecial && m.Gauge[p] == 64) {
        m.DiggerAct[p] = ActSpecial;
        w.sound.SeRequest[p] = SeSpecialStart;
        m.CommandHit[p] = 0;
        m.Gauge[p] = w.panel.CheckBox4 ? 64 : data::GaugeAfterSpecial[Chara(w, p)];  // GaugeFull
        w.shots.RingX = m.DiggerX[p] * 5 + 28 * p + 5;
        w.shots.RingY = m.DiggerY[p] * 5 - m.FieldSlide[p] + 15;
        w.shots.RingRadius = 0;
    } else {
        m.CommandHit[p] = 0;
    }
    m.RunLength[p] = 0;
}

void RunPayout(World& w, int p) {
    MatchState& m = w.match;
    const int q = 1 - p;
    const int64_t score = int64_t(m.Score[p]) + 10 * int64_t(m.RunPoints[p]);
    m.Score[p] = score > 999999 ? 999999 : int32_t(score);
    m.Gauge[p] = uint8_t(std::min<int>(64, m.Gauge[p] + m.RunLength[p]));
    // The shot cancels attacks waiting for the player before it goes for the opponent.
    const int target = m.PendingAttack[p] > 0 ? p : q;
    auto launch = [&](int32_t amount) {
        w.sound.SeRequest[p] = SeAttack;
        AttackShotRecord& s = w.shots.AttackShot[p];
        s.X = m.DiggerX[p] * 5 + 28 * p - 2;
        s.Y = m.DiggerY[p] * 5 + 10;
        s.FramesLeft = 12;
        s.TargetX = 140 + 24 * target;
        s.Amount = amount;
    };
    if (m.RunPoints[p] >= 20) launch(int32_t(int64_t(w.panel.UpDown3) * m.RunPoints[p] / 40));  // Rate
    if (Chara(w, p) == CharaPhew && Aftermath(m, p) == kMoveLasts && m.RunLength[p] > 0) launch(m.RunLength[p]);
}

void CharaPause(World& w, int p) {
    MatchState& m = w.match;
    PausePicturesAndSink(w, p);
    if (m.DiggerTimer[p] >= PauseFrames(m, p) && Aligned(w, p)) {
        m.DiggerAct[p] = ActRest;
        m.DiggerTimer[p] = 0;
        Aftermath(m, p) = 0;
        w.cpu.CpuMode[p] = 0;
    } else {
        m.DiggerTimer[p] = uint8_t(m.DiggerTimer[p] + 1);
    }
}

void CharaStunned(World& w, int p) {
    MatchState& m = w.match;
    m.DiggerFrame[p] = m.DiggerTimer[p] % 2 == 0 ? 44 : 43;
    m.DiggerTimer[p] = uint8_t(m.DiggerTimer[p] + 1);
    if (m.DiggerTimer[p] == 40) {
        m.DiggerAct[p] = ActPause;
        m.DiggerTimer[p] = 0;
        PauseFrames(m, p) = 100;
    }
}

void CharaKnocked(World& w, int p) {
    MatchState& m = w.match;
    PausePicturesAndSink(w, p);
    if (m.DiggerTimer[p] >= 20 && CodeBelow(w, p) != 0) {
        m.DiggerAct[p] = ActRest;
        m.DiggerTimer[p] = 0;
        Aftermath(m, p) = kReversedControls + 300;  // once it is up again
    } else {
        m.DiggerTimer[p] = uint8_t(m.DiggerTimer[p] + 1);
    }
}

}  // namespace quarvel
