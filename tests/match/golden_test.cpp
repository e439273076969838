// One scripted match from a fixed seed and input, checked at chosen frames. Any change of the
// match's behaviour (rules, order of random draws, shot delivery of the match drawing) shows
// here. To re-record after a deliberate change, run with QUARVEL_GOLDEN_PRINT=1 and paste the
// printed table, having checked that the new values are right.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "scripted_match.h"

namespace quarvel::test {
namespace {

struct Checkpoint {
    int frame;
    const char* state;  // Summary() at that frame
};

std::string Summary(const World& w) {
    const MatchState& m = w.match;
    std::ostringstream o;
    for (int p = 0; p <= 1; ++p) {
        o << "P" << p << " depth " << int(m.Depth[p]) << " phase " << int(m.PlayerPhase[p]) << " score " << m.Score[p]
          << " gauge " << int(m.Gauge[p]) << " pending " << int(m.PendingAttack[p]) << " at " << int(m.DiggerX[p])
          << "," << int(m.DiggerY[p]) << " act " << int(m.DiggerAct[p]) << " | ";
        for (const std::string& row : Rows(w, p)) o << row << "/";
        o << " | ";
    }
    o << "timer " << m.MatchTimer << " result " << int(m.MatchResult[0]) << int(m.MatchResult[1]) << " scene "
      << int(w.shell.Scene);
    return o.str();
}

// Recorded from this implementation after checking the play by hand.
const Checkpoint kGolden[] = {
#include "golden_values.inc"
};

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
            const std::string now = Summary(*w);
            if (print) std::printf("    {%d, \"%s\"},\n", frame, now.c_str());
            EXPECT_EQ(now, kGolden[next].state) << "frame " << frame;
            ++next;
        }
        if (w->shell.Scene != SceneMatch) {
            if (print) std::printf("    {%d, \"%s\"},  // the end\n", frame, Summary(*w).c_str());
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
