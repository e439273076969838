#include "matchview/sequences.h"

#include <algorithm>

#include "data/chara_anim.h"
#include "match/field_cells.h"
#include "match/match.h"
#include "match/screen_frame.h"
#include "matchview/digits.h"
#include "scenes.h"
#include "world.h"

namespace quarvel {

namespace {

// The fall of a character: 2 units a frame, pictures 3 and 11 in turn.
void FallFrame(MatchState& m, int p) {
    m.DiggerY[p] = uint8_t(m.DiggerY[p] + 2);
    m.DiggerFrame[p] = m.DiggerFrame[p] == 3 ? 11 : 3;
}

// The Point setting: matches needed to win a set.
int PointSetting(const World& w) { return std::clamp(w.panel.UpDown2, 1, 3); }

uint8_t AddCapped99(uint8_t v) { return v < 99 ? uint8_t(v + 1) : v; }

}  // namespace

void PreMatchFrame(World& w) {
    MatchState& m = w.match;
    ShellState& s = w.shell;
    MatchViewState& v = w.view;

    if (s.SceneTimer == 0) {
        // A shallow field starts with blocks below its second row, so that the background
        // (which needs a depth of 8) and the play both begin at depth 8.
        for (int p = 0; p < 2; ++p) {
            if (m.Depth[p] >= 8) continue;
            for (int c = 1; c <= 6; ++c) {
                for (int r = m.Depth[p] + 2; r <= 9; ++r) {
                    const int code = m.Stage > 6 ? c + 6 : m.BlockBag[size_t(RandInt(w, 60))] + 6;
                    SetCell(w, data::CellIndex(p, c, r), uint8_t(code));
                }
            }
            m.Depth[p] = 8;
        }
        v.LandState = {0, 0};
    }

    // Both characters (an absent one too) drop onto their blocks, land, then their fields rise.
    for (int p = 0; p < 2; ++p) {
        switch (v.LandState[p]) {
            case 0: {
                const int below = (m.DiggerX[p] / 4) * data::FieldRows + m.DiggerY[p] / 4 + 1;
                if (below >= 0 && below < data::FieldSize && m.Field[size_t(below)] != 0) {
                    m.DiggerAct[p] = ActRunEnd;
                    m.DiggerTimer[p] = 0;
                    v.LandState[p] = 1;
                } else {
                    FallFrame(m, p);
                }
                break;
            }
            case 1:
                m.DiggerFrame[p] = AnimCell(m.Chara[p], 4, m.DiggerTimer[p] / 2);
                ++m.DiggerTimer[p];
                if (m.DiggerTimer[p] > 22) {
                    m.DiggerAct[p] = ActRest;
                    m.DiggerTimer[p] = 0;
                    v.LandState[p] = 2;
                }
                break;
            default:
                s.CurPlayer = uint8_t(p);  // left for the match screen's sounds, as the game has it
                RisePhase(w, p);
                break;
        }
    }

    MatchScreenFrame(w);

    // Both back in the top row already: no need to wait for the match number.
    if (m.DiggerY[0] == 4 && m.DiggerY[1] == 4 && v.LandState[0] == 2 && v.LandState[1] == 2 && s.SceneTimer < 100)
        s.SceneTimer = 100;

    // The match number, "Ready", then "Go!" with a ring.
    if (s.SceneTimer == 130) {
        w.sound.SeRequest[0] = SeReady;
        StartRing(w);
    }
    if (w.painter) w.painter->PreMatchCaptions(w);

    // Past 200 the captions start over from the match number (a field still rising).
    s.SceneTimer = s.SceneTimer > 200 ? 1 : uint16_t(s.SceneTimer + 1);

    if (m.PlayerPhase[0] == PhaseSettle && m.PlayerPhase[1] == PhaseSettle && m.FieldSlide[0] == 0 &&
        m.FieldSlide[1] == 0 && s.SceneTimer > 135) {
        EnterScene(s, SceneMatch);
    }
}

PostMatchBonus BonusOf(const World& w) {
    const MatchState& m = w.match;
    const int winner = m.MatchResult[0] == 1 ? 0 : 1;
    PostMatchBonus b;
    b.time = 10 * m.BonusTimer;
    b.cells = 100 * w.view.EmptyBonusCells;
    b.depth = 1000 * (m.Depth[winner] - m.Depth[1 - winner]);
    b.total = m.Score[winner] + b.time + b.cells + b.depth;
    return b;
}

void ThrowFieldBlocks(World& w) {
    const MatchState& m = w.match;
    auto& blocks = w.shots.FlyingBlocks;
    int n = 0;
    for (int p = 0; p < 2; ++p) {
        for (int c = 1; c <= 6; ++c) {
            for (int r = 1; r <= 9; ++r) {
                const uint8_t code = m.Field[data::CellIndex(p, c, r)];
                if (code == 0) continue;
                // Entry 0 stays unused; there is room for 105 blocks.
                if (n + 1 >= kFlyingBlockEntries) return;
                ++n;
                FlyingBlockRecord& b = blocks[size_t(n)];
                b.X = 20 * c - 4 + 168 * p;
                b.Y = 20 * r + 8;
                b.DX = RandInt(w, 17) - 8;
                b.DY = RandInt(w, 8) - 8;  // always upwards first
                b.Kind = code;
            }
        }
    }
}

void PostMatchFrame(World& w) {
    MatchState& m = w.match;
    ShellState& s = w.shell;
    MatchViewState& v = w.view;
    const int winner = m.MatchResult[0] == 1 ? 0 : 1;
    const int t = s.SceneTimer;
    const int point = PointSetting(w);

    MatchScreenFrame(w);

    if (t == 0) {
        w.sound.SeRequest[0] = SeMatchOver;
        ThrowFieldBlocks(w);
        ++m.WinCount[winner];
        int empty = 0;
        for (int c = 1; c <= 6; ++c)
            for (int r = 7; r <= 9; ++r)
                if (m.Field[data::CellIndex(winner, c, r)] == 0) ++empty;
        v.EmptyBonusCells = uint8_t(empty);
    }

    if (t == 9) StartRing(w);

    for (int p = 0; p < 2; ++p) {
        // The blocks are gone: the character drops to the bottom row.
        if (m.DiggerY[p] < 36) {
            m.DiggerAct[p] = ActFall;
            Aftermath(m, p) = 0;
            FallFrame(m, p);
            if (m.DiggerY[p] >= 36) {
                m.DiggerAct[p] = ActRest;
                m.DiggerTimer[p] = 0;
                m.DiggerY[p] = 36;
            }
        }
        const bool won = m.MatchResult[p] == 1;
        if (t >= 30 && t < 64) {
            m.DiggerAct[p] = ActRunEnd;
            m.DiggerFrame[p] = AnimCell(m.Chara[p], won ? 5 : 7, (t - 30) / 3);
        }
        if (t >= 64) {
            m.DiggerTimer[p] = m.DiggerTimer[p] >= 33 ? 0 : uint8_t(m.DiggerTimer[p] + 1);
            m.DiggerFrame[p] = AnimCell(m.Chara[p], won ? 6 : 8, m.DiggerTimer[p] / 3);
        }
    }

    // Past frame 30 the win gauges are drawn into the stage picture, where they stay for the
    // rest of the set.
    if (t > 30)
        for (int p = 0; p < 2; ++p) {
            const int height = (34 / point) * m.WinCount[p];
            if (height <= 0) continue;
            w.shown.WinGauge[p] = uint16_t(height);
            w.shown.WinGaugePoint = uint8_t(point);
        }
    const bool bonus_for_player = s.GameMode == Mode1P && s.PlayerKind[winner] == KindHuman;
    const PostMatchBonus bonus = BonusOf(w);
    // The banner rises in, stands and leaves; then each side's result, and the win gauge in the
    // stage picture, where it keeps its fill for the rest of the set; then the bonus panel.
    if (w.painter) w.painter->PostMatchCaptions(w, bonus);
    if (t > 63 && bonus_for_player) ShowNumber(w, bonus.total);
    const int32_t time_bonus = bonus.time, cell_bonus = bonus.cells, depth_bonus = bonus.depth;

    const bool button = ((w.input.Pad[0] | w.input.Pad[1]) & PadButton) != 0;
    if (t > 150 || (t > 63 && button)) {
        if (bonus_for_player)
            m.Score[winner] = std::min(m.Score[winner] + time_bonus + cell_bonus + depth_bonus, int32_t{999999});
        if (m.WinCount[0] == point || m.WinCount[1] == point) {
            switch (s.GameMode) {
                case Mode1P: s.Scene = SceneMatchResultSetUp; break;
                case ModeVs:
                    s.Scene = SceneRecordsSetUp;
                    v.VsMatchCount = AddCapped99(v.VsMatchCount);
                    for (int p = 0; p < 2; ++p) {
                        const int result = m.MatchResult[p];
                        if ((result != 1 && result != 2) || m.Chara[p] > 7) continue;
                        auto& record = v.VsRecord[p];
                        record[size_t(2 * m.Chara[p] + result - 1)] = AddCapped99(record[size_t(2 * m.Chara[p] + result - 1)]);
                        record[size_t(15 + result)] = AddCapped99(record[size_t(15 + result)]);
                    }
                    break;
                default:  // Practice (and any other mode) back to the mode select
                    s.Scene = SceneModeSelectSetUp;
                    break;
            }
        } else {
            s.Scene = SceneNextMatch;  // the next match of the set
        }
    } else {
        ++s.SceneTimer;
    }
}

}  // namespace quarvel
