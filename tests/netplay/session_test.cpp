// Two sessions against each other through a simulated line: whatever the line does to timing,
// both games end in the same state, and with no input delay in exactly the state of the straight
// run of the same pads (the golden VS set). Messages cross the line in their byte form.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <random>

#include "net/protocol.h"
#include "net/session.h"
#include "replay/replay.h"
#include "shell/frame.h"
#include "../common/pictures.h"
#include "replay/state.h"
#include "world.h"

namespace quarvel::test {
namespace {

std::string GoldenPath(const char* name) { return std::string(QUARVEL_SOURCE_DIR) + "/tests/replays/" + name; }
std::string ExeDir() { return std::string(QUARVEL_BINARY_DIR) + "/"; }

// One direction of the line, in rounds (a tick each). Pads go as datagrams: late by the latency
// plus jitter, some lost, some arriving twice or overtaken by later ones. Hashes go reliably and
// in order, like an ENet channel: a loss costs a resend and holds back what follows.
struct Line {
    uint32_t latency = 0, jitter = 0;
    double loss = 0, dup = 0, reorder = 0;
    std::mt19937 rng{7};
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> datagrams;  // in any order
    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> reliable;

    bool Chance(double p) { return p > 0 && std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    uint32_t Late() { return latency + (jitter ? uint32_t(rng() % (jitter + 1)) : 0); }

    void Send(uint32_t now, const net::Message& m) {
        if (m.kind == net::Kind::Inputs) {
            if (Chance(loss)) return;
            const int copies = Chance(dup) ? 2 : 1;
            for (int i = 0; i < copies; ++i)
                datagrams.emplace_back(now + Late() + (Chance(reorder) ? latency + jitter + 1 : 0), net::Encode(m));
            return;
        }
        uint32_t due = now + Late();
        if (Chance(loss)) due += 2 * latency + 1;
        if (!reliable.empty()) due = std::max(due, reliable.back().first);
        reliable.emplace_back(due, net::Encode(m));
    }

    // What has arrived by `now`, datagrams in the order they arrive.
    std::vector<std::vector<uint8_t>> Arrived(uint32_t now) {
        std::stable_sort(datagrams.begin(), datagrams.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::vector<uint8_t>> out;
        size_t n = 0;
        while (n < datagrams.size() && datagrams[n].first <= now) out.push_back(std::move(datagrams[n++].second));
        datagrams.erase(datagrams.begin(), datagrams.begin() + std::ptrdiff_t(n));
        while (!reliable.empty() && reliable.front().first <= now) {
            out.push_back(std::move(reliable.front().second));
            reliable.pop_front();
        }
        return out;
    }
};

struct Side {
    std::unique_ptr<World> world = std::make_unique<World>();
    net::Session session;
    NullWindowHost window;
    NullAudioHost audio;
    Screen screen;  // the session's ticks shown are painted here
    // What the session's ticks ask of the machine, carried out as a host does after each call.
    void Carry() { CarryOut(*world, window, audio, &screen.imgall); }
};

struct Case {
    const char* name;
    uint32_t latency, jitter;
    double loss, dup, reorder;
    std::array<uint8_t, 2> delay;
    bool lockstep;
    uint32_t ticks;  // 0: the whole golden set
    uint32_t deepest = net::kMaxRollback;  // the deepest rollback the line allows
    bool stalls = true;                     // whether the line may make a side wait
};

class SessionPair : public ::testing::Test {
protected:
    void Init(const Case& c) {
        std::string error;
        ASSERT_TRUE(replay::ReadReplayFile(GoldenPath("vs_specials.q2r"), golden, error)) << error;
        for (uint8_t s = 0; s < 2; ++s) {
            ASSERT_TRUE(net::EnterStartState(*sides[s].world, golden.start, ExeDir(), error)) << error;
            sides[s].session.Start(*sides[s].world, {s, c.delay[s], c.lockstep}, &sides[s].screen);
            sides[s].world->out = HostRequests{};
            lines[s].latency = c.latency;
            lines[s].jitter = c.jitter;
            lines[s].loss = c.loss;
            lines[s].dup = c.dup;
            lines[s].reorder = c.reorder;
            lines[s].rng.seed(unsigned(11 + s));
        }
    }

    // The pad side s presses for tick t (1-based) of the golden set.
    uint8_t Pad(int s, uint32_t t) const {
        return t >= 1 && t <= golden.ticks.size() ? golden.ticks[t - 1].pad[size_t(s)] : 0;
    }

    void Deliver(uint32_t now, int to) {
        net::Session& session = sides[to].session;
        for (const auto& bytes : lines[1 - to].Arrived(now)) {
            net::Message m;
            ASSERT_TRUE(net::Decode(bytes.data(), bytes.size(), m));
            ASSERT_EQ(m.token, 42u);
            // Late, repeated or overtaken, an honest peer's pads are never refused.
            if (m.kind == net::Kind::Inputs) EXPECT_TRUE(session.OnInputsMessage(m));
            else if (m.kind == net::Kind::Hash) session.OnHash(m.tick, m.value);
        }
    }

    // Each round: the pads the other has not acknowledged, and any new hashes.
    void Send(uint32_t now, int from) {
        out.assign(1, {});
        sides[from].session.MakeInputs(42, out[0]);
        sides[from].session.TakeHashes(42, out);
        for (const auto& m : out) lines[from].Send(now, m);
    }

    // Runs both sides to `last` ticks and until both are confirmed there.
    void Play(uint32_t last, const std::function<void(uint32_t)>& each_round = nullptr) {
        for (uint32_t now = 1; now < 100000; ++now) {
            bool done = true;
            for (int s = 0; s < 2; ++s) {
                Deliver(now, s);
                net::Session& session = sides[s].session;
                const uint8_t delay = session.options().input_delay;
                if (session.tick() < last) session.Advance(Pad(s, session.tick() + 1 + delay));
                else session.CatchUp();
                sides[s].Carry();
                Send(now, s);
                done = done && session.tick() == last && session.confirmed() == last;
            }
            if (each_round) each_round(now);
            if (done || sides[0].session.desynced() || sides[1].session.desynced()) return;
        }
        FAIL() << "the sessions never finished";
    }

    replay::Replay golden;
    std::array<Side, 2> sides;
    std::array<Line, 2> lines;
    std::vector<net::Message> out;
};

class SessionLines : public SessionPair, public ::testing::WithParamInterface<Case> {};

TEST_P(SessionLines, BothGamesEndInTheSameState) {
    const Case& c = GetParam();
    Init(c);
    if (HasFatalFailure()) return;
    const uint32_t last = c.ticks ? c.ticks : uint32_t(golden.ticks.size());
    std::array<bool, 2> specials{};
    Play(last, [&](uint32_t) {
        for (int q : {0, 1})
            if (sides[0].world->match.DiggerAct[size_t(q)] == ActSpecial) specials[size_t(q)] = true;
    });
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE("side " + std::to_string(s));
        const net::Session& session = sides[s].session;
        EXPECT_FALSE(session.desynced()) << session.desync_message();
        EXPECT_LE(session.stats().deepest_rollback, c.deepest);
        if (!c.stalls) {
            EXPECT_EQ(session.stats().stalls, 0u) << "loss alone never makes a side wait";
        }
        if (c.lockstep) {
            EXPECT_EQ(session.stats().rollbacks, 0u);
        }
    }
    // Ticks simulated again are never shown: as many frames as the straight run of the same pads.
    replay::Replay cut = golden;
    cut.ticks.assign(last, {});
    for (uint32_t t = 1; t <= last; ++t)
        for (int q = 0; q < 2; ++q) {
            const uint8_t d = sides[size_t(q)].session.options().input_delay;
            cut.ticks[t - 1].pad[size_t(q)] = t > d ? Pad(q, t) : 0;  // the first d ticks ran before its first pad
        }
    auto straight = std::make_unique<DrawnWorld>();
    replay::Player player;
    std::string error;
    NullWindowHost frames;
    NullAudioHost sounds;
    ASSERT_TRUE(player.Start(*straight, cut, ExeDir(), error)) << error;
    while (player.Step(*straight)) CarryOut(*straight, frames, sounds, &Pics(*straight).imgall);
    EXPECT_EQ(SimHash(*sides[0].world), SimHash(*straight)) << "the straight run of the pads both sides saw";
    for (int s = 0; s < 2; ++s) EXPECT_EQ(sides[s].window.presents, frames.presents) << "side " << s;
    EXPECT_EQ(SimHash(*sides[0].world), SimHash(*sides[1].world));
    if (!c.ticks && c.delay[0] == 0 && c.delay[1] == 0) {
        EXPECT_EQ(SimHash(*sides[0].world), golden.header.final_hash) << "the golden set itself";
        EXPECT_TRUE(specials[0]) << "the set has special moves";
    }
    if (c.latency > 0 && !c.lockstep) {
        EXPECT_GT(sides[0].session.stats().rollbacks + sides[1].session.stats().rollbacks, 0u);
    }
    // Each side's record of the set replays to its final state.
    for (int s = 0; s < 2; ++s) {
        const replay::Replay r = sides[s].session.MakeReplay(golden.start);
        EXPECT_EQ(r.header.length, last);
        const replay::VerifyResult v = replay::Verify(r, ExeDir());
        EXPECT_TRUE(v.ok) << "side " << s << ": " << v.message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SessionLines,
    ::testing::Values(Case{"Instant", 0, 0, 0, 0, 0, {0, 0}, false, 1500},
                      Case{"WholeSetThreeTicksJitterLoss", 3, 2, 0.03, 0, 0, {0, 0}, false, 0},
                      Case{"BeyondTheRollbackCap", 12, 0, 0, 0, 0, {0, 0}, false, 600},
                      Case{"UnequalInputDelays", 4, 1, 0, 0, 0, {1, 3}, false, 1200},
                      Case{"Lockstep", 3, 0, 0, 0, 0, {3, 3}, true, 600},
                      Case{"AQuarterLostSomeRepeatedAndOvertaken", 2, 1, 0.25, 0.1, 0.25, {0, 0}, false, 1500},
                      Case{"HalfLostLockstep", 1, 0, 0.5, 0, 0, {3, 3}, true, 400},
                      // Lines of the matrix, a round a tick: about 60 ms (0 or 1 tick each way) with
                      // 2% loss rolls back 4 ticks at most; 150 ms (1 or 2 ticks each way, input
                      // delay 1) with 10% loss never waits.
                      Case{"SixtyMsTwoPercentLost", 0, 1, 0.02, 0, 0, {0, 0}, false, 0, 4, false},
                      Case{"HundredFiftyMsTenPercentLost", 1, 1, 0.10, 0, 0, {1, 1}, false, 0, net::kMaxRollback,
                           false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(SessionPair, ADifferenceIsFoundWithinAFewHashes) {
    // One game is tampered with mid-match: the next exchanged hashes must tell. The line is
    // instant, so the tampered side (which always has the other's pad in time) never rolls back
    // to before the tampering.
    Init({"", 0, 0, 0, 0, 0, {0, 0}, false, 0});
    if (HasFatalFailure()) return;
    uint32_t tampered = 0;
    Play(400, [&](uint32_t) {
        World& w = *sides[1].world;
        if (!tampered && sides[1].session.tick() >= 200) {
            w.rng.Seed(99);  // a different random generator: everything after it differs
            tampered = sides[1].session.tick();
        }
    });
    ASSERT_TRUE(sides[0].session.desynced() || sides[1].session.desynced());
    const net::Session& s = sides[0].session.desynced() ? sides[0].session : sides[1].session;
    EXPECT_NE(s.desync_message().find("differ at tick"), std::string::npos) << s.desync_message();
    EXPECT_LE(s.confirmed(), tampered + 3 * net::kHashEvery);
}

}  // namespace
}  // namespace quarvel::test
