// The replay folder: readable names, the newest 200 kept, marked ones never removed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "fixture.h"
#include "replay/store.h"
#include "world.h"

namespace quarvel::test {
namespace {

namespace fs = std::filesystem;

TEST(ReplayStore, KeepsTheNewestAndTheMarked) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("replay_store_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::ReadReplayFile(SourcePath("tests/replays/practice.q2r"), r, error)) << error;

    r.header.date = 1'800'000'000;  // the oldest, marked to keep
    const std::string oldest = replay::Store(dir.string(), r, error);
    ASSERT_FALSE(oldest.empty()) << error;
    EXPECT_EQ(fs::path(oldest).filename().string(),
              std::string("2027-01-15_08-00-00_Practice_") + replay::CharacterName(r.header.chara[0]) + ".q2r");
    ASSERT_TRUE(replay::SetKept(oldest, true));
    r.header.date += 60;
    const std::string second = replay::Store(dir.string(), r, error);  // the next oldest, not marked
    for (int i = 0; i < 200; ++i) {
        r.header.date += 60;
        ASSERT_FALSE(replay::Store(dir.string(), r, error).empty()) << error;
    }
    const auto list = replay::List(dir.string());
    ASSERT_EQ(list.size(), 201u) << "the newest 200 and the marked one";
    EXPECT_TRUE(fs::exists(oldest));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(list.back().path, oldest);
    EXPECT_TRUE(list.back().keep);
    EXPECT_TRUE(list.front().readable);
    EXPECT_GT(list.front().header.date, list[1].header.date) << "newest first";

    // Both sides by their characters' names.
    replay::Header vs = r.header;
    vs.mode = ModeVs;
    vs.kind = {KindHuman, KindCpu};
    vs.chara = {4, 7};
    vs.date = 1'800'000'000;
    EXPECT_EQ(replay::FileNameFor(vs), "2027-01-15_08-00-00_VS_Mimi-vs-Gen.q2r");

    // The same date twice gets a name of its own.
    const std::string again = replay::Store(dir.string(), r, error);
    EXPECT_NE(again, list.front().path);
    EXPECT_TRUE(fs::exists(again));

    // Unmarking, removing, exporting, and a damaged file in the list.
    ASSERT_TRUE(replay::SetKept(oldest, false));
    EXPECT_FALSE(replay::IsKept(oldest));
    const std::string out = (dir / "exported.bin").string();
    EXPECT_TRUE(replay::Export(again, out, error)) << error;
    EXPECT_TRUE(fs::exists(out));
    EXPECT_TRUE(replay::Remove(again));
    EXPECT_FALSE(fs::exists(again));
    std::ofstream(dir / "9999-broken.q2r") << "nonsense";
    const auto with_bad = replay::List(dir.string());
    ASSERT_FALSE(with_bad.empty());
    EXPECT_FALSE(with_bad.front().readable);
    EXPECT_NE(with_bad.front().error.find("not a Quarvel2 replay"), std::string::npos) << with_bad.front().error;
    EXPECT_FALSE(replay::Export(with_bad.front().path, out, error));
}

// A clock once set wrong leaves replays dated (and named) years ahead; the next recording is the
// newest all the same and is never the one removed.
TEST(ReplayStore, ANewRecordingIsKeptWhenOthersAreDatedInTheFuture) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("replay_store_future_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::ReadReplayFile(SourcePath("tests/replays/practice.q2r"), r, error)) << error;
    r.header.date = 4'000'000'000;  // 2096
    for (size_t i = 0; i < replay::kKeepNewest; ++i, r.header.date += 60)
        ASSERT_TRUE(replay::WriteFileAtomically((dir / replay::FileNameFor(r.header)).string(), replay::Encode(r), error));
    r.header.date = int64_t(std::time(nullptr));
    const std::string first = replay::Store(dir.string(), r, error);
    ASSERT_FALSE(first.empty()) << error;
    EXPECT_TRUE(fs::exists(first)) << "the replay just recorded was removed";
    r.header.date += 60;
    const std::string second = replay::Store(dir.string(), r, error);
    EXPECT_TRUE(fs::exists(second));
    EXPECT_TRUE(fs::exists(first)) << "the newest two by a right clock";
    EXPECT_EQ(replay::List(dir.string()).size(), replay::kKeepNewest);
    // Even one whose own clock put it before all the others is kept once, just written (the
    // folder named with a slash at its end, too).
    r.header.date = 3'999'999'000;
    const std::string third = replay::Store(dir.string() + "/", r, error);
    EXPECT_TRUE(fs::exists(third));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_EQ(replay::List(dir.string()).size(), replay::kKeepNewest);
}

// The newest are those recorded last, whatever their names say; a file that cannot be read goes
// by its modification time.
TEST(ReplayStore, PrunesByTheTimeRecordedInsideTheReplays) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("replay_store_times_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::ReadReplayFile(SourcePath("tests/replays/practice.q2r"), r, error)) << error;
    const int64_t now = int64_t(std::time(nullptr));
    const struct {
        const char* name;
        int64_t date;  // 0: a damaged file, written long ago
        bool keep;     // marked by the player
        bool stays;
    } files[] = {{"a.q2r", now - 100, false, true}, {"b.q2r", now - 200, false, true},
                 {"c.q2r", now - 300, false, false}, {"z.q2r", 0, false, false}, {"y.q2r", now - 250, true, true}};
    for (const auto& f : files) {
        const std::string path = (dir / f.name).string();
        if (f.date == 0) {
            std::ofstream(path) << "damaged";
            fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
        } else {
            r.header.date = f.date;
            ASSERT_TRUE(replay::WriteFileAtomically(path, replay::Encode(r), error)) << error;
        }
    }
    for (const auto& f : files) {
        if (f.keep) {
            ASSERT_TRUE(replay::SetKept((dir / f.name).string(), true));
        }
    }
    replay::Prune(dir.string(), 2);
    for (const auto& f : files) EXPECT_EQ(fs::exists(dir / f.name), f.stays) << f.name;
}

}  // namespace
}  // namespace quarvel::test
