// The golden replays under tests/replays, made by the game itself (tests/replays/record.sh):
// each replays to its recorded hashes, and named values at chosen ticks say what changed when
// a change of the rules breaks one.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "fixture.h"
#include "world.h"

namespace quarvel::test {
namespace {

struct At {
    uint32_t tick;
    const char* what;  // named in the failure
    uint8_t scene;
    std::array<uint8_t, 2> depth;
    std::array<int32_t, 2> score;
};

struct Golden {
    const char* file;
    uint8_t mode;
    uint8_t winner;
    std::array<bool, 2> specials;  // the side throws at least one special move
    std::vector<At> at;
};

std::vector<Golden> Goldens() {
    return {
        {"1p_win", Mode1P, replay::WinnerLeft, {false, false},
         {{1, "after the match set-up", 9, {18, 0}, {0, 0}},
          {3500, "mid-match", 2, {26, 15}, {60, 2340}},
          {6723, "last tick: the match result", 5, {26, 24}, {2360, 3280}}}},
        {"vs_specials", ModeVs, replay::WinnerRight, {true, true},  // mimi against goo
         {{1, "after the match set-up", 9, {17, 17}, {0, 0}},
          {2000, "second match, goo's move just thrown", 2, {26, 25}, {1440, 1080}},
          {3000, "second match, after mimi's move", 2, {26, 26}, {1920, 1560}},
          {4500, "third match", 2, {26, 26}, {2630, 2620}},
          {4882, "last tick: the records", 27, {26, 26}, {2820, 2800}}}},
        {"vs_specials2", ModeVs, replay::WinnerRight, {true, true},  // phew against gen
         {{1, "after the match set-up", 9, {17, 17}, {0, 0}},
          {2500, "second match", 2, {26, 26}, {2430, 1360}},
          {4500, "third match, after phew's and gen's moves", 2, {26, 26}, {3210, 2330}},
          {5591, "last tick: the records", 27, {26, 26}, {4370, 3180}}}},
        {"practice", ModePractice, replay::WinnerAbandoned, {false, false},
         {{1, "after the match set-up", 9, {9, 9}, {0, 0}},
          {1500, "mid-run", 2, {17, 17}, {0, 0}},
          {3099, "last tick before \"Title\"", 2, {18, 17}, {720, 0}}}},
        {"demo", ModeDemo, replay::WinnerNone, {false, false},
         {{1, "after the match set-up", 9, {9, 9}, {0, 0}},
          {600, "mid-match", 2, {18, 17}, {100, 0}},
          {1137, "last tick: the ranking", 25, {22, 18}, {0, 0}}}},
    };
}

class GoldenReplay : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenReplay, ReplaysToTheRecordedGame) {
    const Golden& g = GetParam();
    const std::string path = SourcePath(std::string("tests/replays/") + g.file + ".q2r");
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::ReadReplayFile(path, r, error)) << error;
    EXPECT_EQ(r.header.mode, g.mode);
    EXPECT_EQ(r.header.winner, g.winner);

    const replay::VerifyResult v = replay::Verify(r, ExeDir());
    EXPECT_TRUE(v.ok) << v.message;

    auto w = std::make_unique<World>();
    replay::Player p;
    ASSERT_TRUE(p.Start(*w, r, ExeDir(), error)) << error;
    std::array<bool, 2> specials{};
    size_t next = 0;
    while (p.Step(*w)) {
        for (int q : {0, 1})
            if (w->match.DiggerAct[size_t(q)] == ActSpecial) specials[size_t(q)] = true;
        if (next < g.at.size() && g.at[next].tick == p.tick()) {
            const At& a = g.at[next++];
            SCOPED_TRACE(std::string(g.file) + ", " + a.what + " (tick " + std::to_string(a.tick) + ")");
            EXPECT_EQ(w->shell.Scene, a.scene) << "scene";
            EXPECT_EQ(w->match.Depth[0], a.depth[0]) << "left depth";
            EXPECT_EQ(w->match.Depth[1], a.depth[1]) << "right depth";
            EXPECT_EQ(w->match.Score[0], a.score[0]) << "left score";
            EXPECT_EQ(w->match.Score[1], a.score[1]) << "right score";
        }
    }
    EXPECT_EQ(next, g.at.size()) << "the replay is shorter than its named ticks";
    for (int q : {0, 1})
        if (g.specials[size_t(q)]) {
            EXPECT_TRUE(specials[size_t(q)]) << "special moves of side " << q;
        }
}

// A package of another version with the same rules plays every replay: the file says it was
// recorded by Quarvel2 9.9.9 (written in the current format, which names the rules version), and
// it still replays to its recorded hashes.
TEST_P(GoldenReplay, ReplaysWhenThePackageVersionDiffers) {
    const Golden& g = GetParam();
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::ReadReplayFile(SourcePath(std::string("tests/replays/") + g.file + ".q2r"), r, error)) << error;
    EXPECT_EQ(r.header.rules_version, kRulesVersion) << "a file of the first format, by the package of these rules";
    r.header.game_version = "9.9.9";
    const std::vector<uint8_t> bytes = replay::Encode(r);
    replay::Replay back;
    ASSERT_TRUE(replay::Decode(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.header.game_version, "9.9.9");
    const replay::VerifyResult v = replay::Verify(back, ExeDir());
    EXPECT_TRUE(v.ok) << v.message;
    EXPECT_EQ(v.ticks, r.ticks.size());
}

INSTANTIATE_TEST_SUITE_P(Files, GoldenReplay, ::testing::ValuesIn(Goldens()),
                         [](const auto& c) { return std::string(c.param.file); });

}  // namespace
}  // namespace quarvel::test
