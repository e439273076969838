// The two kinds of shots: flight, arrival, and what arrival does to the match.
#include <gtest/gtest.h>

#include "fixture.h"
#include "assets/catalog.h"
#include "match/screen_frame.h"
#include "view/match_paint.h"
#include "../common/pictures.h"
#include "world.h"

namespace quarvel::test {
namespace {

// Sets a shot up in screen units: the start is 5 × the character's position, shifted 28 pixels for
// the right side. It flies 12 frames. A sender with attack still pending aims at its own marker
// (140 + 24·p), and otherwise at the opponent's.
void LaunchAttack(World& w, int p, int amount) {
    AttackShotRecord& s = w.shots.AttackShot[size_t(p)];
    s.X = 5 * w.match.DiggerX[p] + 28 * p - 2;
    s.Y = 5 * w.match.DiggerY[p] + 10;
    s.FramesLeft = 12;
    s.TargetX = 140 + 24 * (w.match.PendingAttack[p] > 0 ? p : 1 - p);
    s.Amount = amount;
}

struct ArrivalCase {
    const char* name;
    int sender_pending;
    int receiver_chara;
    int receiver_special;
    int receiver_pending;
    int amount;
    int want_sender_pending;
    int want_receiver_pending;
    int want_receiver_special;
};

class AttackArrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(AttackArrival, DeliversByTheRules) {
    const ArrivalCase& k = GetParam();
    // Each case runs twice, once with each side sending, so both directions obey the same rules.
    for (int sender = 0; sender < 2; ++sender) {
        auto world = MakeMatchWorld();
        World& w = *world;
        const int receiver = 1 - sender;
        MatchState& m = w.match;
        m.PendingAttack[size_t(sender)] = uint8_t(k.sender_pending);
        m.PendingAttack[size_t(receiver)] = uint8_t(k.receiver_pending);
        m.Chara[size_t(receiver)] = uint8_t(k.receiver_chara);
        m.SpecialState[size_t(receiver)] = k.receiver_special;
        LaunchAttack(w, sender, k.amount);

        // Nothing is delivered during the first 11 frames. The 12th frame lands the shot.
        for (int f = 0; f < 11; ++f) AttackShotsFrame(w);
        EXPECT_EQ(m.PendingAttack[size_t(sender)], k.sender_pending) << "arrived early";
        EXPECT_EQ(m.PendingAttack[size_t(receiver)], k.receiver_pending) << "arrived early";

        AttackShotsFrame(w);
        EXPECT_EQ(w.shots.AttackShot[size_t(sender)].FramesLeft, 0);
        EXPECT_EQ(m.PendingAttack[size_t(sender)], k.want_sender_pending) << "sender " << sender;
        EXPECT_EQ(m.PendingAttack[size_t(receiver)], k.want_receiver_pending) << "sender " << sender;
        EXPECT_EQ(m.SpecialState[size_t(receiver)], k.want_receiver_special) << "sender " << sender;

        // A landed shot stays landed.
        AttackShotsFrame(w);
        EXPECT_EQ(m.PendingAttack[size_t(receiver)], k.want_receiver_pending);
    }
}

// Pending units of the sender are cancelled first, and any excess is dropped rather than forwarded
// (2 pending against 9 leaves the receiver at 4). Chara 1 with SpecialState 1 absorbs a shot and
// clears the state. The total is capped at 162.
INSTANTIATE_TEST_SUITE_P(
    Shots, AttackArrival,
    ::testing::Values(
        ArrivalCase{"plain", 0, 2, 0, 0, 3, 0, 3, 0},
        ArrivalCase{"adds_to_waiting", 0, 2, 0, 7, 4, 0, 11, 0},
        ArrivalCase{"cancels_own_units", 5, 2, 0, 0, 3, 2, 0, 0},
        ArrivalCase{"cancels_never_below_zero", 2, 2, 0, 4, 9, 0, 4, 0},
        ArrivalCase{"cancels_even_past_a_guard", 3, 1, 1, 0, 1, 2, 0, 1},
        ArrivalCase{"ramy_guard_absorbs", 0, 1, 1, 0, 40, 0, 0, 0},
        ArrivalCase{"ramy_without_guard", 0, 1, 0, 0, 2, 0, 2, 0},
        ArrivalCase{"ramy_reversed_controls_is_no_guard", 0, 1, 1200, 0, 2, 0, 2, 1200},
        ArrivalCase{"guard_only_for_ramy", 0, 0, 1, 0, 2, 0, 2, 1},
        ArrivalCase{"saturates", 0, 2, 0, 160, 5, 0, 162, 0},
        ArrivalCase{"saturates_large", 0, 2, 0, 0, 500, 0, 162, 0},
        ArrivalCase{"zero_amount", 0, 2, 0, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ArrivalCase>& c) { return std::string(c.param.name); });

// The first shot uses up the guard and the second arrives in full, leaving 3 pending.
TEST(AttackShot, GuardAbsorbsExactlyOneShot) {
    auto world = MakeMatchWorld();
    World& w = *world;
    w.match.Chara[1] = 1;
    w.match.SpecialState[1] = 1;
    for (int shot = 0; shot < 2; ++shot) {
        LaunchAttack(w, 0, 3);
        for (int f = 0; f < 12; ++f) AttackShotsFrame(w);
    }
    EXPECT_EQ(w.match.SpecialState[1], 0);
    EXPECT_EQ(w.match.PendingAttack[1], 3);
}

// With no attack pending the shot ends on the right marker, x 164, at y = 4 × 17 + 67 = 135 from
// the receiver's depth. The sound goes into the CurPlayer slot, not the sender's.
TEST(AttackShot, EndsExactlyOnTheMarkerAndSoundsInTheCurrentSlot) {
    auto world = MakeMatchWorld();
    World& w = *world;
    w.match.Depth = {11, 17};
    w.match.DiggerX[0] = 5;
    w.match.DiggerY[0] = 31;
    LaunchAttack(w, 0, 2);
    w.shell.CurPlayer = 1;  // as the match screen leaves it with both players present
    for (int f = 0; f < 12; ++f) AttackShotsFrame(w);
    EXPECT_EQ(w.shots.AttackShot[0].X, 164);
    EXPECT_EQ(w.shots.AttackShot[0].Y, 4 * 17 + 67);
    EXPECT_EQ(w.sound.SeRequest[1], 8);
    EXPECT_EQ(w.sound.SeRequest[0], 0);
    // A burst of sparkles at the head.
    bool burst = false;
    for (const auto& group : w.digits.Sparkles)
        for (const SparkleRecord& s : group) burst |= s.Active == 1 && s.X == 164 + 4 && s.Y == 4 * 17 + 67 + 4;
    EXPECT_TRUE(burst);
}

// With 4 units pending the sender aims at its own marker, x 140. The height still comes from the
// opponent's depth: 4 × 10 + 67 = 107. Arrival cancels one unit, leaving 3.
TEST(AttackShot, OwnMarkerShotAimsAtTheOpponentsHeight) {
    auto world = MakeMatchWorld();
    World& w = *world;
    w.match.Depth = {20, 10};
    w.match.PendingAttack[0] = 4;
    LaunchAttack(w, 0, 1);
    EXPECT_EQ(w.shots.AttackShot[0].TargetX, 140);
    for (int f = 0; f < 12; ++f) AttackShotsFrame(w);
    EXPECT_EQ(w.shots.AttackShot[0].X, 140);
    EXPECT_EQ(w.shots.AttackShot[0].Y, 4 * 10 + 67);
    EXPECT_EQ(w.match.PendingAttack[0], 3);
}

// --- Hardening shots -----------------------------------------------------------------------

void LaunchHarden(World& w, int p, int slot, int c, int r) {
    // The three position pairs all start at the launch point, 144 + 24·p across and 48 + 4·depth
    // down. The target column counts across both fields as 7·p + c. At depth 0 and row 7 the ninth
    // value is (140 − 362) / 13 = −17, with truncating division.
    HardenShotRecord& s = w.shots.HardenShots[size_t(p)][size_t(slot)];
    const int x = 144 + 24 * p, y = 48 + 4 * w.match.Depth[p];
    s = HardenShotRecord{x, y, x, y, x, y, 7 * p + c, r, (20 * r - 4 * w.match.Depth[p] - 362) / 13, 12};
}

// What the field pictures show of a cell, once the view has brought them up to date.
bool TileIs(World& w, int cell, int code) {
    // The field pictures are synced from the match before being compared, so the check sees the
    // field's current codes.
    SyncFieldPictures(Pics(w), w);
    const Picture& tiles = GetPicture(Pic::imgbrock);
    // cell / 11 is read as the column and cell % 11 as the row, both counted from 1, and each
    // gives a 20-pixel offset.
    const int x0 = 20 * (cell / 11 - 1), y0 = 20 * (cell % 11 - 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (Pics(w).imgbox[2].At(x0 + x, y0 + y) != tiles.At(20 * code + x, y) ||
                Pics(w).imgbox[3].At(x0 + x, y0 + y) != tiles.At(20 * code + x, 20 + y))
                return false;
    return true;
}

struct HardenCase {
    int before;
    int after;
};

class Hardening : public ::testing::TestWithParam<HardenCase> {};

// Codes 1–6 and 7–12 both turn into 13–18 (1 and 7 become 13, 6 and 12 become 18). Codes 13–18
// stay as they are.
TEST_P(Hardening, TurnsTheTargetHard) {
    const HardenCase k = GetParam();
    for (int p = 0; p < 2; ++p) {
        auto world = MakeMatchWorld();
        World& w = *world;
        const int cell = Cell(p, 4, 7);
        w.match.Field[size_t(cell)] = uint8_t(k.before);
        LaunchHarden(w, p, 2, 4, 7);
        // The other side is made current, to show that the sound lands in the CurPlayer slot.
        w.shell.CurPlayer = uint8_t(1 - p);
        for (int f = 0; f < 11; ++f) HardenShotsFrame(w);
        EXPECT_EQ(w.match.Field[size_t(cell)], k.before);
        EXPECT_EQ(w.match.CellFx[size_t(cell)], 0);
        HardenShotsFrame(w);
        EXPECT_EQ(w.match.Field[size_t(cell)], k.after) << "player " << p;
        // A hit leaves CellFx 3 on the cell.
        EXPECT_EQ(w.match.CellFx[size_t(cell)], 3);
        EXPECT_EQ(w.sound.SeRequest[size_t(1 - p)], 5);
        EXPECT_EQ(w.sound.SeRequest[size_t(p)], 0);
        EXPECT_TRUE(TileIs(w, cell, k.after));
        // The head came down on the target column.
        EXPECT_EQ(w.shots.HardenShots[size_t(p)][2].X, 20 * (7 * p + 4) - 4 + 24 * p);
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, Hardening,
                         ::testing::Values(HardenCase{1, 13}, HardenCase{4, 16}, HardenCase{6, 18},
                                           HardenCase{7, 13}, HardenCase{10, 16}, HardenCase{12, 18},
                                           HardenCase{13, 13}, HardenCase{16, 16}, HardenCase{18, 18}));

// The target is emptied after 5 of its 12 frames. On landing the shot then changes no cell, marks
// no effect and asks for no sound.
TEST(HardenShot, CellEmptiedInFlightTakesNothing) {
    auto world = MakeMatchWorld();
    World& w = *world;
    const int cell = Cell(1, 2, 9);
    w.match.Field[size_t(cell)] = 9;
    LaunchHarden(w, 1, 0, 2, 9);
    for (int f = 0; f < 5; ++f) HardenShotsFrame(w);
    w.match.Field[size_t(cell)] = 0;  // eaten by the character meanwhile
    for (int f = 0; f < 7; ++f) HardenShotsFrame(w);
    EXPECT_EQ(w.shots.HardenShots[1][0].FramesLeft, 0);
    EXPECT_EQ(w.match.Field[size_t(cell)], 0);
    EXPECT_EQ(w.match.CellFx[size_t(cell)], 0);
    EXPECT_EQ(w.sound.SeRequest[0], 0);
    EXPECT_EQ(w.sound.SeRequest[1], 0);
}

// Five shots in slots 0–4 aim along a diagonal, (1, 9) to (5, 5).
TEST(HardenShot, FiveShotsLandTogetherAndKeepATrail) {
    auto world = MakeMatchWorld();
    World& w = *world;
    FillField(w, 0, 8);
    for (int i = 0; i < 5; ++i) LaunchHarden(w, 0, i, i + 1, 9 - i);
    HardenShotsFrame(w);
    const HardenShotRecord& s = w.shots.HardenShots[0][0];
    // After one frame the two trail points still hold the launch point.
    EXPECT_EQ(s.X1, 144);  // one frame behind: the launch point
    EXPECT_EQ(s.X2, 144);
    for (int f = 0; f < 11; ++f) HardenShotsFrame(w);
    // Code 8 hardens to 14, and the untouched cell (6, 9) keeps its 8.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.match.Field[size_t(Cell(0, i + 1, 9 - i))], 14);
    EXPECT_EQ(w.match.Field[size_t(Cell(0, 6, 9))], 8);
}

}  // namespace
}  // namespace quarvel::test
