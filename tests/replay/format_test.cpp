// The replay file: written and read back whole, and every kind of bad file refused with one
// clear line (never a crash or a hang), also under a long run of random damage.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "fixture.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace quarvel::test {
namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::vector<uint8_t>& Golden() {
    static const std::vector<uint8_t> bytes = ReadBytes(SourcePath("tests/replays/vs_specials.q2r"));
    return bytes;
}

TEST(ReplayFormat, EncodesAndDecodesEveryPart) {
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::Decode(Golden().data(), Golden().size(), r, error)) << error;
    // Recorded by 1.0.0, whose games this version plays alike.
    EXPECT_EQ(r.header.game_version, "1.0.0");
    EXPECT_EQ(r.header.length, r.ticks.size());
    EXPECT_EQ(r.checkpoints.size(), r.ticks.size() / replay::kCheckpointEvery);
    EXPECT_EQ(replay::Encode(r), Golden()) << "encoding what was decoded gives the same bytes";
    EXPECT_LT(Golden().size(), 8000u) << "a match takes a few kilobytes";

    // Inputs of every kind survive the trip.
    r.ticks[5].mouse = {319, 223};
    r.ticks[6].active = false;
    r.ticks[7].about = true;
    r.ticks[8].has_panel = true;
    r.ticks[8].panel = replay::ReadPanel(PanelState{});
    replay::Replay back;
    const auto bytes = replay::Encode(r);
    ASSERT_TRUE(replay::Decode(bytes.data(), bytes.size(), back, error)) << error;
    for (size_t i : {5, 6, 7, 8, 9}) {
        EXPECT_EQ(back.ticks[i].mouse, r.ticks[i].mouse) << i;
        EXPECT_EQ(back.ticks[i].active, r.ticks[i].active) << i;
        EXPECT_EQ(back.ticks[i].about, r.ticks[i].about) << i;
        EXPECT_EQ(back.ticks[i].has_panel, r.ticks[i].has_panel) << i;
    }
    EXPECT_TRUE(back.ticks[8].panel == r.ticks[8].panel);
}

// Re-encodes a decoded replay after changing it, so the checksum is right and only the
// change itself can be refused.
std::vector<uint8_t> Spoiled(const std::function<void(replay::Replay&)>& spoil) {
    replay::Replay r;
    std::string error;
    EXPECT_TRUE(replay::Decode(Golden().data(), Golden().size(), r, error)) << error;
    spoil(r);
    return replay::Encode(r);
}

TEST(ReplayFormat, BadFilesGiveOneClearError) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;  // part of the message
    };
    const auto& g = Golden();
    auto cut = [&](size_t n) { return std::vector<uint8_t>(g.begin(), g.begin() + long(n)); };
    auto flipped = [&](size_t at) {
        auto b = g;
        b[at] ^= 0x20;
        return b;
    };
    std::vector<uint8_t> other_format = g;
    other_format[4] = 9;
    const std::vector<Case> cases = {
        {"empty", {}, "empty"},
        {"magic only", cut(4), "cut short"},
        {"half a header", cut(20), "damaged"},
        {"cut in the body", cut(g.size() / 2), "cut short"},
        {"last byte missing", cut(g.size() - 1), "cut short"},
        {"not a replay", {'P', 'K', 3, 4, 0, 0, 0, 0}, "not a Quarvel2 replay"},
        {"another format version", other_format, "format version 9"},
        {"a bit flipped in the body", flipped(g.size() - 40), "checksum"},
        {"a byte after the end", [&] { auto b = g; b.push_back(0); return b; }(), "after its end"},
        {"huge", std::vector<uint8_t>(replay::kMaxFileBytes + 1, 0), "too large"},
        {"another game version", Spoiled([](replay::Replay& r) { r.header.game_version = "0.9.1"; }),
         "recorded by Quarvel2 0.9.1"},
        {"length disagrees", Spoiled([](replay::Replay& r) { r.header.length += 1; }), "tick count"},
        {"impossible character", Spoiled([](replay::Replay& r) { r.header.chara[1] = 40; }), "header"},
        {"start state cut", Spoiled([](replay::Replay& r) { r.start.resize(r.start.size() - 3); }), "game state"},
        {"start state in the wrong scene", Spoiled([](replay::Replay& r) { r.start[16] = 2; }), "character select set-up"},
        {"pad beyond its bits", Spoiled([](replay::Replay& r) { r.ticks[3].pad[0] = 200; }), "input of tick 4"},
        {"mouse outside the screen", Spoiled([](replay::Replay& r) { r.ticks[3].mouse = {400, 10}; }), "input of tick 4"},
        {"hash missing", Spoiled([](replay::Replay& r) { r.checkpoints.pop_back(); }), "hashes"},
    };
    for (const Case& c : cases) {
        replay::Replay r;
        std::string error;
        EXPECT_FALSE(replay::Decode(c.bytes.data(), c.bytes.size(), r, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
}

// Replays of a version with the same rules replay; any other version is refused by name.
TEST(ReplayFormat, ReplaysOfVersionsWithTheSameRules) {
    const struct {
        std::string version;
        bool plays;
    } cases[] = {{replay::GameVersion(), true}, {"1.0.0", true}, {"1.1.0", true},  {"0.9.1", false},
                 {"1.0", false},                {"1.0.0 ", false}, {"", false},   {"2.0.0", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(replay::PlaysRulesOf(c.version), c.plays) << "'" << c.version << "'";
        const std::vector<uint8_t> bytes = Spoiled([&](replay::Replay& r) { r.header.game_version = c.version; });
        replay::Replay r;
        std::string error;
        EXPECT_EQ(replay::Decode(bytes.data(), bytes.size(), r, error), c.plays) << "'" << c.version << "': " << error;
    }
}

// A bounded mutation loop over the reader (the libFuzzer harness in fuzz/ goes further): flips,
// cuts, insertions and re-checksummed damage of the golden file never crash or hang it.
TEST(ReplayFormat, SurvivesRandomDamage) {
    const auto& g = Golden();
    uint64_t s = 0x9e3779b97f4a7c15ULL;
    auto next = [&] {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        return s;
    };
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> b = g;
        const bool fix_sum = i % 2 == 1;  // half the time past the checksum, into the parser
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = size_t(next() % b.size());
            switch (next() % 4) {
                case 0: b[at] = uint8_t(next()); break;
                case 1: b.resize(at + 1); break;
                case 2: b.insert(b.begin() + long(at), uint8_t(next())); break;
                default: b.erase(b.begin() + long(at)); break;
            }
            if (b.empty()) b.push_back(0);
        }
        if (fix_sum && b.size() > 8) {
            const uint64_t sum = XXH3_64bits(b.data(), b.size() - 8);
            for (size_t k = 0; k < 8; ++k) b[b.size() - 8 + k] = uint8_t(sum >> (8 * k));
        }
        replay::Replay r;
        std::string error;
        if (replay::Decode(b.data(), b.size(), r, error)) {
            EXPECT_EQ(r.ticks.size(), r.header.length);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(ReplayFiles, WrittenAtomicallyAndReadBack) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "replay_files";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "a.q2r").string();
    std::string error;
    ASSERT_TRUE(replay::WriteFileAtomically(path, Golden(), error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    replay::Replay r;
    ASSERT_TRUE(replay::ReadReplayFile(path, r, error)) << error;
    replay::Header h;
    ASSERT_TRUE(replay::ReadReplayHeader(path, h, error)) << error;
    EXPECT_EQ(h.length, r.ticks.size());
    EXPECT_FALSE(replay::ReadReplayFile((dir / "missing.q2r").string(), r, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    EXPECT_FALSE(replay::WriteFileAtomically((dir / "no" / "such" / "x.q2r").string(), Golden(), error));
}

// A match recorded from a scripted run replays to the recorded hashes; a change of one input
// names the first checkpoint whose hash differs.
TEST(ReplayVerify, NamesTheFirstDifferingTick) {
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::Decode(Golden().data(), Golden().size(), r, error)) << error;
    // The game held for one tick (the window lost the focus) in the first match.
    const uint32_t t = 750;
    r.ticks[t - 1].active = false;
    const replay::VerifyResult v = replay::Verify(r, ExeDir());
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.first_bad_tick, 800u) << v.message;
    EXPECT_NE(v.message.find("tick " + std::to_string(v.first_bad_tick)), std::string::npos) << v.message;
}

}  // namespace
}  // namespace quarvel::test
