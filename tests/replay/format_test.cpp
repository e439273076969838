// The replay file: written and read back whole, and every kind of bad file refused with one
// clear line (never a crash or a hang), also under a long run of random damage.
#include <gtest/gtest.h>

#include <algorithm>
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

// Every field of two replays.
void ExpectSame(const replay::Replay& a, const replay::Replay& b) {
    const replay::Header &x = a.header, &y = b.header;
    EXPECT_EQ(x.game_version, y.game_version);
    EXPECT_EQ(x.rules_version, y.rules_version);
    EXPECT_EQ(x.date, y.date);
    EXPECT_EQ(x.mode, y.mode);
    EXPECT_EQ(x.chara, y.chara);
    EXPECT_EQ(x.kind, y.kind);
    EXPECT_EQ(x.stage, y.stage);
    EXPECT_TRUE(x.rules == y.rules);
    EXPECT_EQ(x.winner, y.winner);
    EXPECT_EQ(x.length, y.length);
    EXPECT_EQ(x.final_hash, y.final_hash);
    EXPECT_EQ(a.start, b.start);
    ASSERT_EQ(a.ticks.size(), b.ticks.size());
    for (size_t i = 0; i < a.ticks.size(); ++i) {
        const replay::TickInput &s = a.ticks[i], &t = b.ticks[i];
        EXPECT_TRUE(s.pad == t.pad && s.mouse == t.mouse && s.active == t.active && s.about == t.about &&
                    s.has_panel == t.has_panel && (!s.has_panel || s.panel == t.panel))
            << "tick " << i + 1;
    }
    EXPECT_EQ(a.checkpoints, b.checkpoints);
}

TEST(ReplayFormat, EncodesAndDecodesEveryPart) {
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::Decode(Golden().data(), Golden().size(), r, error)) << error;
    // The golden files are of the first format, written by the package of these rules.
    EXPECT_EQ(Golden()[4], 1);
    EXPECT_EQ(r.header.game_version, "1.0.0");
    EXPECT_EQ(r.header.rules_version, kRulesVersion);
    EXPECT_EQ(r.header.length, r.ticks.size());
    EXPECT_EQ(r.checkpoints.size(), r.ticks.size() / replay::kCheckpointEvery);
    EXPECT_LT(Golden().size(), 8000u) << "a match takes a few kilobytes";

    // Written again in the current format, read back the same, and written the same.
    const std::vector<uint8_t> now = replay::Encode(r);
    EXPECT_EQ(now[4], replay::kFormatVersion);
    replay::Replay again;
    ASSERT_TRUE(replay::Decode(now.data(), now.size(), again, error)) << error;
    ExpectSame(r, again);
    EXPECT_EQ(replay::Encode(again), now) << "encoding what was decoded gives the same bytes";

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

// The golden file (of the first format) as if another package had written it: the version text
// replaced by one of the same length, the checksum made right.
std::vector<uint8_t> OtherPackage(const std::string& version) {
    std::vector<uint8_t> b = Golden();
    EXPECT_EQ(b[6], 5) << "the version text's length follows the magic and the format";
    EXPECT_EQ(version.size(), 5u);
    std::copy(version.begin(), version.end(), b.begin() + 7);
    const uint64_t sum = XXH3_64bits(b.data(), b.size() - 8);
    for (size_t k = 0; k < 8; ++k) b[b.size() - 8 + k] = uint8_t(sum >> (8 * k));
    return b;
}

// A package other than the one that wrote a file reads it when the rules are the same: the
// current format names them; the first format named the package, whose rules are known.
TEST(ReplayFormat, ThePackageVersionDoesNotMatterTheRulesDo) {
    std::string error;
    replay::Replay r;
    const auto same = OtherPackage("1.0.0");
    ASSERT_TRUE(replay::Decode(same.data(), same.size(), r, error)) << error;
    EXPECT_EQ(r.header.rules_version, kRulesVersion);
    r.header.game_version = "7.1.2";
    const auto later = replay::Encode(r);
    replay::Replay back;
    ASSERT_TRUE(replay::Decode(later.data(), later.size(), back, error)) << error;
    EXPECT_EQ(back.header.game_version, "7.1.2");
    replay::Header h;
    ASSERT_TRUE(replay::DecodeHeader(later.data(), later.size(), h, error)) << error;
    EXPECT_EQ(h.rules_version, kRulesVersion);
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
        {"other rules", Spoiled([](replay::Replay& r) { r.header.rules_version = kRulesVersion + 1; }),
         "with rules version"},
        {"no rules", Spoiled([](replay::Replay& r) { r.header.rules_version = 0; }), "whose rules"},
        {"first format, by a package of unknown rules", OtherPackage("0.9.1"),
         "recorded by Quarvel2 0.9.1, whose rules"},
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

// A file of the first format plays on the packages whose rules are those of the package that
// wrote it (1.0.0 and 1.1.0 changed nothing of the rules); any other is refused by name.
TEST(ReplayFormat, FirstFormatFilesOfPackagesWithTheSameRules) {
    const struct {
        std::string version;
        bool plays;
    } cases[] = {{"1.0.0", true}, {"1.1.0", true}, {"0.9.1", false}, {"2.0.0", false}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = OtherPackage(c.version);
        replay::Replay r;
        std::string error;
        EXPECT_EQ(replay::Decode(bytes.data(), bytes.size(), r, error), c.plays) << "'" << c.version << "': " << error;
        if (!c.plays) {
            EXPECT_NE(error.find("Quarvel2 " + c.version), std::string::npos) << error;
        }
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
