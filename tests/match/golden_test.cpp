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
    while (frame < last) {
        ScriptedFrame(*w, left, right);
        ++frame;
        if (next < std::size(kGolden) && frame == kGolden[next].frame) {
            const std::string now = Summary(*w);
            if (print) std::printf("    {%d, \"%s\"},\n", frame, now.c_str());
            EXPECT_EQ(now, kGolden[next].state) << "frame " << frame;
            ++next;
        }
        if (w->shell.Scene != 2) {
            if (print) std::printf("    {%d, \"%s\"},  // the end\n", frame, Summary(*w).c_str());
            break;
        }
    }
    EXPECT_EQ(frame, last);
    EXPECT_TRUE(PicturesMatchField(*w, 0) || w->match.DiggerAct[0] >= ActStepUp);
}

}  // namespace
}  // namespace quarvel::test
