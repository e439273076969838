// The character's runs: entering, stepping, eating, points, commands, payouts and the actions
// forced on it. Driven through CharaAction as the match frame does in phase 6.
#include <gtest/gtest.h>

#include "data/commands.h"
#include "fixture.h"

namespace quarvel::test {
namespace {

// Runs CharaAction for player p until `done` holds or `limit` frames passed; returns frames.
template <class Pred>
int Act(World& w, int p, Pred done, int limit = 400) {
    // Phase 6 is forced on every call, so Act can resume a character whose turn already ended. The
    // result is the 1-based frame on which `done` first held, or -1 if it never held within
    // `limit`.
    w.match.PlayerPhase[p] = 6;
    for (int f = 1; f <= limit; ++f) {
        CharaAction(w, p);
        if (done()) return f;
    }
    return -1;
}

// Exactly n frames of CharaAction for player p in phase 6.
void Frames(World& w, int p, int n) {
    // The predicate counts `left` down once per frame and first holds on frame n, which is also
    // the limit. With n = 0 the limit is 0, so no frame runs.
    int left = n;
    Act(w, p, [&] { return --left == 0; }, n);
}

// The parameter is the run length n, the number of code-1 cells eaten in one run.
class RunOfLength : public ::testing::TestWithParam<int> {};

TEST_P(RunOfLength, PointsAreOnePlusTwoPlusUpToN) {
    const int n = GetParam();
    auto w = NewMatch();
    std::string row = "@";
    // The character is in column 1, code 1 fills columns 2..n+1 and code 8 fills the rest. For n =
    // 3 the row is "@ 1 1 1 8 8".
    for (int c = 2; c <= 6; ++c) row += c <= n + 1 ? " 1" : " 8";
    SetRows(*w, 0, 9, {row});
    w->match.Gauge[0] = 10;
    w->match.Score[0] = 5;
    const int frames = Act(*w, 0, [&] { return w->match.PlayerPhase[0] == 0; });
    // Cell k of the run scores k, so the run totals n(n+1)/2. For n = 3 that is 6, giving Score 5
    // + 10 * 6 = 65 and Gauge 10 + 3 = 13.
    const int points = n * (n + 1) / 2;
    EXPECT_EQ(w->match.Score[0], 5 + 10 * points);
    EXPECT_EQ(w->match.Gauge[0], 10 + n);
    // n cells of 4 frames, the step start that finds no way on, 22 frames of run end, the
    // frame that finds the character standing.
    EXPECT_EQ(frames, 4 * n + 1 + 22 + 1);
    // Positions are in quarter-cell units: column c is x = 4c and row 9 is y = 36. For n = 5 the
    // character ends in column 6, x 24.
    EXPECT_EQ(w->match.DiggerX[0], 4 * (1 + n));
    EXPECT_EQ(w->match.DiggerY[0], 36);
    EXPECT_EQ(w->match.RunLength[0], 0);
    EXPECT_EQ(w->match.RunPoints[0], 0);
    for (int c = 2; c <= n + 1; ++c) EXPECT_EQ(Cell(*w, 0, c, 9), 0) << c;  // eaten
    EXPECT_TRUE(PicturesMatchField(*w, 0));
    // The largest total here is 15 (n = 5), so every instance expects no shot. The 20-point
    // threshold is covered by the Shot suite.
    EXPECT_EQ(w->shots.AttackShot[0].FramesLeft, points >= 20 ? 12 : 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RunOfLength, ::testing::Values(1, 2, 3, 5));

// 999990 + 10 * 3 = 1000020 is held at the six-digit maximum.
TEST(Run, ScoreStopsAt999999) {
    auto w = NewMatch();
    w->match.Score[0] = 999990;
    w->match.RunPoints[0] = 3;
    RunPayout(*w, 0);
    EXPECT_EQ(w->match.Score[0], 999999);
}

// One eaten cell leaves RunPoints 1. The payout needs a frame of its own after the run end, and
// only after that frame does the phase leave 6.
TEST(Run, TurnDoesNotEndWhilePointsArePending) {
    auto w = NewMatch();
    SetRows(*w, 0, 9, {"@ 1 8 . . ."});
    // Run end frame 22 leaves the character at rest with its run points still set.
    Act(*w, 0, [&] { return w->match.DiggerAct[0] == ActRunEnd && w->match.DiggerTimer[0] == 21; });
    // This is the last run-end frame: the character is at rest, but the points are not yet paid.
    CharaAction(*w, 0);
    EXPECT_EQ(w->match.DiggerAct[0], ActRest);
    EXPECT_EQ(w->match.RunPoints[0], 1);
    EXPECT_EQ(w->match.PlayerPhase[0], 6);
    CharaAction(*w, 0);
    EXPECT_EQ(w->match.PlayerPhase[0], 0);
}

// Row 9 gives the character no way on, so the turn ends on the first frame. Rows 2..9 of FieldAux
// are cleared and row 1 is left alone.
TEST(Run, FieldAuxOfRows2To9IsClearedWhenTheTurnEnds) {
    auto w = NewMatch();
    SetRows(*w, 0, 8, {". . . . . .", "@ 8 . . . ."});
    w->match.FieldAux[data::CellIndex(0, 3, 1)] = 7;
    w->match.FieldAux[data::CellIndex(0, 3, 2)] = 7;
    w->match.FieldAux[data::CellIndex(0, 6, 9)] = 7;
    Act(*w, 0, [&] { return w->match.PlayerPhase[0] == 0; }, 1);
    EXPECT_EQ(w->match.FieldAux[data::CellIndex(0, 3, 1)], 7);
    EXPECT_EQ(w->match.FieldAux[data::CellIndex(0, 3, 2)], 0);
    EXPECT_EQ(w->match.FieldAux[data::CellIndex(0, 6, 9)], 0);
}

// FieldAux 4 under the first eaten cell adds 4 to that cell's 1 point. The codes 15 above it and
// 13 beside it each drop by 6 (to 9 and 7).
TEST(Run, CellBonusIsPaidAndHardenedNeighboursCrack) {
    auto w = NewMatch();
    SetRows(*w, 0, 8, {". 15 . . . .", "@ 1 13 . . ."});
    w->match.FieldAux[data::CellIndex(0, 2, 9)] = 4;
    // x 8 is the centre of column 2, the first eaten cell.
    Act(*w, 0, [&] { return w->match.DiggerX[0] == 8; });
    EXPECT_EQ(w->match.RunPoints[0], 1 + 4);
    EXPECT_EQ(Cell(*w, 0, 2, 8), 9);
    EXPECT_EQ(Cell(*w, 0, 3, 9), 7);
    EXPECT_EQ(w->match.FieldAux[data::CellIndex(0, 3, 9)], 10);
    EXPECT_EQ(w->match.CellFx[data::CellIndex(0, 3, 9)], 19);
    EXPECT_EQ(w->sound.SeRequest[0], 4);
    EXPECT_TRUE(PicturesMatchField(*w, 0));
}

struct EntryCase {
    const char* name;
    // The three strings fill rows 3, 4 and 5. The character is in column 3 of row 4, so its four
    // neighbours are the cells tested.
    std::vector<std::string> rows;  // rows 3..5, the character in row 4
    uint8_t want_act;
};

class Entry : public ::testing::TestWithParam<EntryCase> {};

// Direction priority, read from the cases: code 1 is entered sideways and code 2 up or down. Code
// 7 on the right is refused, corner code 6 on the right is entered and 5 is not. With no
// neighbours at all, the character falls.
TEST_P(Entry, RightThenLeftThenDownThenUp) {
    auto w = NewMatch();
    SetRows(*w, 0, 3, GetParam().rows);
    // Leftover points from an earlier run, used to check the carry on entry: 9 / 2 truncates to 4.
    w->match.RunPoints[0] = 9;
    Act(*w, 0, [] { return true; }, 1);
    EXPECT_EQ(w->match.DiggerAct[0], GetParam().want_act);
    // Entry side effects are checked only for cases whose expected action compares at or above
    // ActStepUp.
    if (GetParam().want_act >= ActStepUp) {
        EXPECT_EQ(w->match.RunLength[0], 1);
        EXPECT_EQ(w->match.CarryPoints[0], 4);  // half of what was left, truncated
        EXPECT_EQ(w->match.RunPoints[0], 0);
        EXPECT_EQ(w->match.DiggerTimer[0], 3);
        EXPECT_EQ(w->sound.SeRequest[0], 3);
    }
}

std::string EntryCaseName(const ::testing::TestParamInfo<EntryCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, Entry,
    ::testing::Values(EntryCase{"AllFour", {". . 2 . . .", ". 1 @ 1 . .", ". . 2 . . ."}, ActStepRight},
                      EntryCase{"NoRight", {". . 2 . . .", ". 1 @ 7 . .", ". . 2 . . ."}, ActStepLeft},
                      EntryCase{"DownAndUp", {". . 2 . . .", ". 2 @ 2 . .", ". . 2 . . ."}, ActStepDown},
                      EntryCase{"OnlyUp", {". . 2 . . .", ". 2 @ 2 . .", ". . 1 . . ."}, ActStepUp},
                      EntryCase{"CornerOpeningAway", {". . . . . .", ". . @ 5 . .", ". . 8 . . ."}, ActRest},
                      EntryCase{"CornerOpeningToward", {". . . . . .", ". . @ 6 . .", ". . 8 . . ."}, ActStepRight},
                      EntryCase{"NothingAndAHole", {". . . . . .", ". . @ . . .", ". . . . . ."}, ActFall}),
    EntryCaseName);

// The character starts at row 1 (y 4) and falls 2 units a frame through two empty rows. It lands
// on row 4 at y 16, beside the code 1 in column 2.
TEST(Fall, PassingAnOpeningEntersIt) {
    auto w = NewMatch();
    SetRows(*w, 0, 1, {"@ . . . . .", ". . . . . .", ". . . . . .", ". 1 . . . .", "8 . . . . ."});
    std::vector<int> ys;
    Act(*w, 0, [&] {
        ys.push_back(w->match.DiggerY[0]);
        // Standing over a hole never ends the turn. (Landing on the 8 does, for one frame:
        // the match frame's activation test sees the opening and gives the turn back.)
        if (w->match.DiggerY[0] != 16) {
            EXPECT_EQ(w->match.PlayerPhase[0], 6) << int(w->match.DiggerY[0]);
        }
        return w->match.DiggerAct[0] == ActStepRight;
    });
    // Six frames of falling reach y 16. On the seventh frame the step right begins, moving x from
    // 4 to 5.
    EXPECT_EQ(ys, (std::vector<int>{6, 8, 10, 12, 14, 16, 16}));
    EXPECT_EQ(w->match.DiggerX[0], 5);
}

// On a resting frame an existing Fidget action survives while the turn ends, but Nervous is
// replaced by Rest.
TEST(Rest, FidgetIsKeptNervousIsNot) {
    auto w = NewMatch();
    SetRows(*w, 0, 9, {"@ 8 . . . ."});
    w->match.DiggerAct[0] = ActFidget;
    Act(*w, 0, [] { return true; }, 1);
    EXPECT_EQ(w->match.DiggerAct[0], ActFidget);
    EXPECT_EQ(w->match.PlayerPhase[0], 0);
    w->match.DiggerAct[0] = ActNervous;
    Act(*w, 0, [] { return true; }, 1);
    EXPECT_EQ(w->match.DiggerAct[0], ActRest);
}

struct SpeedCase {
    bool hi_speed;
    std::vector<int> frames;  // DiggerFrame over one cell to the right
};

class Speed : public ::testing::TestWithParam<SpeedCase> {};

// CheckBox8 sets the step speed. A cell takes four frames at normal speed and two at high speed,
// and each list records DiggerFrame for each frame until x reaches 8.
TEST_P(Speed, StepTiming) {
    auto w = NewMatch();
    w->panel.CheckBox8 = GetParam().hi_speed;
    SetRows(*w, 0, 9, {"@ 1 1 8 . ."});
    std::vector<int> pics;
    const int f = Act(*w, 0, [&] {
        pics.push_back(w->match.DiggerFrame[0]);
        return w->match.DiggerX[0] == 8;
    });
    EXPECT_EQ(pics, GetParam().frames);
    EXPECT_EQ(f, int(GetParam().frames.size()));
    // The cell is paid on the frame the character reaches its centre, not one frame later.
    EXPECT_EQ(w->match.RunPoints[0], 1);  // arrived exactly this frame
    // The second cell, from x 8 to 12, takes the same number of frames as the first.
    const int g = Act(*w, 0, [&] { return w->match.DiggerX[0] == 12; });
    EXPECT_EQ(g, f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Speed,
                         ::testing::Values(SpeedCase{false, {7, 7, 15, 15}}, SpeedCase{true, {7, 15}}));

// After two frames x is 6 with timer 2. High speed then moves 2 units in one frame, reaching the
// centre at 8 with timer 0, still paying the cell.
TEST(Speed, SwitchingHiSpeedOnMidStepStillArrivesOnTheCell) {
    auto w = NewMatch();
    SetRows(*w, 0, 9, {"@ 1 8 . . ."});
    Frames(*w, 0, 2);  // start, then one unit: timer 2
    ASSERT_EQ(w->match.DiggerTimer[0], 2);
    ASSERT_EQ(w->match.DiggerX[0], 6);
    w->panel.CheckBox8 = true;
    Act(*w, 0, [] { return true; }, 1);
    EXPECT_EQ(w->match.DiggerX[0], 8);
    EXPECT_EQ(w->match.DiggerTimer[0], 0);
    EXPECT_EQ(w->match.RunPoints[0], 1);
}

struct ShotCase {
    int rate;
    int points;
    int want_frames;
    int want_amount;
};

class Shot : public ::testing::TestWithParam<ShotCase> {};

// UpDown3 is the rate. 19 points never shoots. At 20 points the amount is 0 for rates 0 and 1, 1
// for rates 2 and 3, and 2 for rate 4. Larger totals raise it: rate 2 with 80 gives 4, rate 3 with
// 99 gives 7.
TEST_P(Shot, At19And20Points) {
    const ShotCase& c = GetParam();
    auto w = NewMatch();
    w->panel.UpDown3 = c.rate;
    w->match.RunPoints[0] = c.points;
    w->match.RunLength[0] = 5;
    // x 12, y 20 is cell (3, 5), whose pixels start at (56, 108) per the mouse table. The shot
    // starts at (58, 110).
    w->match.DiggerX[0] = 12;
    w->match.DiggerY[0] = 20;
    RunPayout(*w, 0);
    const AttackShotRecord& s = w->shots.AttackShot[0];
    EXPECT_EQ(s.FramesLeft, c.want_frames);
    if (c.want_frames) {
        EXPECT_EQ(s.Amount, c.want_amount);
        EXPECT_EQ(s.X, 58);
        EXPECT_EQ(s.Y, 110);
        EXPECT_EQ(s.TargetX, 164);  // the opponent's marker
        EXPECT_EQ(w->sound.SeRequest[0], 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Shot,
                         ::testing::Values(ShotCase{0, 19, 0, 0}, ShotCase{4, 19, 0, 0}, ShotCase{0, 20, 12, 0},
                                           ShotCase{1, 20, 12, 0}, ShotCase{2, 20, 12, 1}, ShotCase{3, 20, 12, 1},
                                           ShotCase{4, 20, 12, 2}, ShotCase{2, 80, 12, 4}, ShotCase{3, 99, 12, 7}));

// While player 1 has attacks pending, its shot aims at 164. That is the same x player 0's shots
// aim at, so 164 is player 1's marker. With nothing pending, player 1 aims at 140.
TEST(Shot, GoesToTheOwnMarkerWhileAttacksWait) {
    auto w = NewMatch();
    w->match.PendingAttack[1] = 3;
    w->match.RunPoints[1] = 40;
    RunPayout(*w, 1);
    EXPECT_EQ(w->shots.AttackShot[1].TargetX, 164);
    w->match.PendingAttack[1] = 0;
    RunPayout(*w, 1);
    EXPECT_EQ(w->shots.AttackShot[1].TargetX, 140);
}

// With Chara 0 and SpecialState 1, a 3-point run still shoots, and its amount is the run length 2,
// not a points-based value.
TEST(Shot, PhewsLastingEffectShootsTheRunLength) {
    auto w = NewMatch();
    w->match.Chara[0] = 0;
    w->match.SpecialState[0] = 1;
    w->match.RunPoints[0] = 3;
    w->match.RunLength[0] = 2;
    RunPayout(*w, 0);
    EXPECT_EQ(w->shots.AttackShot[0].FramesLeft, 12);
    EXPECT_EQ(w->shots.AttackShot[0].Amount, 2);
    w->match.Chara[0] = 1;  // only phew
    // The shot is cleared so the second payout is judged from zero.
    w->shots.AttackShot[0].FramesLeft = 0;
    RunPayout(*w, 0);
    EXPECT_EQ(w->shots.AttackShot[0].FramesLeft, 0);
}

struct CommandCase {
    const char* name;
    int chara;
    // Five piece codes, newest last. On arrival they shift down one slot and the arrival code goes
    // into slot 4.
    std::array<uint8_t, 5> path;  // before the arrival
    uint8_t arrival;
    uint8_t want_hit;
};

class Commands : public ::testing::TestWithParam<CommandCase> {};

// Puts the character one unit before the centre of cell (3, 5), stepping right, and lets it
// arrive on a piece of the given code.
void ArriveOn(World& w, uint8_t code) {
    SetRows(w, 0, 5, {". . . . . ."});
    Cell(w, 0, 3, 5) = code;
    w.match.DiggerX[0] = 11;
    w.match.DiggerY[0] = 20;
    w.match.DiggerAct[0] = ActStepRight;
    w.match.DiggerDir[0] = data::DirRight;
    w.match.DiggerTimer[0] = 1;
    w.match.RunLength[0] = 1;
    CharaStepMove(w, 0);
}

TEST_P(Commands, MatchForwardsOrBackwards) {
    const CommandCase& c = GetParam();
    auto w = NewMatch();
    w->match.Chara[0] = uint8_t(c.chara);
    w->match.PathHistory[0] = c.path;
    w->match.Gauge[0] = 10;
    ArriveOn(*w, c.arrival);
    EXPECT_EQ(w->match.CommandHit[0], c.want_hit);
    EXPECT_EQ(w->match.PathHistory[0][4], c.arrival);
    EXPECT_EQ(w->match.PathHistory[0][3], c.path[4]);
    // Pattern 3 adds 16 to the gauge: 10 → 26.
    EXPECT_EQ(w->match.Gauge[0], c.want_hit == 3 ? 26 : 10);
}

std::string CommandCaseName(const ::testing::TestParamInfo<CommandCase>& i) { return i.param.name; }

// Pairs like Phew1 match in either order but not as the same piece twice. Five-piece patterns must
// fill all five history slots after the shift: "Phew3Forwards" fails because its 0 stays in the
// history. Acha1 needs only the arrival code 3.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Commands,
    ::testing::Values(CommandCase{"Phew1Forwards", 0, {0, 0, 0, 0, 3}, 4, 1},
                      CommandCase{"Phew1Backwards", 0, {0, 0, 0, 0, 4}, 3, 1},
                      CommandCase{"Phew1SamePieceTwice", 0, {0, 0, 0, 0, 3}, 3, 0},
                      CommandCase{"Phew3Forwards", 0, {9, 3, 5, 4, 0}, 6, 0},
                      CommandCase{"Phew3ForwardsAligned", 0, {0, 9, 3, 5, 4}, 6, 3},
                      CommandCase{"Phew3Backwards", 0, {0, 1, 6, 4, 5}, 3, 3},
                      CommandCase{"Acha1AnyCorner3", 3, {0, 0, 0, 0, 0}, 3, 1},
                      CommandCase{"Goo1Forwards", 5, {0, 6, 4, 5, 3}, 6, 1},
                      CommandCase{"Goo1Backwards", 5, {0, 6, 3, 5, 4}, 6, 1},
                      CommandCase{"Goo1NeedsAllFive", 5, {0, 1, 4, 5, 3}, 6, 0},
                      CommandCase{"Ramy2", 1, {0, 0, 0, 2, 2}, 2, 2},
                      CommandCase{"Gen3Backwards", 7, {0, 0, 6, 4, 3}, 5, 3}),
    CommandCaseName);

// CheckBox5 off suppresses CommandHit, but pattern 3 still adds 16, and 60 + 16 = 76 is capped at
// 64.
TEST(Commands, CommandOffPaysNothingButPattern3StillFillsTheGauge) {
    auto w = NewMatch();
    w->panel.CheckBox5 = false;
    w->match.PathHistory[0] = {0, 9, 3, 5, 4};
    w->match.Gauge[0] = 60;
    ArriveOn(*w, 6);
    EXPECT_EQ(w->match.CommandHit[0], 0);
    EXPECT_EQ(w->match.Gauge[0], 64);  // capped
}

// A non-matching arrival keeps the previous CommandHit, and a later match overwrites it (3 → 1).
TEST(Commands, LaterArrivalOverwritesAndNoMatchKeeps) {
    auto w = NewMatch();
    w->match.CommandHit[0] = 3;
    w->match.PathHistory[0] = {0, 0, 0, 0, 1};
    ArriveOn(*w, 1);  // no phew pattern ends in 1 1
    EXPECT_EQ(w->match.CommandHit[0], 3);
    w->match.PathHistory[0] = {0, 0, 0, 0, 4};
    ArriveOn(*w, 3);
    EXPECT_EQ(w->match.CommandHit[0], 1);
}

// Pattern 1 is cashed at the next step start, not at the arrival: 6 + 20 = 26 run points, plus a
// message and a sound.
TEST(Commands, Pattern1PaysAtTheNextStepStart) {
    auto w = NewMatch();
    w->match.CommandHit[0] = 1;
    w->match.RunPoints[0] = 6;
    w->match.DiggerX[0] = 12;
    w->match.DiggerY[0] = 36;
    w->match.DiggerAct[0] = ActStepRight;
    w->match.DiggerDir[0] = data::DirRight;
    CharaStepStart(*w, 0);
    EXPECT_EQ(w->match.RunPoints[0], 26);
    EXPECT_EQ(w->match.MessageTimer[0], 39);
    EXPECT_EQ(w->sound.SeRequest[0], 9);
    EXPECT_EQ(w->match.DiggerAct[0], ActRunEnd);  // nothing to the right
}

// Command 2 sets a 3-frame pause and zeroes RunLength and CommandHit. With the run length gone,
// the end of the turn pays nothing: no score and no shot.
TEST(Commands, Command2PausesAndTheRunIsNeverPaid) {
    auto w = NewMatch();
    w->match.Chara[0] = 2;  // lezy: 8 8 8 1 1 pauses 3 frames
    SetRows(*w, 0, 9, {"@ 1 1 . . ."});
    Act(*w, 0, [&] { return w->match.DiggerAct[0] == ActPause; });
    EXPECT_EQ(w->match.SpecialState[0], 3);
    EXPECT_EQ(w->match.MessageTimer[0], 79);
    EXPECT_EQ(w->match.RunLength[0], 0);
    EXPECT_EQ(w->sound.SeRequest[0], 10);
    EXPECT_EQ(w->match.CommandHit[0], 0);
    const int f = Act(*w, 0, [&] { return w->match.DiggerAct[0] != ActPause; });
    // The 3 counted pause frames plus the frame that leaves the pause.
    EXPECT_EQ(f, 4);
    EXPECT_EQ(w->match.SpecialState[0], 0);
    Act(*w, 0, [&] { return w->match.PlayerPhase[0] == 0; });
    EXPECT_EQ(w->match.Score[0], 0);
    EXPECT_EQ(w->shots.AttackShot[0].FramesLeft, 0);
}

struct SpecialStartCase {
    const char* name;
    uint8_t gauge_before;
    uint8_t run_length;
    uint8_t command;
    bool gauge_full_option;
    uint8_t opponent_act;
    bool starts;
    uint8_t gauge_after;
};

class SpecialStart : public ::testing::TestWithParam<SpecialStartCase> {};

// Twenty-two CharaRunEnd calls from timer 0 make a whole run end. Its payout adds the run length
// to the gauge, and the special starts only if the gauge is then 64 with pattern 3 and the
// opponent not in its own special. "FullAfterPayout" is 60 + 4 = 64 and "OneShort" is 60 + 3 = 63.
TEST_P(SpecialStart, OnlyWithAFullGaugeAfterThePayout) {
    const SpecialStartCase& c = GetParam();
    auto w = NewMatch();
    w->match.Chara[0] = 2;  // lezy keeps 48 after its move
    w->panel.CheckBox4 = c.gauge_full_option;
    w->match.DiggerAct[1] = c.opponent_act;
    w->match.Gauge[0] = c.gauge_before;
    w->match.RunLength[0] = c.run_length;
    w->match.RunPoints[0] = 5;
    w->match.CommandHit[0] = c.command;
    w->match.DiggerAct[0] = ActRunEnd;
    w->match.DiggerTimer[0] = 0;
    w->match.DiggerX[0] = 8;
    w->match.DiggerY[0] = 36;
    // The loop calls CharaRunEnd directly, skipping the phase handling in CharaAction.
    for (int i = 0; i < 22; ++i) CharaRunEnd(*w, 0);
    EXPECT_EQ(w->match.DiggerAct[0], c.starts ? ActSpecial : ActRest);
    EXPECT_EQ(w->match.DiggerTimer[0], 0);
    EXPECT_EQ(w->match.Gauge[0], c.gauge_after);
    EXPECT_EQ(w->match.CommandHit[0], 0);
    EXPECT_EQ(w->match.RunLength[0], 0);
    if (c.starts) {
        EXPECT_EQ(w->sound.SeRequest[0], 11);
        // When the special starts, the ring begins at (45, 195) with radius 0.
        EXPECT_EQ(w->shots.RingX, 45);
        EXPECT_EQ(w->shots.RingY, 195);
        EXPECT_EQ(w->shots.RingRadius, 0);
    }
}

std::string SpecialStartName(const ::testing::TestParamInfo<SpecialStartCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, SpecialStart,
                         ::testing::Values(SpecialStartCase{"FullAfterPayout", 60, 4, 3, false, ActRest, true, 48},
                                           SpecialStartCase{"OneShort", 60, 3, 3, false, ActRest, false, 63},
                                           SpecialStartCase{"GaugeFullOption", 64, 1, 3, true, ActRest, true, 64},
                                           SpecialStartCase{"NotPattern3", 64, 1, 1, false, ActRest, false, 64},
                                           SpecialStartCase{"OpponentInItsOwn", 64, 1, 3, false, ActSpecial, false,
                                                            64}),
                         SpecialStartName);

// The opponent entering its special stops the run at the next step start. Watching holds the turn
// open, and when it ends the run is dropped unpaid.
TEST(Watch, OpponentsSpecialStopsARunUnpaid) {
    auto w = NewMatch();
    SetRows(*w, 0, 9, {"@ 1 1 8 . ."});
    Act(*w, 0, [&] { return w->match.DiggerX[0] == 8; });
    w->match.DiggerAct[1] = ActSpecial;
    Act(*w, 0, [] { return true; }, 1);  // the step start: finishes the cell and watches
    EXPECT_EQ(w->match.DiggerAct[0], ActWatch);
    EXPECT_EQ(w->match.DiggerX[0], 8);
    // Thirty more frames show the watch holds with the phase still 6 for as long as the opponent
    // stays in its special.
    Frames(*w, 0, 30);
    EXPECT_EQ(w->match.DiggerAct[0], ActWatch);
    EXPECT_EQ(w->match.PlayerPhase[0], 6);
    w->match.DiggerAct[1] = ActRest;
    Act(*w, 0, [] { return true; }, 1);
    EXPECT_EQ(w->match.DiggerAct[0], ActRest);
    EXPECT_EQ(w->match.Score[0], 0);
}

// At MatchTimer 0 a resting character watches instead of stepping, even with a code 1 beside it.
TEST(Watch, TimeUpMakesARestingCharacterWatch) {
    auto w = NewMatch();
    SetRows(*w, 0, 9, {"@ 1 . . . ."});
    w->match.MatchTimer = 0;
    Act(*w, 0, [] { return true; }, 1);
    EXPECT_EQ(w->match.DiggerAct[0], ActWatch);
    EXPECT_EQ(w->match.DiggerTimer[0], 0);
}

// Stunned lasts 40 frames and then becomes a pause with SpecialState 100. That pause takes 101
// frames to reach Rest: 100 counted frames plus one.
TEST(Victim, StunnedThenPaused) {
    auto w = NewMatch();
    SetRows(*w, 0, 9, {"@ . . . . ."});
    w->match.DiggerAct[0] = ActStunned;
    const int f = Act(*w, 0, [&] { return w->match.DiggerAct[0] == ActPause; });
    EXPECT_EQ(f, 40);
    EXPECT_EQ(w->match.SpecialState[0], 100);
    const int g = Act(*w, 0, [&] { return w->match.DiggerAct[0] == ActRest; });
    EXPECT_EQ(g, 101);
}

// The character starts in row 7 (y 28) above two empty rows. A 5-frame pause ends before any
// sinking.
TEST(Victim, PausedCharacterSinksThroughHoles) {
    auto w = NewMatch();
    SetRows(*w, 0, 7, {"@ . . . . .", ". . . . . .", ". . . . . ."});
    w->match.DiggerAct[0] = ActPause;
    w->match.SpecialState[0] = 5;  // over before it starts sinking
    Act(*w, 0, [&] { return w->match.DiggerAct[0] != ActPause; });
    EXPECT_EQ(w->match.DiggerY[0], 28);
    w->match.DiggerAct[0] = ActPause;
    w->match.DiggerTimer[0] = 0;
    w->match.SpecialState[0] = 30;
    Act(*w, 0, [&] { return w->match.DiggerAct[0] != ActPause; });
    // The 30-frame pause sinks 28 → 36, two rows of 4 units.
    EXPECT_EQ(w->match.DiggerY[0], 36);  // two rows down from frame 12 on, cell-aligned
}

// Knocked lasts 21 frames and leaves SpecialState 1300. The cursor tests show that any value of
// 1000 or more reverses the controls.
TEST(Victim, KnockedGetsUpWithReversedControls) {
    auto w = NewMatch();
    SetRows(*w, 0, 9, {"@ . . . . ."});
    w->match.DiggerAct[0] = ActKnocked;
    const int f = Act(*w, 0, [&] { return w->match.DiggerAct[0] != ActKnocked; });
    EXPECT_EQ(f, 21);
    EXPECT_EQ(w->match.SpecialState[0], 1300);
}

TEST(Practice, LogAndTotals) {
    auto w = NewMatch(ModePractice);
    SetRows(*w, 0, 9, {"@ 1 1 8 . ."});
    // A bonus of 2 under the second eaten cell (column 3).
    w->match.FieldAux[data::CellIndex(0, 3, 9)] = 2;
    Act(*w, 0, [&] { return w->match.PlayerPhase[0] == 0; });
    // The first cell logs {1, 0, 0}. The second logs its 2 points and the bonus of 2.
    EXPECT_EQ(w->match.PracticeLog[14], (std::array<int32_t, 3>{1, 0, 0}));
    EXPECT_EQ(w->match.PracticeLog[15], (std::array<int32_t, 3>{2, 2, 0}));
    EXPECT_EQ(w->match.PracticeTotals[0], 1 + 2 + 2);
    EXPECT_EQ(w->match.PracticeTotals[2], 5);
}

}  // namespace
}  // namespace quarvel::test
