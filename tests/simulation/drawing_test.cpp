// The game is the same game with and without its pictures: the golden match and every golden
// replay give the same state hash at every 100th tick whether the world is drawn or runs as the
// simulation alone. (The random soak does the same over 200,000 ticks: soak_without_drawing.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../match/scripted_match.h"
#include "replay/replay.h"
#include "replay/state.h"
#include "view/drawn_world.h"
#include "view/screen.h"
#include "world.h"

namespace quarvel::test {
namespace {

std::string GoldenPath(const std::string& name) { return std::string(QUARVEL_SOURCE_DIR) + "/tests/replays/" + name; }
std::string ExeDir() { return std::string(QUARVEL_BINARY_DIR) + "/"; }

// The golden match's hashes at every 100th frame, drawn or not.
std::vector<uint64_t> GoldenMatchHashes(bool drawn) {
    auto w = StartScriptedMatch(20261214, 0, 5, 3);  // a DrawnWorld
    if (!drawn) w->painter = nullptr;
    PadScript left(11), right(23);
    std::vector<uint64_t> hashes;
    for (int frame = 1; frame <= 20000 && w->shell.Scene == SceneMatch; ++frame) {
        if (frame == 301 || frame == 3001) w->shots.AttackShot[0] = {100, 100, 12, 164, frame == 301 ? 8 : 13};
        ScriptedFrame(*w, left, right);
        if (frame % 100 == 0) hashes.push_back(SimHash(*w));
    }
    hashes.push_back(SimHash(*w));
    return hashes;
}

TEST(WithoutDrawing, TheGoldenMatchIsTheSameGame) {
    const std::vector<uint64_t> drawn = GoldenMatchHashes(true);
    const std::vector<uint64_t> alone = GoldenMatchHashes(false);
    ASSERT_GT(drawn.size(), 30u) << "the match runs for thousands of frames";
    EXPECT_EQ(alone, drawn);
}

// The simulation alone holds no pictures: small enough to copy, snapshot or keep many of.
TEST(WithoutDrawing, AWorldIsSmall) { EXPECT_LT(sizeof(World), size_t(64) << 10); }

class WithoutDrawingReplay : public ::testing::TestWithParam<const char*> {};

// The replay's hashes at every 100th tick, drawn or not; both also verify against the file.
std::vector<uint64_t> ReplayHashes(const replay::Replay& r, bool drawn) {
    std::unique_ptr<World> w = drawn ? std::make_unique<DrawnWorld>() : std::make_unique<World>();
    replay::Player p;
    std::string error;
    EXPECT_TRUE(p.Start(*w, r, ExeDir(), error)) << error;
    EXPECT_EQ(w->painter != nullptr, drawn);
    std::vector<uint64_t> hashes;
    while (p.Step(*w))
        if (p.tick() % replay::kCheckpointEvery == 0) hashes.push_back(SimHash(*w));
    hashes.push_back(SimHash(*w));
    return hashes;
}

TEST_P(WithoutDrawingReplay, IsTheSameGame) {
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::ReadReplayFile(GoldenPath(std::string(GetParam()) + ".q2r"), r, error)) << error;
    const std::vector<uint64_t> drawn = ReplayHashes(r, true);
    const std::vector<uint64_t> alone = ReplayHashes(r, false);
    EXPECT_EQ(alone, drawn);
    // And both are the recorded game.
    ASSERT_EQ(alone.size(), r.checkpoints.size() + 1);
    for (size_t i = 0; i < r.checkpoints.size(); ++i) EXPECT_EQ(alone[i], r.checkpoints[i]) << "checkpoint " << i;
    EXPECT_EQ(alone.back(), r.header.final_hash);
}

INSTANTIATE_TEST_SUITE_P(Golden, WithoutDrawingReplay,
                         ::testing::Values("1p_win", "vs_specials", "vs_specials2", "practice", "demo"));

}  // namespace
}  // namespace quarvel::test
