// The CPU's plan steps on small fields: counting, choosing a start, the ring search, walking
// the cursor, fetching a piece by dragging, laying the first pieces crosswise, simulating the
// path, and the tests that finish a plan early.
#include <gtest/gtest.h>

#include "cpu_fixture.h"
#include "data/cpu_tables.h"

namespace quarvel::test {
namespace {

// Nine rows of one code, with the character and any exceptions laid over them afterwards.
void Fill(World& w, int p, uint8_t code) {
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 9; ++r) SetCell(w, data::CellIndex(p, c, r), code);
}

// A field where every cell holds a different-looking code, so moved blocks show.
void Patterned(World& w, int p) {
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 9; ++r) SetCell(w, data::CellIndex(p, c, r), uint8_t(7 + (c * 5 + r * 7) % 12));
}

void PutChara(World& w, int p, int c, int r) {
    SetCell(w, data::CellIndex(p, c, r), 0);
    w.match.DiggerX[p] = uint8_t(4 * (7 * p + c));
    w.match.DiggerY[p] = uint8_t(4 * r);
    w.match.DiggerAct[p] = ActRest;
}

uint64_t Draws(const Random& before, const Random& after, int n) {
    // How many RandInt(n) draws lead from one generator state to the other (0..5), or 99.
    Random probe = before;
    for (uint64_t k = 0; k <= 5; ++k) {
        if (probe.state == after.state) return k;
        RandInt(probe, n);
    }
    return 99;
}

TEST(CpuTables, PipeExitPlansUnlinkedPiecesAsLinked) {
    for (int code = 0; code < 20; ++code)
        for (int d = 1; d <= 4; ++d) {
            const int want = code >= 1 && code <= 6    ? data::PipeExit[code][d]
                             : code >= 7 && code <= 12 ? data::PipeExit[code - 6][d]
                                                       : 0;
            EXPECT_EQ(data::CpuPipeExit[code][d], want) << code << " " << d;
        }
}

TEST(CpuTables, CombosEndWithZeroAndUseShapesOnly) {
    for (const auto& chara : data::CpuCombos)
        for (const auto& combo : chara) {
            EXPECT_GT(combo[0], 0);
            bool ended = false;
            for (uint8_t s : combo) {
                EXPECT_LE(s, 6);
                if (ended) {
                    EXPECT_EQ(s, 0);
                }
                if (s == 0) ended = true;
            }
        }
}

TEST(CpuCount, LinkedPipesAndTheDeepestGapBesideTheCharacter) {
    auto w = CpuMatch();
    Fill(*w, 0, 7);
    SetRows(*w, 0, 2, {"7 7 . 7 7 7", "1 2 3 7 7 7", "7 7 7 7 . 7"});
    PutChara(*w, 0, 4, 7);  // its own cell does not count as a gap
    Fill(*w, 1, 2);
    PutChara(*w, 1, 2, 9);
    CpuCountField(*w, 0);
    CpuCountField(*w, 1);
    EXPECT_EQ(w->cpu.CpuLinkedCount[0], 3);
    EXPECT_EQ(w->cpu.CpuDeepGap[0], 4);
    EXPECT_EQ(w->cpu.CpuLinkedCount[1], 53);
    EXPECT_EQ(w->cpu.CpuDeepGap[1], 0);
}

TEST(CpuThinkMode0, ChoosesTheFirstMovePlanByCharacter) {
    for (uint8_t ch = 0; ch < 8; ++ch)
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            auto w = CpuMatch(ch, seed);
            w->match.CpuPad[0] = PadRight;
            Random probe = w->rng;
            const bool first = RandInt(probe, 100) < data::CpuFirstMoveChance[ch];
            CpuThink(*w, 0);
            EXPECT_EQ(w->cpu.CpuMode[0], first ? CpuModeFirstMove : CpuModePrepare);
            EXPECT_EQ(w->match.CpuPad[0], 0);
            EXPECT_EQ(w->rng.state, probe.state);
            if (ch == 1 || ch == 2) {
                EXPECT_TRUE(first);
            }
        }
}

TEST(CpuBuildMap, BlocksFreeEmptyTakenWallsAndCharacterClosed) {
    auto w = CpuMatch();
    Fill(*w, 0, 13);
    SetRows(*w, 0, 4, {"1 . 7 . 19 3"});
    PutChara(*w, 0, 2, 6);
    CpuBuildMap(*w, 0);
    const auto& map = w->cpu.CpuMap[0];
    EXPECT_EQ(w->cpu.CpuStep[0], CpuStepChooseStart);
    EXPECT_EQ(map[1][4], CpuMapFree);
    EXPECT_EQ(map[2][4], CpuMapTaken);
    EXPECT_EQ(map[3][4], CpuMapFree);
    EXPECT_EQ(map[5][4], CpuMapTaken);  // a wall code inside counts as no block
    EXPECT_EQ(map[6][4], CpuMapFree);
    EXPECT_EQ(map[1][1], CpuMapFree);  // hardened blocks are blocks too
    EXPECT_EQ(map[2][6], CpuMapWall);
    for (int r = 0; r <= 10; ++r) EXPECT_EQ(map[0][r], CpuMapWall);
    for (int r = 0; r <= 10; ++r) EXPECT_EQ(map[7][r], CpuMapWall);
    for (int c = 0; c <= 7; ++c) EXPECT_EQ(map[c][10], CpuMapWall);
}

TEST(CpuChooseStart, NoBlockBesideTheCharacterMeansNoPlan) {
    auto w = CpuMatch();
    Fill(*w, 0, 7);
    SetRows(*w, 0, 4, {"7 7 . 7 7 7", "7 . @ . 7 7", "7 7 . 7 7 7"});
    Plan(*w).Standard(CpuStepBuildMap);
    CpuThink(*w, 0);
    EXPECT_EQ(w->cpu.CpuStep[0], CpuStepChooseStart);
    const Random before = w->rng;
    CpuThink(*w, 0);
    EXPECT_EQ(w->cpu.CpuMode[0], CpuModeChoose);
    EXPECT_EQ(w->rng.state, before.state);
    EXPECT_EQ(w->match.CpuPad[0], 0);
}

TEST(CpuChooseStart, CandidatesUpDownLeftRight) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        auto w = CpuMatch(0, seed);
        Fill(*w, 0, 7);
        SetRows(*w, 0, 4, {"7 7 9 7 7 7", "7 . @ 13 7 7", "7 7 8 7 7 7"});
        Plan(*w).Standard(CpuStepChooseStart);
        CpuBuildMap(*w, 0);
        Random probe = w->rng;
        static constexpr int kDirs[3] = {data::DirUp, data::DirDown, data::DirRight};
        const int d = kDirs[RandInt(probe, 3)];
        seen.insert(d);
        CpuChooseStart(*w, 0);
        const int c = 3 + data::StepDX[d], r = 5 + data::StepDY[d];
        for (int slot = 0; slot <= 2; ++slot) {
            EXPECT_EQ(w->cpu.CpuPathX[0][slot], c);
            EXPECT_EQ(w->cpu.CpuPathY[0][slot], r);
        }
        EXPECT_EQ(w->cpu.CpuDir[0], d);
        EXPECT_EQ(w->cpu.CpuPathX[0][3], d);
        EXPECT_EQ(w->cpu.CpuMode[0], CpuModeStandard);
        EXPECT_EQ(w->cpu.CpuStep[0], CpuStepWanted);
        EXPECT_EQ(w->rng.state, probe.state);
    }
    EXPECT_EQ(seen.size(), 3u);
}

// The ring search from a plan cell over a map where only the listed cells are free blocks
// holding the wanted code 9. goo always starts the ring at distance 0.
struct RingCase {
    const char* name;
    int x0, y0, gap;
    std::vector<std::pair<int, int>> pieces;
    int want_x, want_y;  // 0: nothing found
};

class CpuRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(CpuRing, FindsThePieceTheSearchOrderReaches) {
    const RingCase& c = GetParam();
    auto w = CpuMatch(5);
    Fill(*w, 0, 7);
    PutChara(*w, 0, 1, 1);
    auto& s = w->cpu;
    for (auto& col : s.CpuMap[0]) col.fill(CpuMapWall);
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 9; ++y) s.CpuMap[0][x][y] = CpuMapTaken;
    for (auto [x, y] : c.pieces) {
        SetCell(*w, data::CellIndex(0, x, y), 9);
        s.CpuMap[0][x][y] = CpuMapFree;
    }
    Plan(*w).Standard(CpuStepFindPiece).Wanted({9}).Fallback(0).Length(5).Dir(data::DirUp).DeepGap(c.gap)
        .PlanCell(c.x0, c.y0);
    CpuFindPiece(*w, 0);
    if (c.want_x == 0) {
        EXPECT_EQ(s.CpuStep[0], CpuStepFindPiece);
        EXPECT_EQ(s.CpuFallback[0], 1);
        EXPECT_EQ(s.CpuPathLen[0], 5);
    } else {
        EXPECT_EQ(s.CpuStep[0], CpuStepGoToPlan);
        EXPECT_EQ(s.CpuPathLen[0], 6);
        EXPECT_EQ(s.CpuMoveDir[0], 0);
        EXPECT_EQ(s.CpuPathX[0][1], c.want_x);
        EXPECT_EQ(s.CpuPathY[0][1], c.want_y);
        EXPECT_EQ(s.CpuPathX[0][0], c.x0);  // the plan cell stays
    }
}

std::string RingName(const ::testing::TestParamInfo<RingCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, CpuRing,
    ::testing::Values(RingCase{"PlanCellItself", 3, 3, 0, {{3, 3}, {3, 4}}, 3, 3},
                      RingCase{"RightSideNeverReachesColumn6", 5, 5, 0, {{6, 5}}, 0, 0},
                      RingCase{"Column6OnlyThroughBottomSide", 5, 5, 0, {{6, 7}}, 6, 7},
                      RingCase{"Column6ThroughTopSide", 4, 6, 0, {{6, 4}}, 6, 4},
                      RingCase{"LastOnTheBottomSide", 3, 3, 0, {{2, 4}, {4, 4}}, 4, 4},
                      RingCase{"LeftSideBeforeRightAndTop", 3, 3, 0, {{2, 3}, {4, 3}, {4, 2}}, 2, 3},
                      RingCase{"NearerRingFirst", 3, 3, 0, {{3, 7}, {5, 5}}, 5, 5},
                      RingCase{"DeepGapRowNotOnTheSides", 3, 6, 4, {{1, 4}, {3, 3}}, 0, 0},
                      RingCase{"DeepGapRowOnTheBottomSide", 3, 3, 4, {{3, 4}}, 3, 4},
                      RingCase{"BeyondEightNothing", 1, 1, 0, {}, 0, 0}),
    RingName);

TEST(CpuFindPiece, FirstPieceMovesThePlanCellOnSecondMarksTheCrosswisePair) {
    auto w = CpuMatch(5);
    Fill(*w, 0, 7);
    PutChara(*w, 0, 3, 6);
    SetRows(*w, 0, 5, {"7 7 10 7 7 7"});  // code 10: right -> down
    CpuBuildMap(*w, 0);
    auto& s = w->cpu;
    Plan(*w).Standard(CpuStepFindPiece).Wanted({10}).Length(0).Dir(data::DirRight).PlanCell(3, 4);
    CpuFindPiece(*w, 0);
    EXPECT_EQ(s.CpuPathLen[0], 1);
    EXPECT_EQ(s.CpuPathX[0][1], 3);
    EXPECT_EQ(s.CpuPathY[0][1], 5);
    EXPECT_EQ(s.CpuPathX[0][0], 3);  // one step down from (3, 4)
    EXPECT_EQ(s.CpuPathY[0][0], 5);
    EXPECT_EQ(s.CpuPathX[0][5], 3);
    EXPECT_EQ(s.CpuPathY[0][5], 5);
    EXPECT_EQ(s.CpuMap[0][3][5], CpuMapTaken);

    // The second piece: slot 4 is the plan cell (the start cell by then).
    Plan(*w).Step(CpuStepFindPiece).PlanCell(3, 4);
    SetRows(*w, 0, 2, {"7 7 10 7 7 7"});
    CpuFindPiece(*w, 0);
    EXPECT_EQ(s.CpuPathLen[0], 2);
    EXPECT_EQ(s.CpuPathX[0][4], 3);
    EXPECT_EQ(s.CpuPathY[0][4], 4);
}

TEST(CpuFindPiece, ExhaustedSearchFallsBackThenFinishesOrAbandons) {
    for (int len : {0, 2, 3}) {
        auto w = CpuMatch(5);
        Fill(*w, 0, 13);  // hardened: nothing turns the path
        PutChara(*w, 0, 3, 6);
        CpuBuildMap(*w, 0);
        auto& s = w->cpu;
        Plan(*w).Standard(CpuStepFindPiece).Length(len).Dir(data::DirUp).PlanCell(3, 5).Fallback(0).Wanted(
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        CpuFindPiece(*w, 0);
        EXPECT_EQ(s.CpuFallback[0], 1);
        CpuFindPiece(*w, 0);
        EXPECT_EQ(s.CpuFallback[0], 2);
        EXPECT_EQ(s.CpuStep[0], CpuStepFindPiece);
        CpuFindPiece(*w, 0);
        if (len >= 3) {
            EXPECT_EQ(s.CpuStep[0], CpuStepGoToSwapA);
            EXPECT_EQ(s.CpuMode[0], CpuModeStandard);
        } else {
            EXPECT_EQ(s.CpuMode[0], CpuModeChoose);
        }
    }
}

TEST(CpuFindPiece, FallbackOneTakesAnyPieceThatLeadsIntoAFreeBlock) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        auto w = CpuMatch(5, seed);
        Fill(*w, 0, 13);
        PutChara(*w, 0, 6, 9);
        // Entering the plan cell (3, 5) moving up: shape 1 cannot, 2 goes up into (3, 4).
        SetRows(*w, 0, 8, {"2 1 . 8 . .", "7 . 8 . . @"});
        CpuBuildMap(*w, 0);
        auto& s = w->cpu;
        Plan(*w).Standard(CpuStepFindPiece).Length(4).Dir(data::DirUp).PlanCell(3, 5).Fallback(1);
        Random probe = w->rng;
        const int pick = RandInt(probe, 3);  // (1, 8), (4, 8), (3, 9) in scan order
        static constexpr int kX[3] = {1, 4, 3}, kY[3] = {8, 8, 9};
        CpuFindPiece(*w, 0);
        EXPECT_EQ(s.CpuStep[0], CpuStepGoToPlan);
        EXPECT_EQ(s.CpuPathX[0][1], kX[pick]);
        EXPECT_EQ(s.CpuPathY[0][1], kY[pick]);
        EXPECT_EQ(w->rng.state, probe.state);
    }
}

TEST(CpuWalk, FixesTheColumnFirstThenTheRowAndPressesNothingOnArrival) {
    auto w = CpuMatch();
    Fill(*w, 0, 7);
    PutChara(*w, 0, 1, 9);
    CpuBuildMap(*w, 0);
    auto& s = w->cpu;
    Plan(*w).Standard(CpuStepGoToPlan).Length(1).PlanCell(4, 3);  // length 1: no finish tests
    PutCursor(*w, 0, 1, 1);
    std::vector<uint8_t> pads;
    for (int i = 0; i < 10 && s.CpuStep[0] == CpuStepGoToPlan; ++i) pads.push_back(React(*w));
    EXPECT_EQ(pads, (std::vector<uint8_t>{PadRight, PadRight, PadRight, PadDown, PadDown, 0}));
    EXPECT_EQ(s.CpuStep[0], CpuStepDragOut);
    EXPECT_EQ(s.CpuMap[0][4][3], CpuMapTaken);
    EXPECT_EQ(s.CpuMoveCount[0], 0);
    EXPECT_EQ(s.CpuStall[0], 1);
}

// A whole fetch, from walking to the plan cell to the piece standing in it.
struct FetchCase {
    const char* name;
    int px, py;  // plan cell
    int fx, fy;  // piece
    int cx, cy;  // character
    std::vector<uint8_t> pads;  // from the arrival at the plan cell on; empty: not checked
};

class CpuFetch : public ::testing::TestWithParam<FetchCase> {};

TEST_P(CpuFetch, MovesThePieceIntoThePlanCellAndPutsTheRestBack) {
    const FetchCase& c = GetParam();
    auto w = CpuMatch();
    Patterned(*w, 0);
    PutChara(*w, 0, c.cx, c.cy);
    CpuBuildMap(*w, 0);
    std::vector<std::string> want;
    {
        const uint8_t plan = Cell(*w, 0, c.px, c.py), piece = Cell(*w, 0, c.fx, c.fy);
        Cell(*w, 0, c.px, c.py) = piece;
        Cell(*w, 0, c.fx, c.fy) = plan;
        want = Rows(*w, 0);
        Cell(*w, 0, c.px, c.py) = plan;
        Cell(*w, 0, c.fx, c.fy) = piece;
    }
    auto& s = w->cpu;
    Plan(*w).Standard(CpuStepGoToPlan).Length(2).PlanCell(c.px, c.py).Piece(c.fx, c.fy).MoveDir(0).Fallback(0);
    PutCursor(*w, 0, c.px, c.py);
    std::vector<uint8_t> pads;
    for (int i = 0; i < 200 && s.CpuStep[0] >= CpuStepGoToPlan && s.CpuStep[0] <= CpuStepDragBackSwap; ++i) {
        pads.push_back(React(*w));
        EXPECT_TRUE(IsSinglePad(pads.back()));
    }
    EXPECT_EQ(s.CpuStep[0], CpuStepSimulate);  // the second piece is laid: simulate next
    EXPECT_EQ(Rows(*w, 0), want);
    EXPECT_EQ(Cell(*w, 0, c.cx, c.cy), 0);
    EXPECT_EQ(CursorCol(*w, 0), c.px);
    EXPECT_EQ(CursorRow(*w, 0), c.py);
    if (!c.pads.empty()) {
        EXPECT_EQ(pads, c.pads);
    }
}

std::string FetchName(const ::testing::TestParamInfo<FetchCase>& i) { return i.param.name; }

constexpr uint8_t U = PadUp, D = PadDown, L = PadLeft, R = PadRight, B = PadButton;

INSTANTIATE_TEST_SUITE_P(
    Cases, CpuFetch,
    ::testing::Values(
        // One move and one swap out, one move back without a swap.
        FetchCase{"Adjacent", 3, 3, 4, 3, 1, 9, {0, R, B, 0, L, 0}},
        FetchCase{"AdjacentAbove", 3, 3, 3, 2, 1, 9, {0, U, B, 0, D, 0}},
        // Vertical first, then across; back the same way, swapping after every move but the first.
        FetchCase{"Diagonal", 2, 2, 4, 4, 6, 9, {0, D, B, D, B, R, B, R, B, 0, L, L, B, U, B, U, B, 0}},
        FetchCase{"AroundTheCharacter", 3, 2, 3, 6, 3, 4, {}},
        FetchCase{"FarCorner", 1, 1, 6, 9, 3, 5, {}}),
    FetchName);

TEST(CpuDragOut, AnEmptyCellOnTheWayGivesTheFetchUp) {
    auto w = CpuMatch();
    Patterned(*w, 0);
    PutChara(*w, 0, 6, 9);
    SetRows(*w, 0, 3, {". . . . . ."});
    CpuBuildMap(*w, 0);
    const auto before = Rows(*w, 0);
    auto& s = w->cpu;
    Plan(*w).Standard(CpuStepGoToPlan).Length(2).PlanCell(2, 2).Piece(2, 5).MoveDir(0).Fallback(0);
    PutCursor(*w, 0, 2, 2);
    React(*w);  // arrives
    EXPECT_EQ(React(*w), 0);
    EXPECT_EQ(s.CpuStep[0], CpuStepFindPiece);
    EXPECT_EQ(s.CpuFallback[0], 1);
    EXPECT_EQ(Rows(*w, 0), before);
    // Blocked again at the next level: with too short a path the plan is dropped.
    s.CpuStep[0] = CpuStepGoToPlan;
    React(*w);
    React(*w);
    EXPECT_EQ(s.CpuMode[0], CpuModeChoose);
}

TEST(CpuDragBack, FirstPieceLaidAsksForTheSecondForTheStartCell) {
    auto w = CpuMatch();
    Fill(*w, 0, 13);
    PutChara(*w, 0, 3, 5);
    // Start cell (3, 4) above the character; the first piece, code 10 (up -> left), lies
    // beyond it in (2, 4), so the path will turn left there.
    SetRows(*w, 0, 3, {"13 7 7 13 13 13", "7 10 13 13 13 13", "13 7 @ 13 13 13"});
    CpuBuildMap(*w, 0);
    auto& s = w->cpu;
    s.CpuMap[0][2][4] = CpuMapTaken;
    Plan(*w).Standard(CpuStepDragBack).MoveCount(0).Length(1).Dir(data::DirUp).StartDir(data::DirUp).Slot(5, 2, 4)
        .Fallback(1);
    CpuDragBack(*w, 0);
    EXPECT_EQ(w->match.CpuPad[0], 0);
    EXPECT_EQ(s.CpuPathX[0][0], 3);
    EXPECT_EQ(s.CpuPathY[0][0], 4);
    EXPECT_EQ(s.CpuDir[0], data::DirLeft);
    EXPECT_EQ(s.CpuMap[0][3][4], CpuMapTaken);
    EXPECT_EQ(s.CpuStep[0], CpuStepFindPiece);
    EXPECT_EQ(s.CpuFallback[0], 0);
    // Entering (2, 4) moving left: 1 on into (1, 4), 3 down into (2, 5), 5 up into (2, 3); the
    // corners 3 and 9 could be stepped into straight from the character and are refused.
    std::array<uint8_t, 20> want{};
    want[1] = want[7] = want[5] = want[11] = 1;
    EXPECT_EQ(s.CpuWanted[0], want);
}

TEST(CpuDragBack, DeepInTheGoalRowsTheCornersAreAllowed) {
    auto w = CpuMatch();
    Fill(*w, 0, 13);
    PutChara(*w, 0, 3, 5);
    SetRows(*w, 0, 3, {"13 7 7 13 13 13", "7 10 13 13 13 13", "13 7 @ 13 13 13"});
    w->match.Depth[0] = 26;
    CpuBuildMap(*w, 0);
    auto& s = w->cpu;
    s.CpuMap[0][2][4] = CpuMapTaken;
    Plan(*w).Standard(CpuStepDragBack).Length(1).Dir(data::DirUp).StartDir(data::DirUp).Slot(5, 2, 4).DeepGap(5);
    CpuDragBack(*w, 0);
    EXPECT_EQ(s.CpuWanted[0][3], 1);
    EXPECT_EQ(s.CpuWanted[0][9], 1);
}

// Character at (3, 2); the start cell (2, 2) to its left. The real field holds 5 at (2, 2)
// and 3 at (2, 3), laid crosswise; put right they read 3 5 4 6, phew's third pattern, and the
// path breaks at the vertical piece in (2, 4), entered from the right.
void PathField(World& w) {
    Fill(w, 0, 13);
    SetRows(w, 0, 1, {"13 13 13 13 13 13", "13 5 @ 13 13 13", "13 3 4 13 13 13", "13 8 6 13 13 13"});
    PutChara(w, 0, 3, 2);
    CpuBuildMap(w, 0);
    Plan(w)
        .Standard(CpuStepSimulate)
        .Length(10)  // nothing to decide: the path is shorter
        .StartCell(2, 2)
        .StartDir(data::DirLeft)
        .Pair(2, 2, 2, 3)
        .Command(0);
}

TEST(CpuSimulate, FollowsThePathWithThePairPutRight) {
    auto w = CpuMatch(0);
    PathField(*w);
    const Random before = w->rng;
    CpuSimulate(*w, 0);
    auto& s = w->cpu;
    EXPECT_EQ(s.CpuPathLen[0], 4);
    EXPECT_EQ(s.CpuPathX[0][0], 2);  // breaks at the vertical piece entered from the right
    EXPECT_EQ(s.CpuPathY[0][0], 4);
    EXPECT_EQ(s.CpuDir[0], data::DirLeft);
    EXPECT_EQ(s.CpuStep[0], CpuStepWanted);
    EXPECT_EQ(s.CpuCommand[0], 3);
    EXPECT_EQ(s.CpuMap[0][2][2], CpuMapTaken);
    EXPECT_EQ(s.CpuMap[0][2][3], CpuMapTaken);
    EXPECT_EQ(s.CpuMap[0][3][3], CpuMapTaken);
    EXPECT_EQ(s.CpuMap[0][3][4], CpuMapTaken);
    EXPECT_EQ(s.CpuMap[0][2][4], CpuMapFree);
    EXPECT_EQ(w->rng.state, before.state);
    EXPECT_EQ(Cell(*w, 0, 2, 2), 5);  // the real field is not touched
    EXPECT_EQ(s.CpuSimField[0][0][5], data::CellWall);
    EXPECT_EQ(s.CpuSimField[0][2][2], 0);  // eaten in the copy
}

TEST(CpuSimulate, BeyondThePlannedLengthItMayStopEarly) {
    // goo always stops one cell past the length laid so far.
    auto w = CpuMatch(5);
    PathField(*w);
    w->cpu.CpuPathLen[0] = 1;
    const Random before = w->rng;
    CpuSimulate(*w, 0);
    EXPECT_EQ(w->cpu.CpuPathLen[0], 2);
    EXPECT_EQ(w->cpu.CpuPathX[0][0], 3);
    EXPECT_EQ(w->cpu.CpuPathY[0][0], 3);
    EXPECT_EQ(Draws(before, w->rng, 100), 1u);
}

TEST(CpuSpecialReady, FullGaugeAndTheThirdPatternFinishThePlanAtOnce) {
    for (bool moment : {false, true}) {
        auto w = CpuMatch(0);
        PathField(*w);
        w->match.Gauge[0] = 64;
        if (moment) {  // phew: standing in row 5 or lower in column 3
            w->match.DiggerX[0] = 12;
            w->match.DiggerY[0] = 24;
        }
        const Random before = w->rng;
        CpuThink(*w, 0);
        EXPECT_EQ(w->cpu.CpuStep[0], CpuStepGoToSwapA);
        EXPECT_EQ(Draws(before, w->rng, 100), moment ? 0u : 1u);
    }
}

TEST(CpuSpecialReady, NotWithoutAFullGauge) {
    auto w = CpuMatch(0);
    PathField(*w);
    w->match.Gauge[0] = 63;
    const Random before = w->rng;
    CpuThink(*w, 0);
    EXPECT_EQ(w->cpu.CpuStep[0], CpuStepWanted);
    EXPECT_EQ(w->rng.state, before.state);
}

// The finish tests, checked from the plan step that walks to the plan cell (draws nothing).
struct FinishCase {
    const char* name;
    uint8_t chara;
    int len;
    uint16_t timer;
    int linked_q;        // linked pipes in the opponent's field
    uint8_t run_q, pending;
    int draws;       // RandInt(100) draws made
    int certain;     // 1: finishes for sure, 0: never, -1: by the draws
};

class CpuFinish : public ::testing::TestWithParam<FinishCase> {};

TEST_P(CpuFinish, Tests) {
    const FinishCase& c = GetParam();
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        auto w = CpuMatch(c.chara, seed);
        Fill(*w, 0, 7);
        PutChara(*w, 0, 1, 9);
        Fill(*w, 1, 7);
        for (int i = 0; i < c.linked_q; ++i) SetCell(*w, data::CellIndex(1, 1 + i % 6, 1 + i / 6), 1);
        PutChara(*w, 1, 6, 9);
        CpuBuildMap(*w, 0);
        auto& s = w->cpu;
        Plan(*w).Standard(CpuStepGoToPlan).Length(c.len).PlanCell(6, 1);
        PutCursor(*w, 0, 1, 5);
        w->match.MatchTimer = c.timer;
        w->match.RunLength[1] = c.run_q;
        w->match.PendingAttack[0] = c.pending;
        const Random before = w->rng;
        CpuThink(*w, 0);
        EXPECT_EQ(Draws(before, w->rng, 100), uint64_t(c.draws));
        if (c.certain == 1) {
            EXPECT_EQ(s.CpuStep[0], CpuStepGoToSwapA);
        }
        if (c.certain == 0) {
            EXPECT_EQ(s.CpuStep[0], CpuStepGoToPlan);
        }
        if (s.CpuStep[0] == CpuStepGoToPlan) {
            EXPECT_EQ(w->match.CpuPad[0], PadRight);
        }
    }
}

std::string FinishName(const ::testing::TestParamInfo<FinishCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, CpuFinish,
    ::testing::Values(FinishCase{"GenHurriesAtOnce", 7, 4, 76, 0, 0, 0, 1, 1},
                      FinishCase{"GenNotYet", 7, 4, 77, 0, 0, 0, 0, 0},
                      FinishCase{"GooHurriesByChance", 5, 4, 60, 0, 0, 0, 1, -1},
                      FinishCase{"ShortPathNeverFinishes", 7, 3, 0, 20, 9, 3, 0, 0},
                      FinishCase{"RamyLongPathAlways", 1, 15, 4000, 0, 0, 0, 1, 1},
                      FinishCase{"RamyAtItsLength", 1, 14, 4000, 0, 0, 0, 0, 0},
                      FinishCase{"AchaOpponentRunAlways", 3, 7, 4000, 0, 1, 0, 2, 1},
                      FinishCase{"AchaRunNeedsALongerPath", 3, 6, 4000, 0, 1, 0, 0, 0},
                      FinishCase{"GooAttackWaitingAlways", 5, 7, 4000, 0, 0, 2, 1, 1},
                      FinishCase{"GenLinkedOpponentByChance", 7, 5, 4000, 18, 0, 0, 1, -1},
                      FinishCase{"EveryTestDraws", 7, 20, 50, 18, 1, 1, 5, 1}),
    FinishName);

TEST(CpuFinish, OpponentNearTheGoalWithAGapHurries) {
    auto w = CpuMatch(7);
    Fill(*w, 0, 7);
    PutChara(*w, 0, 1, 9);
    Fill(*w, 1, 7);
    SetCell(*w, data::CellIndex(1, 4, 5), 0);
    PutChara(*w, 1, 6, 9);
    w->match.Depth[1] = 26;
    CpuBuildMap(*w, 0);
    auto& s = w->cpu;
    Plan(*w).Standard(CpuStepGoToPlan).Length(4).PlanCell(6, 1);
    PutCursor(*w, 0, 1, 5);
    CpuThink(*w, 0);
    EXPECT_EQ(s.CpuStep[0], CpuStepGoToSwapA);
}

TEST(CpuCrosswise, TheLastStepsWalkToThePairAndSwapIt) {
    auto w = CpuMatch(0);
    PathField(*w);
    auto& s = w->cpu;
    Plan(*w).Step(CpuStepGoToSwapA).Length(4);
    PutCursor(*w, 0, 5, 5);
    std::vector<uint8_t> pads;
    for (int i = 0; i < 30 && s.CpuMode[0] != CpuModeChoose; ++i) pads.push_back(React(*w));
    EXPECT_EQ(pads, (std::vector<uint8_t>{L, L, L, U, U, U, 0, D, 0, B}));
    EXPECT_EQ(Cell(*w, 0, 2, 2), 3);
    EXPECT_EQ(Cell(*w, 0, 2, 3), 5);
    LinkPipes(*w, 0);
    EXPECT_GT(data::PipeExit[Cell(*w, 0, 2, 2)][data::DirLeft], 0);  // the character can go
}

TEST(CpuFirstMove, DragsABlockSidewaysIntoTheGapBelow) {
    auto w = CpuMatch(1);
    Fill(*w, 0, 0);
    SetRows(*w, 0, 7, {". . . . . @", ". . . . 9 10", "7 . 8 9 10 11"});
    auto& s = w->cpu;
    Plan(*w).Mode(CpuModeFirstMove).Step(CpuFirstPick);
    PutCursor(*w, 0, 1, 1);
    for (int i = 0; i < 200 && s.CpuMode[0] == CpuModeFirstMove; ++i) {
        GravityStep(*w, 0);
        EXPECT_TRUE(IsSinglePad(React(*w)));
    }
    EXPECT_EQ(s.CpuMode[0], CpuModePrepare);
    GravityStep(*w, 0);
    const auto rows = Rows(*w, 0);
    EXPECT_EQ(rows[7], ". . . . . 10");
    EXPECT_EQ(rows[8], "7 9 8 9 10 11");
}

TEST(CpuFirstMove, NothingToDoGoesStraightToTheStandardPlan) {
    auto w = CpuMatch(2);
    Fill(*w, 0, 0);
    SetRows(*w, 0, 8, {". . . . . @", "7 8 8 9 10 11"});
    Plan(*w).Mode(CpuModeFirstMove).Step(CpuFirstPick);
    EXPECT_EQ(React(*w), 0);
    EXPECT_EQ(w->cpu.CpuMode[0], CpuModePrepare);
    React(*w);
    EXPECT_EQ(w->cpu.CpuMode[0], CpuModeStandard);
    EXPECT_EQ(w->cpu.CpuStep[0], CpuStepBuildMap);
    EXPECT_EQ(w->cpu.CpuPathLen[0], 0);
}

}  // namespace
}  // namespace quarvel::test

namespace quarvel::test {
namespace {

// A plan cell (3, 5) entered moving right, over a field of one code with the map built.
std::unique_ptr<World> PlanAt(uint8_t chara, uint64_t seed, uint8_t fill, uint8_t here, int len) {
    auto w = CpuMatch(chara, seed);
    Fill(*w, 0, fill);
    SetCell(*w, data::CellIndex(0, 3, 5), here);
    PutChara(*w, 0, 1, 9);
    CpuBuildMap(*w, 0);
    Plan(*w).Standard(CpuStepWanted).Length(len).Dir(data::DirRight).PlanCell(3, 5).DeepGap(0);
    return w;
}

std::set<int> WantedCodes(const World& w) {
    std::set<int> out;
    for (int k = 0; k < 20; ++k)
        if (w.cpu.CpuWanted[0][k]) out.insert(k);
    return out;
}

TEST(CpuWanted, PiecesThatCarryThePathIntoAFreeBlock) {
    auto w = PlanAt(3, 1, 7, 7, 5);  // unlinked piece in the plan cell: nothing to avoid
    const Random before = w->rng;
    CpuWantedPieces(*w, 0);
    // Entering moving right: 1 on to the right, 4 down, 6 up.
    EXPECT_EQ(WantedCodes(*w), (std::set<int>{1, 4, 6, 7, 10, 12}));
    EXPECT_EQ(Draws(before, w->rng, 100), 1u);  // the avoid chance is drawn all the same
    EXPECT_EQ(w->cpu.CpuStep[0], CpuStepFindPiece);
    EXPECT_EQ(w->cpu.CpuFallback[0], 0);
}

TEST(CpuWanted, AvoidsPoorNeighboursOfALinkedPiece) {
    auto w = PlanAt(6, 1, 7, 1, 5);  // boma always applies the avoid table: 1 entered right -> 4, 6
    CpuWantedPieces(*w, 0);
    EXPECT_EQ(WantedCodes(*w), (std::set<int>{1, 7}));
}

TEST(CpuWanted, FirstPieceIsNeverStraightAndAMissingShapeLowersTheSearch) {
    auto w = PlanAt(3, 1, 7, 7, 0);
    w->cpu.CpuShapeCount = {0, 40, 0, 0, 0, 0, 0};
    CpuWantedPieces(*w, 0);
    EXPECT_EQ(WantedCodes(*w), (std::set<int>{4, 6, 10, 12}));
    EXPECT_EQ(w->cpu.CpuFallback[0], 1);
}

TEST(CpuWanted, DeepInTheGoalRowsStraightPiecesMayStart) {
    auto w = PlanAt(3, 1, 7, 7, 0);
    w->match.Depth[0] = 26;
    w->cpu.CpuDeepGap[0] = 4;
    w->cpu.CpuShapeCount = {0, 1, 1, 1, 1, 1, 1};
    CpuWantedPieces(*w, 0);
    EXPECT_EQ(WantedCodes(*w), (std::set<int>{1, 4, 6, 7, 10, 12}));
    EXPECT_EQ(w->cpu.CpuFallback[0], 0);
}

TEST(CpuCombo, StartsWhenItsFirstShapeFitsAndLaysItShapeByShape) {
    int started = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // ramy's combo 0 is 1 1 1 1, from any direction with 1 < column < 6; combos 1..3 do
        // not fit a path entering moving right over a field of horizontal pieces.
        auto w = PlanAt(1, seed, 7, 7, 3);
        Random probe = w->rng;
        const bool starts = RandInt(probe, 100) < 80;
        CpuComboCheck(*w, 0);
        EXPECT_EQ(w->rng.state, probe.state);
        EXPECT_EQ(w->cpu.CpuShapeCount[1], 53);
        if (!starts) {
            EXPECT_EQ(w->cpu.CpuMode[0], CpuModeStandard);
            continue;
        }
        ++started;
        EXPECT_EQ(w->cpu.CpuMode[0], CpuModeCombo);
        EXPECT_EQ(w->cpu.CpuComboIndex[0], 0);
        EXPECT_EQ(w->cpu.CpuComboPos[0], 0);
        const Random before = w->rng;
        CpuWantedPieces(*w, 0);
        EXPECT_EQ(WantedCodes(*w), (std::set<int>{1, 7}));
        EXPECT_EQ(w->cpu.CpuComboPos[0], 1);
        EXPECT_EQ(w->cpu.CpuStep[0], CpuStepFindPiece);
        EXPECT_EQ(w->rng.state, before.state);
        // After its last shape the combo is over: back to the standard plan at the same step.
        Plan(*w).Step(CpuStepWanted).ComboPos(4);
        CpuWantedPieces(*w, 0);
        EXPECT_EQ(w->cpu.CpuMode[0], CpuModeStandard);
        EXPECT_EQ(w->cpu.CpuStep[0], CpuStepWanted);
        EXPECT_TRUE(WantedCodes(*w).empty());
    }
    EXPECT_GT(started, 0);
}

TEST(CpuCombo, NotBeforeThreePiecesAndNotOutsideItsColumns) {
    for (int variant = 0; variant < 2; ++variant) {
        auto w = PlanAt(1, 1, 7, 7, variant == 0 ? 2 : 3);
        if (variant == 1) w->cpu.CpuPathX[0][0] = 1;  // column 1 is not above 1
        const Random before = w->rng;
        CpuComboCheck(*w, 0);
        EXPECT_EQ(w->cpu.CpuMode[0], CpuModeStandard);
        EXPECT_EQ(w->rng.state, before.state);
    }
}

}  // namespace
}  // namespace quarvel::test

namespace quarvel::test {
namespace {

// With the special move ready (third pattern on the path, full gauge) the plan is finished
// either way; each character's own moment only decides whether a number is drawn first.
struct MomentCase {
    const char* name;
    uint8_t chara;
    int chara_col, chara_row;      // the CPU's character
    int q_col, q_row, q_linked;    // the opponent's character and its linked pipes
    int depth_p, depth_q;
    int plan_x, plan_y;
    bool p_linked_full;  // the CPU's own field all linked, every shape plentiful
    int draws;
};

class CpuMoment : public ::testing::TestWithParam<MomentCase> {};

TEST_P(CpuMoment, DecidesTheDrawNotTheOutcome) {
    const MomentCase& c = GetParam();
    auto w = CpuMatch(c.chara, 3);
    Fill(*w, 0, c.p_linked_full ? 1 : 7);
    PutChara(*w, 0, c.chara_col, c.chara_row);
    Fill(*w, 1, 7);
    for (int i = 0; i < c.q_linked; ++i) SetCell(*w, data::CellIndex(1, 1 + i % 6, 1 + i / 6), 1);
    PutChara(*w, 1, c.q_col, c.q_row);
    w->match.Depth = {uint8_t(c.depth_p), uint8_t(c.depth_q)};
    CpuBuildMap(*w, 0);
    auto& s = w->cpu;
    s.CpuShapeCount = {0, 4, 4, 4, 4, 4, 4};
    Plan(*w).Standard(CpuStepGoToPlan).Length(4).Command(3).PlanCell(c.plan_x, c.plan_y);
    PutCursor(*w, 0, c.plan_x == 1 ? 2 : 1, c.plan_y == 9 ? 8 : 9);
    w->match.Gauge[0] = 64;
    const Random before = w->rng;
    CpuThink(*w, 0);
    EXPECT_EQ(s.CpuStep[0], CpuStepGoToSwapA);
    EXPECT_EQ(Draws(before, w->rng, 100), uint64_t(c.draws));
}

std::string MomentName(const ::testing::TestParamInfo<MomentCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, CpuMoment,
    ::testing::Values(
        MomentCase{"PhewLowInTheMiddle", 0, 3, 6, 6, 9, 0, 10, 10, 6, 1, false, 0},
        MomentCase{"PhewAtTheSide", 0, 1, 9, 6, 9, 0, 10, 10, 6, 1, false, 1},
        // ramy also draws for its linked-pipes finish test (chance 0).
        MomentCase{"RamyOpponentFull", 1, 1, 9, 6, 9, 16, 10, 10, 6, 1, false, 1},
        MomentCase{"RamyOpponentNotFullEnough", 1, 1, 9, 6, 9, 15, 10, 10, 6, 1, false, 2},
        MomentCase{"GenOpponentFull", 7, 1, 9, 6, 9, 16, 10, 10, 6, 1, false, 0},
        MomentCase{"GenOpponentNotFullEnough", 7, 1, 9, 6, 9, 15, 10, 10, 6, 1, false, 1},
        MomentCase{"LezyAboveTheOpponent", 2, 1, 9, 5, 9, 0, 10, 10, 6, 1, false, 0},
        MomentCase{"LezyAwayFromTheOpponent", 2, 1, 9, 3, 9, 0, 10, 10, 6, 1, false, 1},
        MomentCase{"AchaLevelWithTheOpponent", 3, 1, 9, 6, 1, 0, 10, 10, 6, 1, false, 0},
        MomentCase{"AchaNotLevel", 3, 1, 9, 6, 9, 0, 10, 10, 6, 1, false, 1},
        MomentCase{"GooOpponentDeeper", 5, 1, 9, 6, 9, 0, 10, 11, 6, 1, false, 0},
        MomentCase{"GooLevelDepth", 5, 1, 9, 6, 9, 0, 10, 10, 6, 1, false, 1},
        MomentCase{"BomaFewLinked", 6, 1, 9, 6, 9, 0, 10, 10, 6, 1, false, 0},
        MomentCase{"BomaRichField", 6, 1, 9, 6, 9, 0, 10, 10, 6, 1, true, 1}),
    MomentName);

}  // namespace
}  // namespace quarvel::test
