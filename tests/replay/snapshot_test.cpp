// Snapshots: a game restored from a snapshot and given the same input runs on exactly like the
// game it was taken from, tick for tick, whatever world it is restored into.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "fixture.h"
#include "replay/state.h"
#include "../common/pictures.h"
#include "world.h"

namespace quarvel::test {
namespace {

struct Straight {
    std::vector<uint64_t> hashes;  // after every tick
    std::vector<std::unique_ptr<SimSnapshot>> snaps;  // taken after tick `at[i]`
    std::vector<uint32_t> at;
    std::array<int, 2> special_ticks{};
    Picture last_frame;
};

// Replays r from its start, hashing every tick and taking snapshots on the way.
Straight RunStraight(const replay::Replay& r, std::vector<uint32_t> snap_at) {
    Straight s;
    auto w = std::make_unique<DrawnWorld>();
    replay::Player p;
    std::string error;
    EXPECT_TRUE(p.Start(*w, r, ExeDir(), error)) << error;
    while (p.Step(*w)) {
        s.hashes.push_back(SimHash(*w));
        for (int q : {0, 1})
            if (w->match.DiggerAct[size_t(q)] == ActSpecial) ++s.special_ticks[size_t(q)];
        for (uint32_t k : snap_at)
            if (k == p.tick()) {
                s.snaps.push_back(std::make_unique<SimSnapshot>());
                TakeSnapshot(*w, *s.snaps.back());
                s.at.push_back(k);
            }
    }
    s.last_frame = Pics(*w).imgall;
    return s;
}

// Restores snapshot i into w and runs to `until`, comparing the hash of every tick.
void RunRestored(const replay::Replay& r, const Straight& s, size_t i, World& w, uint32_t until) {
    replay::Player p;
    std::string error;
    ASSERT_TRUE(p.Start(w, r, ExeDir(), error)) << error;
    RestoreSnapshot(w, *s.snaps[i]);
    p.Seek(s.at[i]);
    EXPECT_EQ(SimHash(w), s.hashes[s.at[i] - 1]) << "right after restoring at tick " << s.at[i];
    while (p.tick() < until && p.Step(w))
        ASSERT_EQ(SimHash(w), s.hashes[p.tick() - 1]) << "snapshot of tick " << s.at[i] << ", tick " << p.tick();
}

struct Case {
    const char* name;
    const char* events;
    uint64_t seed;
    std::array<bool, 2> specials;  // the side throws special moves
};

class SnapshotRestore : public ::testing::TestWithParam<Case> {};

TEST_P(SnapshotRestore, RestoredGameRunsLikeTheStraightOne) {
    const Case c = GetParam();
    const replay::Replay r = RecordScript(c.events, c.seed, 40000);
    const uint32_t n = uint32_t(r.ticks.size());
    ASSERT_GT(n, 1000u);
    const std::vector<uint32_t> at = {1, 40, n / 3, n / 2, n - 150};
    const Straight s = RunStraight(r, at);
    ASSERT_EQ(s.hashes.size(), n);
    EXPECT_EQ(s.hashes.back(), r.header.final_hash) << "the replay ends where the recorded game ended";
    for (size_t q : {0u, 1u}) {
        if (c.specials[q]) {
            EXPECT_GT(s.special_ticks[q], 0) << "special moves of side " << q;
        }
    }

    // The whole match from just after the set-up, in a fresh world with another seed.
    {
        DrawnWorld fresh;
        fresh.rng.Seed(999);
        RunRestored(r, s, 0, fresh, n);
        EXPECT_EQ(Pics(fresh).imgall, s.last_frame) << "the pictures come back too";
    }
    // Later snapshots into one world that has already run elsewhere (a dirty world), 400 ticks each.
    DrawnWorld dirty;
    for (size_t i = 1; i < s.snaps.size(); ++i) RunRestored(r, s, i, dirty, std::min(n, s.at[i] + 400));
    // Restoring into a world that ran to the end and running on still gives the same end.
    RunRestored(r, s, s.snaps.size() - 1, dirty, n);
    EXPECT_EQ(Pics(dirty).imgall, s.last_frame);
}

INSTANTIATE_TEST_SUITE_P(Matches, SnapshotRestore,
                         ::testing::Values(Case{"VsSetWithSpecialMoves", "tests/replays/scripts/vs_specials.events", 13, {true, true}},
                                           Case{"OnePlayerAgainstCpu", "tests/matchview/scripts/1p_win.events", 7, {false, false}}),
                         [](const auto& c) { return std::string(c.param.name); });

// The hash sees every value the rules read and nothing of the presentation.
TEST(SimHash, ChangesWithTheSimulationOnly) {
    World a, b;
    a.rng.Seed(3);
    b.rng.Seed(3);
    EXPECT_EQ(SimHash(a), SimHash(b));
    b.match.Field[100] = 7;
    EXPECT_NE(SimHash(a), SimHash(b));
    b.match.Field[100] = a.match.Field[100];
    b.rng.Next();
    EXPECT_NE(SimHash(a), SimHash(b));
    DrawnWorld c;
    c.rng.Seed(3);
    c.shell.menu.SeOnChecked = false;  // the sound switches
    c.sound.SePlaying = 9;
    c.sound.BgmHoldoff = 4;
    c.shell.Timer1Interval = 1000;
    Pics(c).imgall.At(5, 5) = 0x123456;
    c.input.Pad = {1, 2};  // the next tick's input
    c.input.MousePos = {100, 100};
    EXPECT_EQ(SimHash(a), SimHash(c));
}

TEST(SimState, BytesRoundTripAndRefuseDamage) {
    World w;
    w.rng.Seed(11);
    w.match.Chara = {3, 6};
    w.match.Score = {1234, -5};
    w.digits.Sparkles[2][3].DY = -7;
    std::vector<uint8_t> bytes;
    SerializeSim(w, bytes);
    SimSnapshot s;
    std::string error;
    ASSERT_TRUE(DeserializeSim(bytes.data(), bytes.size(), s, error)) << error;
    EXPECT_EQ(SimHash(s), SimHash(w));

    struct Bad {
        const char* what;
        size_t cut;  // bytes dropped at the end
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    const std::vector<Bad> bad = {
        {"cut short", 10, nullptr},
        {"one byte short", 1, nullptr},
        {"extra byte", 0, [](auto& b) { b.push_back(0); }},
        {"scene 200", 0, [](auto& b) { b[16] = 200; }},
    };
    for (const Bad& c : bad) {
        std::vector<uint8_t> b = bytes;
        b.resize(b.size() - c.cut);
        if (c.spoil) c.spoil(b);
        EXPECT_FALSE(DeserializeSim(b.data(), b.size(), s, error)) << c.what;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace quarvel::test
