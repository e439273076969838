// Cursor moves, swaps, reversed controls, the mouse and the CPU's reaction chance.
#include <gtest/gtest.h>

#include "fixture.h"

namespace quarvel::test {
namespace {

// Each case presses `pad` once from (x, y). `moved` says whether the previous cursor slot should
// take the old position.
struct MoveCase {
    const char* name;
    uint8_t pad;
    uint8_t x, y;           // current cursor before
    uint8_t want_x, want_y;  // current after
    bool moved;              // previous := old current
    // 1000 or more reverses the directions, as the last three cases show.
    int32_t special_state = 0;
};

class CursorMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CursorMoves, OneStepOrNothing) {
    const MoveCase& c = GetParam();
    auto w = NewMatch();
    // Slot 0 is the current position and slot 1 the previous one. The previous slot is preset to
    // (4, 7) so an untouched slot can be told apart.
    w->match.CursorX[0] = {c.x, 4};
    w->match.CursorY[0] = {c.y, 7};
    w->match.SpecialState[0] = c.special_state;
    w->input.Pad[0] = c.pad;
    CursorStep(*w, 0);
    EXPECT_EQ(w->match.CursorX[0][0], c.want_x);
    EXPECT_EQ(w->match.CursorY[0][0], c.want_y);
    if (c.moved) {
        EXPECT_EQ(w->match.CursorX[0][1], c.x);
        EXPECT_EQ(w->match.CursorY[0][1], c.y);
    } else {  // the previous position stays
        EXPECT_EQ(w->match.CursorX[0][1], 4);
        EXPECT_EQ(w->match.CursorY[0][1], 7);
    }
    // Moving the cursor never starts the character's turn.
    EXPECT_EQ(w->match.PlayerPhase[0], 0);
}

std::string MoveCaseName(const ::testing::TestParamInfo<MoveCase>& i) { return i.param.name; }

// The field is 6 columns (0..5) by 9 rows (0..8). Moves past an edge, two directions at once, and
// no press all leave the cursor where it is.
INSTANTIATE_TEST_SUITE_P(Cases, CursorMoves,
                         ::testing::Values(MoveCase{"UpAtTopRow", PadUp, 2, 0, 2, 0, false},
                                           MoveCase{"Down", PadDown, 2, 0, 2, 1, true},
                                           MoveCase{"DownAtBottom", PadDown, 2, 8, 2, 8, false},
                                           MoveCase{"LeftAtEdge", PadLeft, 0, 3, 0, 3, false},
                                           MoveCase{"Left", PadLeft, 3, 3, 2, 3, true},
                                           MoveCase{"RightAtEdge", PadRight, 5, 3, 5, 3, false},
                                           MoveCase{"Right", PadRight, 3, 3, 4, 3, true},
                                           MoveCase{"UpPlusLeftDoesNothing", PadUp | PadLeft, 3, 3, 3, 3, false},
                                           MoveCase{"NothingPressed", 0, 3, 3, 3, 3, false},
                                           MoveCase{"ReversedLeftGoesRight", PadLeft, 3, 3, 4, 3, true, 1005},
                                           MoveCase{"ReversedUpGoesDown", PadUp, 3, 3, 3, 4, true, 1300},
                                           MoveCase{"ReversalNeeds1000", PadLeft, 3, 3, 2, 3, true, 999}),
                         MoveCaseName);

// The cursor's current cell (3, 1) and previous cell (2, 1) swap codes. The FieldAux and CellFx
// values stay with their cell, and the turn moves from phase 3 to 6.
TEST(Swap, ExchangesCodesOnlyAndStartsTheCharactersTurn) {
    auto w = NewMatch();
    SetRows(*w, 0, 1, {". 7 13 . . ."});
    w->match.FieldAux[data::CellIndex(0, 2, 1)] = 5;
    w->match.CellFx[data::CellIndex(0, 2, 1)] = 9;
    w->match.CursorX[0] = {2, 1};  // on (3, 1), came from (2, 1)
    w->match.CursorY[0] = {0, 0};
    w->match.PlayerPhase[0] = 3;
    w->input.Pad[0] = PadButton;
    CursorStep(*w, 0);
    EXPECT_EQ(Rows(*w, 0)[0], ". 13 7 . . .");
    EXPECT_EQ(w->match.FieldAux[data::CellIndex(0, 2, 1)], 5);
    EXPECT_EQ(w->match.CellFx[data::CellIndex(0, 2, 1)], 9);
    EXPECT_EQ(w->match.PlayerPhase[0], 6);
    EXPECT_EQ(w->sound.SeRequest[0], 2);
    EXPECT_EQ(w->match.CursorX[0][0], 2);  // the cursor does not move
    EXPECT_TRUE(PicturesMatchField(*w, 0));
    // The current and previous slots are unchanged, so a second press swaps the same pair back.
    w->input.Pad[0] = PadButton;  // and again swaps back
    CursorStep(*w, 0);
    EXPECT_EQ(Rows(*w, 0)[0], ". 7 13 . . .");
}

TEST(Swap, TwoEmptyCellsStillCountAsASwap) {
    auto w = NewMatch();
    // At match start the character stands on the cursor's previous cell: nothing swaps.
    w->match.PlayerPhase[0] = 3;
    w->input.Pad[0] = PadButton;
    CursorStep(*w, 0);
    EXPECT_EQ(w->match.PlayerPhase[0], 3);
    // x 24 is column 6, off the cursor's cells, so the button now swaps two empty cells.
    w->match.DiggerX[0] = 4 * 6;
    w->input.Pad[0] = PadButton;
    CursorStep(*w, 0);
    EXPECT_EQ(w->match.PlayerPhase[0], 6);
    EXPECT_EQ(w->sound.SeRequest[0], 2);
}

struct BesideCase {
    const char* name;
    // A 1-based local column at cell centre x = 4 * column. The cursor's cells are columns 2 and
    // 3.
    int chara_col;  // local column of the character in row 3
    bool swaps;
};

class SwapBesideCharacter : public ::testing::TestWithParam<BesideCase> {};

// A swap is refused when the character stands on either swapped cell and allowed when it is next
// to them. In Practice the opponent's pending attacks are cleared whether or not the swap happens.
TEST_P(SwapBesideCharacter, NeverMovesTheCharactersCell) {
    auto w = NewMatch(ModePractice);
    w->match.DiggerX[0] = uint8_t(4 * GetParam().chara_col);
    w->match.DiggerY[0] = 12;
    SetRows(*w, 0, 3, {". 7 8 . . ."});
    w->match.CursorX[0] = {1, 2};  // current (2, 3), previous (3, 3)
    w->match.CursorY[0] = {2, 2};
    w->match.PlayerPhase[0] = 3;
    w->match.PendingAttack[1] = 9;
    w->input.Pad[0] = PadButton;
    CursorStep(*w, 0);
    EXPECT_EQ(Rows(*w, 0)[2], GetParam().swaps ? ". 8 7 . . ." : ". 7 8 . . .");
    EXPECT_EQ(w->match.PlayerPhase[0], GetParam().swaps ? 6 : 3);
    EXPECT_EQ(w->match.PendingAttack[1], 0);  // Practice: cleared either way
}

std::string BesideCaseName(const ::testing::TestParamInfo<BesideCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, SwapBesideCharacter,
                         ::testing::Values(BesideCase{"OnCurrent", 2, false}, BesideCase{"OnPrevious", 3, false},
                                           BesideCase{"Beside", 4, true}),
                         BesideCaseName);

TEST(Swap, CharacterHalfwayThroughACellDoesNotBlock) {
    auto w = NewMatch();
    // x 9 lies between the centres of columns 2 (x 8) and 3 (x 12), so it counts as standing on
    // neither cell.
    w->match.DiggerX[0] = 9;  // between columns 2 and 3
    w->match.DiggerY[0] = 4;
    SetRows(*w, 0, 1, {". 7 8 . . ."});
    w->match.CursorX[0] = {1, 2};
    w->match.CursorY[0] = {0, 0};
    w->match.PendingAttack[1] = 9;
    w->input.Pad[0] = PadButton;
    CursorStep(*w, 0);
    EXPECT_EQ(Rows(*w, 0)[0], ". 8 7 . . .");
    EXPECT_EQ(w->match.PendingAttack[1], 9);  // a present opponent keeps its attacks
}

struct MouseCase {
    const char* name;
    int player;
    int x, y;
    int32_t special_state;
    uint8_t pad_before;
    uint8_t want_pad;
};

class Mouse : public ::testing::TestWithParam<MouseCase> {};

// MouseSteer turns the pointer position into one pad press toward the pointed cell. On the
// cursor's own cell it keeps the pad as it was.
TEST_P(Mouse, SteersTowardThePointedCell) {
    const MouseCase& c = GetParam();
    auto w = NewMatch();
    w->match.CursorX[c.player] = {2, 3};
    w->match.CursorY[c.player] = {4, 4};
    w->match.SpecialState[c.player] = c.special_state;
    w->input.MousePos = {c.x, c.y};
    w->input.Pad[c.player] = c.pad_before;
    MouseSteer(*w, c.player);
    EXPECT_EQ(w->input.Pad[c.player], c.want_pad);
}

std::string MouseCaseName(const ::testing::TestParamInfo<MouseCase>& i) { return i.param.name; }

// Cursor at local (3, 5): player 0's cell spans x 56..75, y 108..127; player 1's x 224..243.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mouse,
    ::testing::Values(MouseCase{"OnTheCursorKeepsTheClick", 0, 60, 110, 0, PadButton, PadButton},
                      MouseCase{"Above", 0, 60, 30, 0, 0, PadUp},
                      MouseCase{"Below", 0, 60, 200, 0, 0, PadDown},
                      MouseCase{"HorizontalWinsOverVertical", 0, 130, 30, 0, 0, PadRight},
                      MouseCase{"LeftEdgeOfTheScreen", 0, 2, 110, 0, 0, PadLeft},
                      MouseCase{"OverTheOtherField", 0, 200, 110, 0, PadButton, PadButton},
                      MouseCase{"BelowTheFields", 0, 60, 208, 0, PadButton, PadButton},
                      MouseCase{"RightPlayer", 1, 190, 110, 0, 0, PadLeft},
                      MouseCase{"RightPlayerOnCursor", 1, 230, 110, 0, PadButton, PadButton},
                      MouseCase{"RightPlayerCentreColumnIgnored", 1, 183, 110, 0, 0, 0},
                      MouseCase{"ReversedMirrorsTheCell", 0, 20, 30, 1005, 0, PadRight},
                      MouseCase{"ReversedOnTheMirrorCell", 0, 76, 110, 1005, PadButton, PadButton}),
    MouseCaseName);

// The pointer is up and to the right of the cursor. It steers only with CheckBox1 on, moving the
// starting column 2 to 3.
TEST(Mouse, OnlyWithTheMouseOption) {
    auto w = NewMatch();
    w->input.MousePos = {130, 30};
    CursorStep(*w, 0);
    EXPECT_EQ(w->match.CursorX[0][0], 2);
    w->panel.CheckBox1 = true;
    CursorStep(*w, 0);
    EXPECT_EQ(w->match.CursorX[0][0], 3);
}

struct CpuCase {
    int level, round;
};

class CpuReaction : public ::testing::TestWithParam<CpuCase> {};

// The CPU reacts when a draw from 0..31 is below 4 * level + 8 + round. Level 0 round 1 gives
// 9/32, and level 4 round 8 reaches 32, so it always reacts.
TEST_P(CpuReaction, ChanceOutOf32) {
    const CpuCase& c = GetParam();
    auto w = NewMatch();
    w->shell.PlayerKind[0] = KindCpu;
    w->panel.UpDown1 = c.level;
    w->match.Round = uint8_t(c.round);
    const int chance = 4 * c.level + 8 + c.round;
    int reacted = 0, expected = 0;
    for (int i = 0; i < 200; ++i) {
        // The probe copies the generator and makes the same draw CursorStep is about to make.
        Random probe = w->rng;
        if (RandInt(probe, 32) < chance) ++expected;
        // A plan at its last step: on a reacting frame the CPU presses Button and moves on to
        // step 60 without drawing a number, so the probe stays in step with the generator.
        w->cpu.CpuMode[0] = 20;
        w->cpu.CpuStep[0] = 70;
        CursorStep(*w, 0);
        if (w->cpu.CpuStep[0] == 60) ++reacted;
    }
    EXPECT_EQ(reacted, expected);
    if (chance >= 32) {
        EXPECT_EQ(reacted, 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CpuReaction,
                         ::testing::Values(CpuCase{0, 1}, CpuCase{2, 1}, CpuCase{4, 8}, CpuCase{3, 4}));

// With reversed controls, a reacting CPU makes a second draw from 0..5 to pick a press from kPress
// and drops its plan. The generator ends exactly two draws on, matching the probe.
TEST(CpuReaction, ReversedControlsPressAtRandomAndDropThePlan) {
    auto w = NewMatch();
    w->shell.PlayerKind[0] = KindCpu;
    w->panel.UpDown1 = 4;
    w->match.Round = 8;  // reacts every frame
    w->match.SpecialState[0] = 1200;
    w->cpu.CpuMode[0] = 20;
    Random probe = w->rng;
    RandInt(probe, 32);
    static constexpr uint8_t kPress[6] = {0, PadUp, PadDown, PadLeft, PadRight, PadButton};
    const uint8_t want = kPress[RandInt(probe, 6)];
    CursorStep(*w, 0);
    EXPECT_EQ(w->match.CpuPad[0], want);
    EXPECT_EQ(w->cpu.CpuMode[0], 0);
    EXPECT_EQ(w->rng.state, probe.state);
}

// An absent player's press is ignored, the cursor stays in its starting column 2, and the
// generator is not drawn from.
TEST(CursorStep, AbsentPlayerDoesNothingAndDrawsNothing) {
    auto w = NewMatch();
    w->shell.PlayerKind[0] = KindAbsent;
    w->input.Pad[0] = PadRight;
    const Random before = w->rng;
    CursorStep(*w, 0);
    EXPECT_EQ(w->match.CursorX[0][0], 2);
    EXPECT_EQ(w->rng.state, before.state);
}

}  // namespace
}  // namespace quarvel::test
