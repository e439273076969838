// quarvel2 --headless --replay FILE --verify and --record FILE, through the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixture.h"

namespace quarvel::test {
namespace {

int RunGame(std::vector<std::string> args) {
    args.insert(args.begin(), "quarvel2");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return headless::RunCommandLine(int(argv.size()), argv.data(), ExeDir());
}

TEST(ReplayCommandLine, VerifiesRecordsAndRefuses) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "replay_cli";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string rec = (dir / "demo.q2r").string();
    const std::string bad = (dir / "bad.q2r").string();
    std::ofstream(bad) << "not a replay";
    // The demo with the game held for one tick: it reads well and replays to other hashes.
    const std::string differs = (dir / "differs.q2r").string();
    {
        replay::Replay r;
        std::string error;
        ASSERT_TRUE(replay::ReadReplayFile(SourcePath("tests/replays/demo.q2r"), r, error)) << error;
        r.ticks[150].active = false;
        ASSERT_TRUE(replay::WriteFileAtomically(differs, replay::Encode(r), error)) << error;
    }

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
    };
    const std::vector<Case> cases = {
        {"a golden replay verifies", {"--headless", "--replay", SourcePath("tests/replays/demo.q2r"), "--verify"}, 0},
        {"recording the demo", {"--headless", "--frames", "2000", "--seed", "3", "--events",
                                SourcePath("tests/replays/scripts/demo.events"), "--record", rec}, 0},
        {"the recording verifies", {"--headless", "--replay", rec, "--verify"}, 0},
        {"no match within the frames", {"--headless", "--frames", "50", "--record", (dir / "x.q2r").string()}, 1},
        {"a replay that differs", {"--headless", "--replay", differs, "--verify"}, 1},
        {"a bad file", {"--headless", "--replay", bad, "--verify"}, 2},
        {"a missing file", {"--headless", "--replay", (dir / "none.q2r").string(), "--verify"}, 2},
        {"--replay without --verify", {"--headless", "--replay", rec}, 2},
        {"--replay with --frames", {"--headless", "--replay", rec, "--verify", "--frames", "10"}, 2},
        {"--record without a file", {"--headless", "--frames", "10", "--record"}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(RunGame(c.args), c.code) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.q2r"));
}

}  // namespace
}  // namespace quarvel::test
