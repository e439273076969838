// Each special move frame by frame: its length and end state, its pictures, the frames on
// which it changes a field or the opponent, and its 1-in-16 mishaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace quarvel::test {
namespace {

// ---------------------------------------------------------------------------------------
// Length and end state.

struct EndCase {
    // Returned by EndName as the gtest parameter name, so each value must be unique and use only
    // letters, digits and underscores.
    const char* name;
    // Character index handed to BeginSpecial; the cases use 0 through 7, one move each.
    uint8_t chara;
    int player;
    // Decides whether ForceNextSixteen rigs the move's 1-in-16 draw to come up as a mishap.
    bool mishap;
    // The loop checks for ActSpecial before each of these frames, so a count that is too large
    // fails early. A count that is too small shows up as a wrong end state.
    int frames;  // frames of the move, the last one included
    // Expected DiggerAct and DiggerTimer once the last frame has run.
    uint8_t act, timer;
    // Expected SpecialState at the end, e.g. 1 for phew and ramy, or 20 for boma's pause.
    int32_t state;
    int frame;  // DiggerFrame after the last frame
};

class MoveEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(MoveEnd, LastsItsFramesAndEndsAsScripted) {
    const EndCase& c = GetParam();
    auto w = NewMatch(7);
    const int p = c.player;
    // A known starting picture; mimi's first frame leaves DiggerFrame alone, so the picture script
    // expects this 3 after frame 1.
    w->match.DiggerFrame[p] = 3;
    BeginSpecial(*w, p, c.chara);
    ForceNextSixteen(*w, c.mishap);  // every move's first draw is its 1-in-16 draw
    for (int i = 1; i <= c.frames; ++i) {
        // ASSERT stops the case at the first early end instead of calling SpecialFrame on a
        // character that has left the move.
        ASSERT_EQ(w->match.DiggerAct[p], ActSpecial) << "ended early, before frame " << i;
        SpecialFrame(*w, p);
    }
    EXPECT_EQ(w->match.DiggerAct[p], c.act);
    EXPECT_EQ(w->match.DiggerTimer[p], c.timer);
    EXPECT_EQ(w->match.SpecialState[p], c.state);
    EXPECT_EQ(w->match.DiggerFrame[p], c.frame);
    // Every case, mishaps included, must leave the field walls untouched.
    EXPECT_TRUE(WallsIntact(*w));
    // Both fields are checked because some moves change the mover's own field and others change
    // the opponent's.
    EXPECT_TRUE(PicturesMatchField(*w, 0));
    EXPECT_TRUE(PicturesMatchField(*w, 1));
}

std::string EndName(const ::testing::TestParamInfo<EndCase>& i) { return i.param.name; }

// Lengths depend on where the character starts. With NewMatch's default positions acha takes 63
// frames for either side, but the Acha test, which places her in column 3, expects 67 for player
// 0. Lezy's mishap ends at frame 20 because the strike stuns her.
INSTANTIATE_TEST_SUITE_P(
    Moves, MoveEnd,
    ::testing::Values(EndCase{"Phew", 0, 0, false, 62, ActRest, 0, 1, 35},
                      EndCase{"RamyRestsWithTimerOne", 1, 1, false, 51, ActRest, 1, 1, 19},
                      EndCase{"Lezy", 2, 0, false, 40, ActRest, 0, 0, 0},
                      EndCase{"LezyMishapStunsHerAtTheStrike", 2, 1, true, 20, ActStunned, 0, 0, 38},
                      EndCase{"AchaLeft", 3, 0, false, 63, ActRest, 0, 0, 0},
                      EndCase{"AchaRight", 3, 1, false, 63, ActRest, 0, 0, 0},
                      EndCase{"Mimi", 4, 0, false, 102, ActRest, 0, 0, 20},
                      EndCase{"Goo", 5, 1, false, 44, ActRest, 0, 0, 25},
                      EndCase{"GooMishapKnocksGooDown", 5, 0, true, 44, ActKnocked, 0, 0, 25},
                      EndCase{"BomaPausesTwentyFrames", 6, 0, false, 36, ActPause, 0, 20, 23},
                      EndCase{"BomaMishap", 6, 1, true, 36, ActPause, 0, 20, 23},
                      EndCase{"Gen", 7, 0, false, 40, ActRest, 0, 0, 0},
                      EndCase{"GenMishap", 7, 1, true, 40, ActRest, 0, 0, 0}),
    EndName);

// ---------------------------------------------------------------------------------------
// Pictures: the sheet cell shown after the n-th frame of the move.

struct PictureCase {
    uint8_t chara;
    // Pairs must rise in frame order: the loop only moves forward, so an out-of-order pair would
    // check a later frame's picture.
    std::vector<std::pair<int, int>> frames;  // (frame of the move, DiggerFrame after it)
};

class MovePictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(MovePictures, FollowTheScript) {
    const PictureCase& c = GetParam();
    auto w = NewMatch(3);
    w->match.DiggerFrame[0] = 3;
    BeginSpecial(*w, 0, c.chara);
    // No mishap, so every script here is the ordinary run of the move.
    ForceNextSixteen(*w, false);
    int done = 0;
    for (const auto& [n, cell] : c.frames) {
        // Advances only the frames still missing. A pair whose frame was already reached, such as
        // {45, 27} then {46, 27}, costs one frame.
        while (done < n) {
            SpecialFrame(*w, 0);
            ++done;
        }
        EXPECT_EQ(w->match.DiggerFrame[0], cell) << "character " << int(c.chara) << " frame " << n;
    }
}

// Each pair pins a picture change. For phew, {5, 16} then {6, 17} means the cell switches on the
// sixth frame.
INSTANTIATE_TEST_SUITE_P(
    Scripts, MovePictures,
    ::testing::Values(
        // phew: the spin 25, 26, 27 three frames each, three times over, from 20 to 46.
        PictureCase{0, {{1, 16}, {5, 16}, {6, 17}, {9, 18}, {10, 19}, {13, 20}, {14, 16}, {17, 16}, {18, 24},
                        {20, 25}, {22, 25}, {23, 26}, {26, 27}, {29, 25}, {45, 27}, {46, 27}, {47, 16},
                        {52, 17}, {53, 23}, {56, 39}, {57, 20}, {60, 32}, {61, 35}}},
        // ramy counts from 0: its n-th frame shows the cell of t = n - 1.
        PictureCase{1, {{1, 32}, {4, 32}, {5, 33}, {20, 36}, {21, 37}, {25, 3}, {27, 19}, {29, 16}, {35, 17},
                        {37, 18}, {39, 17}, {45, 18}, {47, 19}, {51, 19}}},
        PictureCase{2, {{1, 32}, {4, 32}, {5, 33}, {6, 34}, {13, 33}, {14, 34}, {15, 35}, {19, 36}, {20, 38},
                        {24, 38}, {25, 33}, {34, 34}, {35, 32}, {39, 32}}},
        // acha shows 34 as she sets off; the dash itself is her effect sprite.
        PictureCase{3, {{1, 34}, {30, 34}}},
        // mimi: unchanged on the first frame, then the flapping in blocks of eight.
        PictureCase{4, {{1, 3}, {2, 22}, {4, 21}, {8, 23}, {9, 23}, {10, 22}, {41, 23}, {42, 19}, {80, 19},
                        {81, 20}, {101, 20}}},
        PictureCase{5, {{1, 25}, {4, 25}, {5, 12}, {10, 13}, {14, 13}, {15, 26}, {16, 26}, {17, 27}, {19, 26},
                        {28, 26}, {29, 27}, {30, 13}, {35, 12}, {40, 25}, {43, 25}}},
        PictureCase{6, {{1, 20}, {9, 20}, {10, 21}, {20, 22}, {30, 23}, {35, 23}}},
        PictureCase{7, {{1, 32}, {5, 33}, {10, 34}, {15, 35}, {20, 36}, {25, 35}, {27, 37}, {29, 37}, {30, 33},
                        {35, 21}, {39, 21}}}));

// ---------------------------------------------------------------------------------------
// phew: every piece of the own field becomes its linked piece on frame 61.

TEST(Phew, LinksEveryPieceOfTheOwnFieldOnFrame61) {
    auto w = NewMatch();
    // The '@' puts phew in row 5 and leaves that cell empty, so it reads '.' in the expected rows
    // below.
    SetRows(*w, 0, 5,
            {". . . @ . .",  //
             "1 7 13 . 2 8",  //
             "14 3 9 15 . 4",  //
             "10 16 5 11 17 6",  //
             "12 18 . . 7 13"});
    // A filled opponent field that must come through frame 61 unchanged.
    SetRows(*w, 1, 8, {"7 13 . 9 . 18", "8 8 8 8 8 8"});
    const auto opponent = Rows(*w, 1);
    const auto before = Rows(*w, 0);
    BeginSpecial(*w, 0, 0);
    // Sixty frames of show only: the own field must still match its starting rows.
    for (int i = 1; i <= 60; ++i) SpecialFrame(*w, 0);
    EXPECT_EQ(Rows(*w, 0), before);

    SpecialFrame(*w, 0);  // frame 61
    EXPECT_EQ(w->sound.SeRequest[0], 12);
    // Each code maps to ((code - 1) mod 6) + 1; for example 7 and 13 become 1, 14 becomes 2 and 18
    // becomes 6, while empty cells stay empty.
    const std::vector<std::string> linked = {". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .",
                                             ". . . . . .", "1 1 1 . 2 2", "2 3 3 3 . 4",
                                             "4 4 5 5 5 6", "6 6 . . 1 1"};
    EXPECT_EQ(Rows(*w, 0), linked);
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 9; ++r) EXPECT_EQ(Fx(*w, 0, c, r), Cell(*w, 0, c, r) ? 24 : 0) << c << "," << r;
    EXPECT_EQ(Rows(*w, 1), opponent);
    EXPECT_TRUE(PicturesMatchField(*w, 0));

    SpecialFrame(*w, 0);  // frame 62: the lasting effect, afterimages where phew stands
    // Packs phew's position as x + 60 * y, the form both position work values are expected to
    // hold.
    const int32_t here = w->match.DiggerX[0] + 60 * w->match.DiggerY[0];
    EXPECT_EQ(w->match.SpecialState[0], 1);
    EXPECT_EQ(w->match.SpecialWorkA[0], here);
    EXPECT_EQ(w->match.SpecialWorkC[0], here);
    EXPECT_EQ(w->match.SpecialWorkB[0], 35);
    EXPECT_EQ(w->match.SpecialWorkD[0], 35);
}

// ---------------------------------------------------------------------------------------
// ramy: the orb flies to the player's depth marker and stays there as a shield.

class Ramy : public ::testing::TestWithParam<int> {};

TEST_P(Ramy, OrbLandsOnTheDepthMarker) {
    const int p = GetParam();
    auto w = NewMatch();
    w->match.Depth[p] = 5;
    w->match.DiggerY[p] = 36;
    // This value must survive frames 1 to 20 and be overwritten only by the throw on frame 21.
    w->match.SpecialState[p] = 1300;  // reversed controls are wiped by the throw
    BeginSpecial(*w, p, 1);
    SpecialFrame(*w, p);
    EXPECT_EQ(w->sound.SeRequest[p], 13);
    // Frames 2 to 20 are t = 1 to 19, the wind-up before the throw.
    for (int i = 2; i <= 20; ++i) SpecialFrame(*w, p);
    EXPECT_EQ(w->match.SpecialState[p], 1300);
    SpecialFrame(*w, p);  // t = 20: thrown
    EXPECT_EQ(w->match.SpecialState[p], Xc(*w, p));
    EXPECT_EQ(w->match.SpecialWorkA[p], Yc(*w, p));
    EXPECT_EQ(w->match.SpecialWorkB[p], 38);
    // (20 + 64 - 180 + 450) / 30 = 354 / 30, which integer division truncates to 11.
    EXPECT_EQ(w->match.SpecialWorkC[p], (4 * 5 + 64 - 180 + 450) / 30);
    for (int i = 22; i <= 50; ++i) SpecialFrame(*w, p);
    // After t = 49 the orb sits at 136 for player 0 or 160 for player 1.
    EXPECT_EQ(w->match.SpecialState[p], 136 + 24 * p);
    EXPECT_EQ(w->match.DiggerAct[p], ActSpecial);

    const uint8_t group = w->digits.SparkleGroup;
    SpecialFrame(*w, p);  // t = 50
    EXPECT_EQ(w->match.SpecialState[p], 1);
    EXPECT_EQ(w->sound.SeRequest[p], 5);
    // The landing opens the next sparkle group, wrapping to 0 after the last of kSparkleGroups.
    const uint8_t burst = uint8_t((group + 1) % kSparkleGroups);
    EXPECT_EQ(w->digits.SparkleGroup, burst);
    EXPECT_EQ(w->digits.Sparkles[burst][0].X, 24 * p + 142);
    // 4 * 5 + 78 = 98, with 5 being the depth set above.
    EXPECT_EQ(w->digits.Sparkles[burst][0].Y, 4 * 5 + 78);
}

INSTANTIATE_TEST_SUITE_P(Players, Ramy, ::testing::Values(0, 1));

// ---------------------------------------------------------------------------------------
// lezy: lightning down one column on frame 20.

struct LezyCase {
    const char* name;
    int player;
    int opponent_column;  // local column of the opponent's character
    bool mishap;
    bool opponent_stunned;
};

class Lezy : public ::testing::TestWithParam<LezyCase> {};

TEST_P(Lezy, StrikesTheColumnOnFrame20) {
    const LezyCase& c = GetParam();
    const int p = c.player, q = 1 - p;
    auto w = NewMatch(11);
    // Eight full rows under row 1 on both fields, so any emptied cell stands out.
    const std::vector<std::string> floor(8, "8 9 10 11 12 7");
    for (int i : {0, 1}) SetRows(*w, i, 2, floor);
    SetRows(*w, p, 1, {". @ . . . ."});                  // lezy in local column 2
    SetRows(*w, q, 1, {std::string(". . . . . .")});
    // Columns are 7 apart between the fields and 4 DiggerX units wide. Opponent column 5 on field
    // 1 gives 4 * (7 + 5) = 48.
    w->match.DiggerX[q] = uint8_t(4 * (7 * q + c.opponent_column));
    // DiggerY 4 puts the opponent in row 1, the empty row above the floor.
    w->match.DiggerY[q] = 4;
    w->match.DiggerAct[q] = ActWatch;
    BeginSpecial(*w, p, 2);
    // Her 1-in-16 draw comes on frame 19, so the rig is set only after the first 18 frames.
    for (int i = 1; i <= 18; ++i) SpecialFrame(*w, p);
    ForceNextSixteen(*w, c.mishap);
    SpecialFrame(*w, p);  // 19: the draw and the lightning's x
    EXPECT_EQ(w->match.SpecialWorkA[p], c.mishap ? 1 : 0);
    // Without a mishap the bolt's x lies 168 toward the other field, plus 168 for player 0 and
    // minus 168 for player 1. A mishap keeps her own x.
    EXPECT_EQ(w->match.SpecialState[p], Xc(*w, p) + (c.mishap ? 0 : p == 0 ? 168 : -168));
    // Snapshot taken before the strike, to tell struck cells from the rest.
    const auto field = w->match.Field;

    SpecialFrame(*w, p);  // 20: the strike
    EXPECT_EQ(w->sound.SeRequest[p], 14);
    const int struck = c.mishap ? p : q;  // column 2 of this field
    for (int f : {0, 1}) {
        for (int col = 1; col <= 6; ++col)
            for (int r = 1; r <= 9; ++r) {
                const int cell = data::CellIndex(f, col, r);
                const bool hit = f == struck && col == 2;
                // Only column 2 of the struck field is emptied and gets effect 24; every other
                // cell of both fields keeps its value.
                EXPECT_EQ(w->match.Field[size_t(cell)], hit ? 0 : field[size_t(cell)]) << f << col << r;
                EXPECT_EQ(w->match.CellFx[size_t(cell)], hit ? 24 : 0) << f << col << r;
            }
        EXPECT_TRUE(PicturesMatchField(*w, f));
    }
    // The opponent is stunned only if it stands in the struck column, which a mishap moves to
    // lezy's own field.
    EXPECT_EQ(w->match.DiggerAct[q], c.opponent_stunned ? ActStunned : ActWatch);
    if (c.mishap) {
        EXPECT_EQ(w->match.DiggerAct[p], ActStunned);
        // The mishap also clears her state and her draw flag.
        EXPECT_EQ(w->match.SpecialState[p], 0);
        EXPECT_EQ(w->match.SpecialWorkA[p], 0);
    } else {
        EXPECT_EQ(w->match.DiggerAct[p], ActSpecial);
    }
}

std::string LezyName(const ::testing::TestParamInfo<LezyCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, Lezy,
                         ::testing::Values(LezyCase{"LeftHitsOpponentInColumn", 0, 2, false, true},
                                           LezyCase{"LeftMissesOpponentElsewhere", 0, 3, false, false},
                                           LezyCase{"RightHitsOpponentInColumn", 1, 2, false, true},
                                           LezyCase{"RightMissesOpponentElsewhere", 1, 5, false, false},
                                           LezyCase{"MishapStrikesHerOwnColumn", 0, 2, true, false},
                                           LezyCase{"RightMishap", 1, 2, true, false}),
                         LezyName);

// ---------------------------------------------------------------------------------------
// acha: the dash, the pause it gives, the row blown away, and the jump to the opponent's height.

struct AchaCase {
    const char* name;
    int player;
    int own_y, opponent_y;  // DiggerY values
    bool mishap;
    bool hit;
    int end_y;  // acha's DiggerY after the move
};

class Acha : public ::testing::TestWithParam<AchaCase> {};

TEST_P(Acha, DashesAndClearsTheOpponentsRowAtHerHeight) {
    const AchaCase& c = GetParam();
    const int p = c.player, q = 1 - p;
    auto w = NewMatch(5);
    // Nine full rows on both fields, so the only empty cells are the ones the test makes.
    for (int i : {0, 1}) SetRows(*w, i, 1, std::vector<std::string>(9, "8 9 10 11 12 7"));
    // Acha in column 3 and the opponent in column 5, each in its own field.
    w->match.DiggerX[p] = uint8_t(4 * (7 * p + 3));
    w->match.DiggerY[p] = uint8_t(c.own_y);
    w->match.DiggerX[q] = uint8_t(4 * (7 * q + 5));
    w->match.DiggerY[q] = uint8_t(c.opponent_y);
    w->match.DiggerAct[q] = ActWatch;
    // Empties acha's own cell, e.g. DiggerY 20 is row 5.
    SetCell(*w, data::CellIndex(p, 3, c.own_y / 4), 0);
    const int start_x = Xc(*w, p);
    BeginSpecial(*w, p, 3);
    // Here a mishap makes her jump to the opponent's height before the dash.
    ForceNextSixteen(*w, c.mishap);

    SpecialFrame(*w, p);
    EXPECT_EQ(w->sound.SeRequest[p], 15);
    // After a jump her DiggerY is the opponent's row times 4. An opponent at 30 lands her at 28,
    // row 7, so that dash misses.
    EXPECT_EQ(w->match.DiggerY[p], c.end_y);
    EXPECT_EQ(w->match.SpecialState[p], start_x);
    EXPECT_EQ(w->match.SpecialWorkA[p], Yc(*w, p));
    EXPECT_EQ(w->match.SpecialWorkB[p], 34);
    // A jump empties the cell she lands in; no other cell of her field changes before the end.
    EXPECT_EQ(Cell(*w, p, 3, c.end_y / 4), 0);
    const auto own = Rows(*w, p);

    const auto theirs = Rows(*w, q);
    // The first frame already ran, so frames starts at 1; farthest tracks the dash's extreme x;
    // hit_frame records when the opponent first pauses.
    int frames = 1, farthest = start_x, hit_frame = 0;
    // The 200-frame cap keeps a move that never ends from hanging the test.
    while (w->match.DiggerAct[p] == ActSpecial && frames < 200) {
        SpecialFrame(*w, p);
        ++frames;
        if (w->match.DiggerAct[p] == ActSpecial) {
            ASSERT_EQ(Rows(*w, q), theirs) << "the row goes only on the last frame, not on frame " << frames;
            // Player 0 dashes toward larger x and player 1 toward smaller, so the extreme is a max
            // or a min.
            farthest = p == 0 ? std::max(farthest, w->match.SpecialState[p]) : std::min(farthest, w->match.SpecialState[p]);
            if (hit_frame == 0 && w->match.DiggerAct[q] == ActPause) hit_frame = frames;
        }
    }
    // She starts in column 3, so player 0 runs 22 dash steps each way and player 1 runs 20, giving
    // 4 more frames on the left.
    EXPECT_EQ(frames, 63 + (p == 0 ? 4 : 0));  // 22 or 20 dash steps each way
    EXPECT_EQ(farthest, p == 0 ? 268 : 16);
    EXPECT_EQ(w->match.DiggerAct[q], c.hit ? ActPause : ActWatch);
    if (c.hit) {
        EXPECT_EQ(w->match.SpecialState[q], 160);
        EXPECT_EQ(w->match.DiggerTimer[q], 0);
        EXPECT_GT(hit_frame, 10);  // on the way out
        EXPECT_LE(hit_frame, 30);
    }
    EXPECT_EQ(w->sound.SeRequest[p], 6);
    EXPECT_EQ(w->match.SpecialWorkB[p], 27);
    EXPECT_EQ(Rows(*w, p), own);
    const int row = c.end_y / 4;
    for (int col = 1; col <= 6; ++col)
        for (int r = 1; r <= 9; ++r) {
            // Her final height picks the row that is blown away, whether or not the opponent was
            // hit. A miss still empties row end_y / 4.
            EXPECT_EQ(Cell(*w, q, col, r) == 0, r == row) << col << "," << r;
            EXPECT_EQ(Fx(*w, q, col, r), r == row ? 29 : 0) << col << "," << r;
        }
    EXPECT_TRUE(PicturesMatchField(*w, q));
    EXPECT_TRUE(PicturesMatchField(*w, p));
}

std::string AchaName(const ::testing::TestParamInfo<AchaCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, Acha,
    ::testing::Values(AchaCase{"SameHeightHits", 0, 20, 20, false, true, 20},
                      AchaCase{"OtherHeightMisses", 0, 20, 28, false, false, 20},
                      AchaCase{"RightSameHeightHits", 1, 32, 32, false, true, 32},
                      AchaCase{"RightOtherHeightMisses", 1, 12, 32, false, false, 12},
                      AchaCase{"JumpMakesTheDashSure", 0, 8, 32, true, true, 32},
                      AchaCase{"RightJump", 1, 36, 4, true, true, 4},
                      // An opponent between two rows: she lands in the row it is in.
                      AchaCase{"JumpToAnOpponentBetweenRows", 0, 8, 30, true, false, 28}),
    AchaName);

// ---------------------------------------------------------------------------------------
// mimi: the flyer's way to mimi, to the opponent and to the drop cell.

class Mimi : public ::testing::TestWithParam<int> {};

TEST_P(Mimi, CarriesTheOpponentToARandomCell) {
    const int p = GetParam(), q = 1 - p;
    auto w = NewMatch(21);
    SetRows(*w, q, 1, std::vector<std::string>(9, "8 9 10 11 12 7"));
    // Row 1 is rewritten with the opponent in column 3 and two blocks, leaving the drop free to
    // land on a full or an empty cell.
    SetRows(*w, q, 1, {". . @ . 8 9"});
    w->match.DiggerAct[q] = ActWatch;
    // Mimi in row 1.
    w->match.DiggerY[p] = 4;
    BeginSpecial(*w, p, 4);

    SpecialFrame(*w, p);  // t = 0
    EXPECT_EQ(w->sound.SeRequest[p], 16);
    // The flyer starts at x 0 for player 0 or 284 for player 1.
    EXPECT_EQ(w->match.SpecialState[p], 284 * p);
    EXPECT_EQ(w->match.SpecialWorkA[p], 0);
    EXPECT_EQ(w->match.SpecialWorkB[p], 31);
    // A twentieth, truncated toward zero: -192 / 20 is -9 (not -10) on the left.
    EXPECT_EQ(w->match.SpecialWorkC[p], p == 0 ? -9 : -8);

    // Frames run in blocks of 20, with t = frame - 1: to mimi's x, then her y, then the opponent's
    // x, then its y.
    for (int i = 2; i <= 20; ++i) SpecialFrame(*w, p);
    EXPECT_EQ(w->match.SpecialState[p], Xc(*w, p));  // on mimi after t = 19
    for (int i = 21; i <= 40; ++i) SpecialFrame(*w, p);
    EXPECT_EQ(w->match.SpecialWorkA[p], Yc(*w, p));
    EXPECT_EQ(w->match.SpecialWorkB[p], 39);
    for (int i = 41; i <= 60; ++i) SpecialFrame(*w, p);
    EXPECT_EQ(w->match.SpecialState[p], Xc(*w, q));  // on the opponent after t = 59
    for (int i = 61; i <= 80; ++i) SpecialFrame(*w, p);
    EXPECT_EQ(w->match.SpecialWorkA[p], Yc(*w, q));
    EXPECT_EQ(w->match.DiggerAct[q], ActWatch);

    // A copy of the generator predicts the draws of t = 80 without using them up.
    Random peek = w->rng;
    // The column is global, 7 * q plus 1 to 6. Drawing it before the row matches the order the
    // move uses.
    const int column = 7 * q + 1 + RandInt(peek, 6);
    const int row = 1 + RandInt(peek, 9);
    const auto before = Rows(*w, q);
    SpecialFrame(*w, p);  // t = 80: the column first, then the row
    EXPECT_EQ(w->match.SpecialWorkD[p], column);
    EXPECT_EQ(w->match.SpecialWorkE[p], row);
    for (int i = 82; i <= 100; ++i) SpecialFrame(*w, p);
    // After t = 99 the flyer's x is 20 * column - 4 + 28 * q. For q = 1 and column 8 that is 160 -
    // 4 + 28 = 184.
    EXPECT_EQ(w->match.SpecialState[p], 20 * column - 4 + 28 * q);
    EXPECT_EQ(Rows(*w, q), before);

    SpecialFrame(*w, p);  // t = 100: the drop
    // Global column times FieldRows plus row, the same indexing CellIndex gives.
    const int cell = column * data::FieldRows + row;
    EXPECT_EQ(w->match.Field[size_t(cell)], 0);
    EXPECT_EQ(w->match.CellFx[size_t(cell)], 24);
    EXPECT_EQ(w->match.DiggerX[q], 4 * column);
    EXPECT_EQ(w->match.DiggerY[q], 4 * row);
    EXPECT_EQ(w->match.DiggerAct[q], ActPause);
    EXPECT_EQ(w->match.DiggerTimer[q], 0);
    // The dropped opponent pauses with state 60 and timer 0.
    EXPECT_EQ(w->match.SpecialState[q], 60);
    int changed = 0;
    const auto after = Rows(*w, q);
    for (size_t r = 0; r < 9; ++r) changed += after[r] != before[r];
    // Only the drop cell can change, so at most one row of the opponent's field differs.
    EXPECT_LE(changed, 1);
    EXPECT_TRUE(PicturesMatchField(*w, q));
    EXPECT_EQ(w->match.DiggerAct[p], ActSpecial);
    // The move ends on the frame after the drop, frame 102.
    SpecialFrame(*w, p);
    EXPECT_EQ(w->match.DiggerAct[p], ActRest);
}

INSTANTIATE_TEST_SUITE_P(Players, Mimi, ::testing::Values(0, 1));

// ---------------------------------------------------------------------------------------
// goo: the lob lands on the opponent on frame 43 and knocks it down on frame 44.

struct GooCase {
    const char* name;
    int player;
    bool mishap;
};

class Goo : public ::testing::TestWithParam<GooCase> {};

TEST_P(Goo, KnocksTheOpponentDown) {
    const GooCase& c = GetParam();
    const int p = c.player, q = 1 - p;
    auto w = NewMatch(9);
    // The opponent stands in column 5, row 6, on a full floor row.
    SetRows(*w, q, 6, {". . . . @ .", "8 8 8 8 8 8"});
    SetRows(*w, p, 2, {". @ . . . .", "8 8 8 8 8 8"});
    w->match.DiggerAct[q] = ActWatch;
    w->match.SpecialWorkB[p] = 31;  // left over from an earlier move
    BeginSpecial(*w, p, 5);
    for (int i = 1; i <= 4; ++i) {
        SpecialFrame(*w, p);
        // The stale 31 is cleared from the first frame and stays 0 until the lob.
        EXPECT_EQ(w->match.SpecialWorkB[p], 0) << i;
    }
    for (int i = 5; i <= 14; ++i) SpecialFrame(*w, p);
    EXPECT_EQ(w->match.SpecialState[p], Xc(*w, p));
    EXPECT_EQ(w->match.SpecialWorkA[p], Yc(*w, p));
    EXPECT_EQ(w->match.SpecialWorkB[p], 31);
    // (120 - 40 - 450) / 30 = -370 / 30, truncated toward zero to -12.
    EXPECT_EQ(w->match.SpecialWorkC[p], (5 * 24 - 5 * 8 - 450) / 30);
    for (int i = 15; i <= 43; ++i) SpecialFrame(*w, p);
    EXPECT_EQ(w->match.SpecialState[p], Xc(*w, q));
    EXPECT_EQ(w->match.DiggerAct[q], ActWatch);

    // Snapshot of both fields; the knock-down must not change a single cell.
    const auto fields = std::pair{Rows(*w, 0), Rows(*w, 1)};
    // Goo's 1-in-16 draw comes on frame 44, the knock-down itself.
    ForceNextSixteen(*w, c.mishap);
    const uint8_t group = w->digits.SparkleGroup;
    SpecialFrame(*w, p);  // 44
    // A mishap knocks goo down as well; without one she returns to rest.
    EXPECT_EQ(w->match.DiggerAct[p], c.mishap ? ActKnocked : ActRest);
    EXPECT_EQ(w->match.DiggerTimer[p], 0);
    EXPECT_EQ(w->match.DiggerAct[q], ActKnocked);
    EXPECT_EQ(w->match.DiggerTimer[q], 0);
    EXPECT_EQ(w->sound.SeRequest[p], 17);
    // The hit marks the opponent's cell, column 5 row 6, with effect 24 and leaves its contents
    // alone.
    EXPECT_EQ(Fx(*w, q, 5, 6), 24);
    const uint8_t burst = uint8_t((group + 1) % kSparkleGroups);
    // The burst is centred from the opponent's DiggerX and DiggerY, plus 28 on the right field.
    EXPECT_EQ(w->digits.Sparkles[burst][0].X, 5 * w->match.DiggerX[q] + 28 * q + 2);
    EXPECT_EQ(w->digits.Sparkles[burst][0].Y, 5 * w->match.DiggerY[q] + 14);
    EXPECT_EQ(std::pair(Rows(*w, 0), Rows(*w, 1)), fields);
}

std::string GooName(const ::testing::TestParamInfo<GooCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, Goo,
                         ::testing::Values(GooCase{"Left", 0, false}, GooCase{"Right", 1, false},
                                           GooCase{"MishapFellsBoth", 0, true}, GooCase{"RightMishap", 1, true}),
                         GooName);

// ---------------------------------------------------------------------------------------
// boma and gen: every block of a field replaced, column by column, top to bottom.

struct ShuffleCase {
    const char* name;
    uint8_t chara;
    int player;
    bool mishap;
};

class Shuffle : public ::testing::TestWithParam<ShuffleCase> {};

TEST_P(Shuffle, ReplacesEveryBlockInColumnOrder) {
    const ShuffleCase& c = GetParam();
    const int p = c.player, q = 1 - p;
    const int target = c.chara == 6 ? p : q;  // boma its own field, gen the opponent's
    // The field changes on frame 35 for boma and on frame 27 for gen.
    const int event = c.chara == 6 ? 35 : 27;
    auto w = NewMatch(33);
    // Both fields hold the same mix of empty and filled cells, so the untouched field can be
    // compared as it was.
    const std::vector<std::string> field = {
        ". . . . . .",     ". . . . . .",     ". . 2 . . .",  "7 . 13 . . 18", "8 9 . 10 11 12",
        "1 14 15 16 17 3", "4 5 6 7 8 9",     ". . 3 3 . 4", "10 11 12 13 14 15"};
    for (int i : {0, 1}) SetRows(*w, i, 1, field);
    w->match.DiggerAct[q] = ActWatch;
    const auto untouched = Rows(*w, 1 - target);
    const auto before = Rows(*w, target);
    BeginSpecial(*w, p, c.chara);
    // Every frame before the event leaves the target field alone and the opponent watching.
    for (int i = 1; i < event; ++i) SpecialFrame(*w, p);
    EXPECT_EQ(Rows(*w, target), before);
    EXPECT_EQ(w->match.DiggerAct[q], ActWatch);

    ForceNextSixteen(*w, c.mishap);
    Random peek = w->rng;
    // The copy first consumes the 1-in-16 draw, which always comes before the per-block draws.
    RandInt(peek, 16);
    // Indexed [column][row] from 1, so row 0 and column 0 stay unused.
    std::vector<std::vector<int>> expect(7, std::vector<int>(10, 0)), was = expect;
    for (int col = 1; col <= 6; ++col)
        for (int r = 1; r <= 9; ++r) {
            was[size_t(col)][size_t(r)] = Cell(*w, target, col, r);
            if (Cell(*w, target, col, r) == 0) continue;
            if (c.chara == 6)
                expect[size_t(col)][size_t(r)] = c.mishap ? 4 + RandInt(peek, 2) : 1 + RandInt(peek, 6);
            else
                expect[size_t(col)][size_t(r)] = (1 + RandInt(peek, 6)) * (c.mishap ? 0 : 1);
        }
    SpecialFrame(*w, p);  // the event frame
    // One draw per filled cell; empty cells are skipped without a draw.
    EXPECT_EQ(w->rng.state, peek.state) << "one draw per block after the 1-in-16 draw";
    for (int col = 1; col <= 6; ++col)
        for (int r = 1; r <= 9; ++r) {
            EXPECT_EQ(Cell(*w, target, col, r), expect[size_t(col)][size_t(r)]) << col << "," << r;
            // Effect 29 on every cell that held a block before the event, even one that is now
            // empty.
            EXPECT_EQ(Fx(*w, target, col, r), was[size_t(col)][size_t(r)] != 0 ? 29 : 0) << col << "," << r;
        }
    EXPECT_EQ(Rows(*w, 1 - target), untouched);
    EXPECT_TRUE(PicturesMatchField(*w, target));
    EXPECT_TRUE(WallsIntact(*w));
    if (c.chara == 7) {
        EXPECT_EQ(w->sound.SeRequest[p], 19);
        // Gen shakes the screen for 30 frames and pauses the opponent with state 100.
        EXPECT_EQ(w->screen.ShakeFrames, 30);
        EXPECT_EQ(w->match.DiggerAct[q], ActPause);
        EXPECT_EQ(w->match.DiggerTimer[q], 0);
        EXPECT_EQ(w->match.SpecialState[q], 100);
    } else {
        EXPECT_EQ(w->sound.SeRequest[p], 18);
        // Boma leaves the opponent watching; only her own field changes.
        EXPECT_EQ(w->match.DiggerAct[q], ActWatch);
        for (int col = 1; col <= 6; ++col)
            for (int r = 1; r <= 9; ++r) {
                const int code = Cell(*w, target, col, r);
                if (code != 0) {
                    EXPECT_TRUE(c.mishap ? code == 4 || code == 5 : code >= 1 && code <= 6) << code;
                }
            }
    }
}

std::string ShuffleName(const ::testing::TestParamInfo<ShuffleCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, Shuffle,
                         ::testing::Values(ShuffleCase{"Boma", 6, 0, false}, ShuffleCase{"BomaRight", 6, 1, false},
                                           ShuffleCase{"BomaMishapOnlyCorners", 6, 0, true},
                                           ShuffleCase{"Gen", 7, 0, false}, ShuffleCase{"GenRight", 7, 1, false},
                                           ShuffleCase{"GenMishapEmptiesTheField", 7, 1, true}),
                         ShuffleName);

}  // namespace
}  // namespace quarvel::test
