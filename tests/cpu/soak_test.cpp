// CPU against CPU through the scene table and the frame tick: the demo runs for thousands of
// frames on many seeds without a crash or a stall, only single pad values are ever chosen,
// and whole matches show the CPUs digging and winning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "cpu_fixture.h"
#include "headless/headless.h"

namespace quarvel::test {
namespace {

struct Soak {
    int match_frames = 0;
    int max_quiet = 0;  // longest run of match frames in which a CPU's field did not change
    int depth_gain[2] = {0, 0};
    bool single_pads = true;
    uint8_t result[2] = {0, 0};
    uint8_t depth[2] = {0, 0};
    int moves[2] = {0, 0};  // cursor moves
    int plans[2] = {0, 0};  // plans finished with the final swap
};

// Starts a match from the set-up scene with both players CPU and runs up to `ticks` ticks;
// with stop_at_end it stops when the first match is over.
Soak PlayCpus(uint8_t mode, uint64_t seed, uint8_t c0, uint8_t c1, int ticks, bool stop_at_end) {
    headless::Runner r(seed, std::string(QUARVEL_BINARY_DIR) + "/");
    World& w = r.world();
    w.shell.GameMode = mode;
    w.shell.PlayerKind = {KindCpu, KindCpu};
    w.match.Chara = {c0, c1};
    w.match.Stage = uint8_t(seed % 8);
    w.match.MatchNo = 0;
    w.panel.CheckBox1 = w.panel.CheckBox2 = false;
    w.shell.Scene = SceneMatchSetUp;
    w.shell.SceneTimer = 0;
    Soak out;
    std::string error;
    const std::vector<headless::Event> none;
    std::array<uint8_t, data::FieldSize> last{};
    int quiet[2] = {0, 0};
    uint8_t start_depth[2] = {0, 0};
    bool started = false;
    std::array<std::array<uint8_t, 2>, 2> cursor{};
    bool was_finished[2] = {false, false};
    for (int t = 1; t <= ticks; ++t) {
        EXPECT_TRUE(r.RunUntil(uint32_t(t), none, error)) << error;
        for (int p = 0; p <= 1; ++p)
            if (!IsSinglePad(w.match.CpuPad[p])) out.single_pads = false;
        if (w.shell.Scene != SceneMatch) {
            if (started && stop_at_end) {
                out.result[0] = w.match.MatchResult[0];
                out.result[1] = w.match.MatchResult[1];
                break;
            }
            quiet[0] = quiet[1] = 0;
            last = w.match.Field;
            continue;
        }
        if (!started) {
            started = true;
            start_depth[0] = w.match.Depth[0];
            start_depth[1] = w.match.Depth[1];
        }
        ++out.match_frames;
        for (int p = 0; p <= 1; ++p) {
            bool changed = false;
            for (int c = 1; c <= 6; ++c)
                for (int row = 1; row <= 9; ++row) {
                    const int i = data::CellIndex(p, c, row);
                    if (w.match.Field[i] != last[i]) changed = true;
                }
            quiet[p] = changed ? 0 : quiet[p] + 1;
            out.max_quiet = std::max(out.max_quiet, quiet[p]);
            if (w.match.CursorX[p][0] != cursor[p][0] || w.match.CursorY[p][0] != cursor[p][1]) ++out.moves[p];
            const bool finished = w.cpu.CpuMode[p] == CpuModeChoose && w.cpu.CpuStep[p] == 120;
            if (finished && !was_finished[p]) ++out.plans[p];
            was_finished[p] = finished;
            cursor[p] = {w.match.CursorX[p][0], w.match.CursorY[p][0]};
            out.depth_gain[p] = std::max(out.depth_gain[p], int(w.match.Depth[p]) - int(start_depth[p]));
        }
        last = w.match.Field;
        out.result[0] = w.match.MatchResult[0];
        out.result[1] = w.match.MatchResult[1];
        out.depth[0] = w.match.Depth[0];
        out.depth[1] = w.match.Depth[1];
    }
    return out;
}

TEST(CpuSoak, TheDemoRunsOnAndOnWithoutAStall) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        const uint8_t c0 = uint8_t(seed % 8), c1 = uint8_t((seed * 3 + 1) % 8);
        const Soak s = PlayCpus(ModeDemo, seed, c0, c1, 5000, false);
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_GT(s.match_frames, 900);
        EXPECT_TRUE(s.single_pads);
        EXPECT_LT(s.max_quiet, 400);
        EXPECT_GT(s.moves[0], 100);
        EXPECT_GT(s.moves[1], 100);
        EXPECT_GT(s.plans[0] + s.plans[1], 2);
    }
}

TEST(CpuSoak, EveryCharacterDigsAndMatchesAreWon) {
    int decided = 0, matches = 0, left_wins = 0;
    for (uint8_t ch = 0; ch < 8; ++ch)
        for (uint64_t seed = 11; seed <= 12; ++seed) {
            const Soak s = PlayCpus(ModeVs, seed + ch * 7, ch, uint8_t((ch + seed) % 8), 12000, true);
            SCOPED_TRACE("character " + std::to_string(ch) + " seed " + std::to_string(seed));
            std::printf("chara %d vs %d: frames %d depth %d/%d gain %d/%d result %d/%d moves %d/%d plans %d/%d quiet %d\n", ch,
                        int((ch + seed) % 8), s.match_frames, s.depth[0], s.depth[1], s.depth_gain[0],
                        s.depth_gain[1], s.result[0], s.result[1], s.moves[0], s.moves[1], s.plans[0], s.plans[1], s.max_quiet);
            ++matches;
            EXPECT_TRUE(s.single_pads);
            EXPECT_GE(s.depth_gain[0], 3);
            if (s.result[0] != 0) ++decided;
            if (s.result[0] == 1) ++left_wins;
        }
    EXPECT_EQ(decided, matches);
    EXPECT_GT(left_wins, 0);
    EXPECT_LT(left_wins, matches);
}

// The CPU draws only from the game's one generator: a seed replays the same demo exactly.
TEST(CpuSoak, ASeedReplaysTheSameDemo) {
    auto play = [](uint64_t seed) {
        headless::Runner r(seed, std::string(QUARVEL_BINARY_DIR) + "/");
        World& w = r.world();
        w.shell.GameMode = ModeDemo;
        w.shell.PlayerKind = {KindCpu, KindCpu};
        w.match.Chara = {3, 6};
        w.match.Stage = 4;
        w.shell.Scene = SceneMatchSetUp;
        std::string error;
        EXPECT_TRUE(r.RunUntil(900, {}, error)) << error;
        std::ostringstream dump;
        headless::DumpState(w, dump);
        return dump.str() + std::to_string(w.cpu.CpuMode[0]) + "/" + std::to_string(w.cpu.CpuStep[1]);
    };
    EXPECT_EQ(play(42), play(42));
    EXPECT_NE(play(42), play(43));
}

}  // namespace
}  // namespace quarvel::test
