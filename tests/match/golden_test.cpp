// One scripted match from a fixed seed and input, checked at chosen frames. Any change of the
// match's behaviour (rules, order of random draws, shot delivery of the match drawing) shows
// here, and each failing value names the rule that moves it. To re-record after a deliberate
// change, run with QUARVEL_GOLDEN_PRINT=1 and paste the printed checkpoints into
// golden_values.inc, having checked that the new values are right and written what each shows.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scripted_match.h"

namespace quarvel::test {
namespace {

// One side of the match at a checkpoint.
struct Side {
    int depth;
    uint8_t phase;
    int32_t score;
    int gauge;
    int pending;
    int x, y;  // the character, in 5-pixel units
    uint8_t act;
    std::array<const char*, 9> rows;  // the field, top row first
};

struct Checkpoint {
    int frame;
    const char* rule;  // what reaching exactly this state shows
    std::array<Side, 2> side;
    int timer;
    std::array<uint8_t, 2> result;
    uint8_t scene;
};

// Recorded from this implementation after checking the play by hand.
const Checkpoint kGolden[] = {
#include "golden_values.inc"
#include "world.h"
};

// Each value with the rule that moves it, so a failure says which rule changed.
void ExpectCheckpoint(const World& w, const Checkpoint& c) {
    SCOPED_TRACE(::testing::Message() << "frame " << c.frame << ": " << c.rule);
    const MatchState& m = w.match;
    for (int p = 0; p <= 1; ++p) {
        SCOPED_TRACE(p == 0 ? "left side" : "right side");
        const Side& s = c.side[size_t(p)];
        EXPECT_EQ(m.Depth[p], s.depth) << "depth: the field rises when its top row is empty, sinks under attacks";
        EXPECT_EQ(m.PlayerPhase[p], s.phase) << "turn phase: rise, settle, control, character";
        EXPECT_EQ(m.Score[p], s.score) << "score: what the runs paid";
        EXPECT_EQ(m.Gauge[p], s.gauge) << "special-move gauge";
        EXPECT_EQ(m.PendingAttack[p], s.pending) << "attack units waiting to land";
        EXPECT_EQ(m.DiggerX[p], s.x) << "character column: walking and digging";
        EXPECT_EQ(m.DiggerY[p], s.y) << "character row: falling and digging";
        EXPECT_EQ(m.DiggerAct[p], s.act) << "character action";
        EXPECT_EQ(Rows(w, p), std::vector<std::string>(s.rows.begin(), s.rows.end()))
            << "field: swaps, linking, gravity, eaten pieces, hardening, rises and sinks";
    }
    EXPECT_EQ(m.MatchTimer, c.timer) << "time limit: one a frame, restarted by the time-up blast";
    EXPECT_EQ(m.MatchResult, c.result) << "win test";
    EXPECT_EQ(w.shell.Scene, c.scene) << "the match frames hand over to the post-match when decided";
}

// QUARVEL_GOLDEN_PRINT=1: the state in the table's own form, to re-record after a deliberate
// change (the rules of the checkpoints are written by hand).
void PrintCheckpoint(const World& w, int frame) {
    const MatchState& m = w.match;
    std::printf("    {%d,\n     \"?\",\n     {{", frame);
    for (int p = 0; p <= 1; ++p) {
        std::printf("%s{%d, %d, %d, %d, %d, %d, %d, %d,\n       {", p ? ",\n      " : "", m.Depth[p], m.PlayerPhase[p],
                    m.Score[p], m.Gauge[p], m.PendingAttack[p], m.DiggerX[p], m.DiggerY[p], m.DiggerAct[p]);
        const auto rows = Rows(w, p);
        for (size_t r = 0; r < rows.size(); ++r)
            std::printf("%s\"%s\"", r ? ",\n        " : "", rows[r].c_str());
        std::printf("}}");
    }
    std::printf("}},\n     %d, {%d, %d}, %d},\n", m.MatchTimer, m.MatchResult[0], m.MatchResult[1], w.shell.Scene);
}

TEST(Golden, ScriptedMatch) {
    auto w = StartScriptedMatch(20261214, 0, 5, 3);
    PadScript left(11), right(23);
    const bool print = std::getenv("QUARVEL_GOLDEN_PRINT") != nullptr;
    size_t next = 0;
    int frame = 0;
    const int last = kGolden[std::size(kGolden) - 1].frame;
    // What happened on the way, so the script keeps exercising every rule.
    int rises = 0, sinks = 0, payouts = 0, shots = 0, hardenings = 0, swaps = 0;
    while (frame < last) {
        const auto depth = w->match.Depth;
        const auto score = w->match.Score;
        const auto field = w->match.Field;
        // Random swapping seldom makes a run big enough to sink a field, so the script also
        // throws two heavy attack shots from the left side at the right one.
        if (frame == 300 || frame == 3000) w->shots.AttackShot[0] = {100, 100, 12, 164, frame == 300 ? 8 : 13};
        ScriptedFrame(*w, left, right);
        ++frame;
        for (int p = 0; p <= 1; ++p) {
            rises += w->match.Depth[p] > depth[p];
            sinks += w->match.Depth[p] < depth[p];
            payouts += w->match.Score[p] > score[p];
            shots += w->shots.AttackShot[p].FramesLeft == 11;  // launched last frame, flown once
        }
        // Only a hardening shot adds a hardened block; moves keep their number.
        int changed = 0, hard_before = 0, hard_after = 0;
        for (int i = 0; i < data::FieldSize; ++i) {
            hard_before += field[i] >= 13 && field[i] <= 18;
            hard_after += w->match.Field[i] >= 13 && w->match.Field[i] <= 18;
            changed += field[i] != w->match.Field[i];
        }
        if (hard_after > hard_before) hardenings += hard_after - hard_before;
        swaps += changed == 2;
        if (next < std::size(kGolden) && frame == kGolden[next].frame) {
            if (print) PrintCheckpoint(*w, frame);
            ExpectCheckpoint(*w, kGolden[next]);
            ++next;
        }
        if (w->shell.Scene != SceneMatch) {
            if (print && frame != last) PrintCheckpoint(*w, frame);  // the end
            break;
        }
    }
    EXPECT_EQ(frame, last);
    if (print) std::printf("rises %d sinks %d payouts %d shots %d hardenings %d swaps %d\n", rises, sinks, payouts,
                           shots, hardenings, swaps);
    EXPECT_GT(rises, 0);
    EXPECT_GT(sinks, 0);
    EXPECT_GT(payouts, 0);
    EXPECT_GT(shots, 0);
    EXPECT_GT(hardenings, 0);
    EXPECT_GT(swaps, 0);
    EXPECT_TRUE(PicturesMatchField(*w, 0) || w->match.DiggerAct[0] >= ActStepUp);
}

}  // namespace
}  // namespace quarvel::test
