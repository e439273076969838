// A set played through the lobby with no socket: the start (state, tokens, ready, go), the pad
// line each way and what it refuses, the referee that decides the set and holds the players'
// hashes to its own, forfeits and stops, the watchers' stream, the replay kept of every set.
// The players here are the test's own: they send pads and hashes as a player's game does.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "identity.h"
#include "lobby_fixture.h"
#include "net/online.h"
#include "net/session.h"
#include "referee.h"
#include "replay/replay.h"
#include "replay/state.h"
#include "world.h"

namespace quarvel::test {
namespace {

using namespace lobby;

const std::string kGameDir = std::string(QUARVEL_BINARY_DIR) + "/";

// One side of a set as its game plays it over the line: its own pads, the other's as they come,
// the acknowledgements both ways.
struct Side {
    ConnId conn = 0;
    uint64_t set = 0;
    uint64_t token = 0;
    uint8_t side = 0;
    std::vector<uint8_t> start;
    std::vector<uint8_t> mine;    // pads of ticks 1..
    std::vector<uint8_t> theirs;  // the other's, as received
    uint32_t acked = 0;           // of mine, held by the server

    Pads Next(size_t most = kMaxPadsPerMessage) const {
        Pads p{token, uint32_t(theirs.size()), uint32_t(mine.size()), 0, acked + 1, {}};
        for (size_t t = acked; t < mine.size() && p.pads.size() < most; ++t) p.pads.push_back(mine[t]);
        return p;
    }
    void Take(const RelayPads& r) {
        acked = std::max(acked, r.ack);
        for (size_t i = 0; i < r.pads.size(); ++i) {
            const size_t t = r.first + i;  // 1-based
            if (t == theirs.size() + 1) theirs.push_back(r.pads[i]);
        }
    }
};

class PlayTest : public ::testing::Test {
public:  // the tables of cases below act on it
    void SetUp() override { ASSERT_TRUE(server::InitIdentity()); }

    // Alice (left) and Bob (right) signed in and matched.
    void Match() {
        a.conn = f.SignedUp("Alice", "10.0.0.1");
        b.conn = f.SignedUp("Bob", "10.0.0.2");
        set = f.QuickMatch(a.conn, b.conn);
    }
    // Both chosen: the set's start as each got it.
    void Begin(uint8_t lc = 2, uint8_t rc = 5) {
        if (!set) Match();
        f.Begin(set, a.conn, b.conn, lc, rc);
        for (Side* s : {&a, &b}) {
            const SetState st = f.Next<SetState>(s->conn);
            EXPECT_EQ(st.set, set);
            s->set = set;
            s->token = st.token;
            s->side = st.side;
            s->start = st.start;
        }
    }
    void Go() {
        f.Send(a.conn, SetReady{a.token});
        EXPECT_FALSE(f.Has<SetGo>(a.conn)) << "not before both are ready";
        f.Send(b.conn, SetReady{b.token});
        EXPECT_EQ(f.Next<SetGo>(a.conn).token, a.token);
        EXPECT_EQ(f.Next<SetGo>(b.conn).token, b.token);
    }
    // What came for the side: relayed pads taken in, the rest kept for the test.
    void Read(Side& s) {
        auto& box = f.link.inbox[s.conn];
        std::deque<Message> rest;
        for (auto& m : box) {
            if (const auto* r = std::get_if<RelayPads>(&m)) s.Take(*r);
            else rest.push_back(std::move(m));
        }
        box = std::move(rest);
    }
    // Both sides add pads and send what is not acknowledged, until each has `ticks` pads; the
    // clock moves a little with every message. A few ticks a message, as games at one pace make
    // them (neither may run far ahead of the other's pads).
    void Play(uint32_t ticks, uint8_t (*pad)(uint8_t side, uint32_t tick) = Idle) {
        while (a.mine.size() < ticks || b.mine.size() < ticks || a.acked < ticks || b.acked < ticks) {
            for (Side* s : {&a, &b}) {
                for (size_t n = 0; n < 8 && s->mine.size() < ticks; ++n)
                    s->mine.push_back(pad(s->side, uint32_t(s->mine.size() + 1)));
                f.Send(s->conn, s->Next());
                f.Advance(1);
                Read(a);
                Read(b);
            }
            if (f.lobby->sets().empty()) return;  // over
        }
    }
    static uint8_t Idle(uint8_t, uint32_t) { return 0; }

    // The game both sides play, run here on the pads both sent.
    std::unique_ptr<server::Referee> Replica(uint32_t ticks) {
        auto r = std::make_unique<server::Referee>();
        std::string error;
        EXPECT_TRUE(r->Start(a.start, kGameDir, error)) << error;
        for (uint32_t t = 1; t <= ticks; ++t) r->Tick(a.mine[t - 1], b.mine[t - 1]);
        return r;
    }

    LobbyFixture f;
    Side a, b;
    uint64_t set = 0;
};

uint8_t Busy(uint8_t side, uint32_t tick) {
    static constexpr uint8_t kPads[] = {PadRight, PadDown, PadButton, PadLeft, PadUp, PadButton, 0};
    return (tick + side) % 3 == 0 ? kPads[(tick / 3 + side * 2) % 7] : 0;
}

TEST_F(PlayTest, EachPlayerGetsTheSameStartAndItsOwnTokenAndSide) {
    Begin(3, 7);
    EXPECT_EQ(a.side, 0);
    EXPECT_EQ(b.side, 1);
    EXPECT_NE(a.token, b.token);
    EXPECT_EQ(a.start, b.start);
    SimSnapshot snap;
    std::string error;
    ASSERT_TRUE(DeserializeSim(a.start.data(), a.start.size(), snap, error)) << error;
    EXPECT_EQ(snap.shell.Scene, SceneMatchSetUp);
    EXPECT_EQ(snap.shell.GameMode, ModeVs);
    EXPECT_EQ(snap.match.Chara, (std::array<uint8_t, 2>{3, 7}));
    EXPECT_FALSE(snap.panel.CheckBox1 || snap.panel.CheckBox2) << "the mouse does not travel";
    EXPECT_TRUE(f.link.playing.count(a.conn) && f.link.playing.count(b.conn));
    // Another set: another start (the server's seed and stage are its own).
    f.lobby->FinishSet(set, SetResult::Abandoned, SetReason::Left, "");
    EXPECT_TRUE(f.link.playing.empty());
    f.Clear(a.conn);
    f.Clear(b.conn);
    const uint64_t next = f.QuickMatch(a.conn, b.conn);
    f.Begin(next, a.conn, b.conn, 3, 7);
    EXPECT_NE(f.Next<SetState>(a.conn).start, a.start);
}

TEST_F(PlayTest, PadsGoToTheOtherPlayerAtOnceAndAreAcknowledged) {
    Begin();
    Go();
    a.mine = {1, 2, 4};
    f.Send(a.conn, a.Next());
    // At once, unreliable, carrying Alice's pads to Bob.
    const RelayPads r = f.Next<RelayPads>(b.conn);
    EXPECT_EQ(f.link.unreliable[b.conn], 1u);
    EXPECT_EQ(r.token, b.token);
    EXPECT_EQ(r.first, 1u);
    EXPECT_EQ(r.pads, a.mine);
    EXPECT_EQ(r.at, 3u);
    // Alice hears the acknowledgement with the next message of the line (at most 50 ms on).
    f.Advance(50);
    Read(a);
    EXPECT_EQ(a.acked, 3u);
    // Bob acknowledges them: what Alice's pads he holds is not sent again.
    b.theirs = a.mine;
    f.Send(b.conn, b.Next());
    f.Clear(b.conn);
    f.Advance(50);
    EXPECT_TRUE(f.Next<RelayPads>(b.conn).pads.empty());
    // A pads message repeated, or late, changes nothing.
    f.Send(a.conn, Pads{a.token, 0, 3, 0, 1, {1, 2, 4}});
    f.Send(a.conn, Pads{a.token, 0, 3, 0, 2, {2}});
    EXPECT_FALSE(f.Has<RelayPads>(b.conn));
}

TEST_F(PlayTest, TheLineDropsWhatNoHonestPlayerSends) {
    Begin();
    // Before the set goes, no pads.
    f.Send(a.conn, Pads{a.token, 0, 1, 0, 1, {1}});
    f.Send(b.conn, SetReady{b.token});
    f.Send(a.conn, SetReady{a.token});
    f.Clear(b.conn);
    const std::vector<std::pair<const char*, Pads>> refused = {
        {"another token", Pads{a.token + 1, 0, 1, 0, 1, {1}}},
        {"Bob's token", Pads{b.token, 0, 1, 0, 1, {1}}},
        {"a gap before the pads", Pads{a.token, 0, 1, 0, 2, {1}}},
        {"pads far ahead of the other's", Pads{a.token, 0, 1, 0, 1, std::vector<uint8_t>(40, 1)}},
        {"an acknowledgement of pads never sent", Pads{a.token, 1, 1, 0, 1, {1}}},
    };
    for (const auto& [what, m] : refused) {
        f.Send(a.conn, m);
        EXPECT_FALSE(f.Has<RelayPads>(b.conn)) << what;
    }
    f.Send(a.conn, Pads{a.token, 0, 1, 0, 1, {1, 2}});
    EXPECT_EQ(f.Next<RelayPads>(b.conn).pads, (std::vector<uint8_t>{1, 2}));
    f.Send(a.conn, Pads{a.token, 0, 1, 0, 1, {1, 3, 4}});
    EXPECT_FALSE(f.Has<RelayPads>(b.conn)) << "pads that contradict earlier ones";
    // None of it closes anything: the line is unreliable, late and stray datagrams are its nature.
    EXPECT_TRUE(f.link.closed.empty());
    EXPECT_EQ(f.lobby->sets().size(), 1u);
}

TEST_F(PlayTest, TheRefereeDecidesTheSetAndKeepsItsReplay) {
    Begin();
    Go();
    Play(20000, Busy);
    ASSERT_TRUE(f.lobby->sets().empty()) << "the set never ended";
    Read(a);
    Read(b);
    const SetFinal final = f.Next<SetFinal>(a.conn);
    EXPECT_EQ(f.Next<SetFinal>(b.conn), final);
    // The referee ran the game on the pads both sent, and stopped where the game leaves the match.
    const auto replica = Replica(final.ticks);
    EXPECT_EQ(final.hash, replica->Hash());
    ASSERT_NE(replica->verdict(), net::Verdict::Playing);
    const auto before = Replica(final.ticks - 1);
    EXPECT_EQ(before->verdict(), net::Verdict::Playing) << "the set ends at the first tick it is over";
    const SetEnd end = f.Next<SetEnd>(a.conn);
    EXPECT_EQ(end.reason, SetReason::Played);
    EXPECT_EQ(end.result, replica->verdict() == net::Verdict::LeftWon ? SetResult::LeftWon : SetResult::RightWon);
    EXPECT_NE(end.change[0].after, end.change[0].before) << "rated";
    // Each has the other's pads up to the end: they come reliably with it, whatever was lost before.
    EXPECT_GE(a.theirs.size(), final.ticks);
    EXPECT_GE(b.theirs.size(), final.ticks);
    // The set is an ordinary replay file that plays back to the same end.
    const auto stored = f.storage->FindSet(int64_t(set));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->replay, "set-" + std::to_string(set) + ".q2r");
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::ReadReplayFile(f.dir() + "replays/" + stored->replay, r, error)) << error;
    EXPECT_EQ(r.header.length, final.ticks);
    EXPECT_EQ(r.header.final_hash, final.hash);
    EXPECT_EQ(r.header.chara, (std::array<uint8_t, 2>{2, 5}));
    EXPECT_EQ(r.header.mode, ModeVs);
    const replay::VerifyResult v = replay::Verify(r, kGameDir);
    EXPECT_TRUE(v.ok) << v.message;
    f.Send(a.conn, ListSets{});
    EXPECT_TRUE(f.Next<SetList>(a.conn).sets.at(0).replay);
}

TEST_F(PlayTest, APlayerWhoseHashDiffersIsToldAndNamedAndTheRefereeDecides) {
    Begin();
    Go();
    Play(100);
    const auto replica = Replica(100);
    uint64_t h50 = 0;
    {
        const auto at50 = Replica(50);
        h50 = at50->Hash();
    }
    f.Send(a.conn, SetHash{a.token, 50, h50});
    f.Send(b.conn, SetHash{b.token, 50, h50 ^ 1});
    f.Advance(1);
    const SetDiffers d = f.Next<SetDiffers>(b.conn);
    EXPECT_EQ(d.tick, 50u);
    EXPECT_EQ(d.yours, h50 ^ 1);
    EXPECT_EQ(d.server, h50);
    EXPECT_FALSE(f.Has<SetDiffers>(a.conn));
    EXPECT_TRUE(f.LogHas("the game of Bob differs from the referee's at tick 50"));
    // Told once; the set goes on as the referee plays it.
    f.Send(b.conn, SetHash{b.token, 100, 0});
    f.Advance(1);
    EXPECT_FALSE(f.Has<SetDiffers>(b.conn));
    EXPECT_EQ(f.lobby->sets().size(), 1u);
    // A hash of a tick the referee has not reached waits for it.
    f.Send(a.conn, SetHash{a.token, 110, 12345});
    f.Advance(1);
    EXPECT_FALSE(f.Has<SetDiffers>(a.conn));
    Play(120);
    EXPECT_EQ(f.Next<SetDiffers>(a.conn).tick, 110u);
}

// How a set ends when it is not played to its end: each case starts from a set both sides have
// played 200 ticks of.
struct Ending {
    const char* name;
    std::function<void(PlayTest&)> act;
    SetResult result;
    SetReason reason;
    const char* log;
};

class PlayEndingTest : public PlayTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(PlayEndingTest, EndsAsItShould) {
    const Ending& e = GetParam();
    Begin();
    Go();
    Play(200);
    e.act(*this);
    f.Advance(1);
    ASSERT_TRUE(f.lobby->sets().empty());
    const auto stored = f.storage->FindSet(int64_t(set));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->result, int(e.result));
    EXPECT_EQ(stored->reason, int(e.reason));
    EXPECT_TRUE(f.LogHas(e.log)) << e.log;
    EXPECT_FALSE(stored->replay.empty()) << "what was played is kept";
    EXPECT_TRUE(f.link.playing.empty());
    const bool rated = e.result != SetResult::Abandoned;
    EXPECT_EQ(f.storage->FindPlayer(NameKey("Alice"))->sets, rated ? 1 : 0);
}

const Ending kEndings[] = {
    {"LeavingForfeits", [](PlayTest& t) { t.f.Send(t.b.conn, LeaveSet{t.set}); }, SetResult::LeftWon,
     SetReason::Forfeit, "Bob forfeits: left the set"},
    {"ADroppedConnectionForfeits", [](PlayTest& t) { t.f.lobby->Disconnected(t.a.conn, t.f.now); },
     SetResult::RightWon, SetReason::Forfeit, "Alice forfeits: left the set"},
    {"NoPadsForTenSecondsForfeits",
     [](PlayTest& t) {
         for (int i = 0; i < 110 && !t.f.lobby->sets().empty(); ++i) {
             t.a.mine.push_back(0);
             t.f.Send(t.a.conn, t.a.Next());
             t.f.Advance(100);
             t.Read(t.a);
             if (i == 30) {
                 // Alice's game hears how long the set has waited for Bob.
                 t.f.Clear(t.a.conn);
                 t.f.Advance(50);
                 EXPECT_GE(t.f.Next<RelayPads>(t.a.conn).quiet, 3000);
             }
             if (i == 90) {
                 EXPECT_EQ(t.f.lobby->sets().size(), 1u) << "not before ten seconds";
             }
         }
     },
     SetResult::LeftWon, SetReason::Forfeit, "Bob forfeits: no pads for 10 s"},
    {"NeitherSendingPadsAbandons", [](PlayTest& t) { t.f.Advance(10100); }, SetResult::Abandoned, SetReason::Left,
     "neither player sent pads"},
    {"BothStoppingAfterOneTickAbandons",
     [](PlayTest& t) {
         t.f.Send(t.a.conn, SetStop{t.a.token, 300});
         t.f.Send(t.b.conn, SetStop{t.b.token, 300});
         t.Play(303);  // pads past the stop come (input delay); the referee does not run them
     },
     SetResult::Abandoned, SetReason::Stopped, "both players stopped after tick 300"},
    {"OneDoneAndGoneThenTheOtherStoppingThereAbandons",
     [](PlayTest& t) {
         t.f.Send(t.a.conn, SetStop{t.a.token, 250});
         t.Play(250);
         t.f.lobby->Disconnected(t.a.conn, t.f.now);
         t.f.Advance(1);
         EXPECT_EQ(t.f.lobby->sets().size(), 1u) << "done, not gone";
         t.f.Send(t.b.conn, SetStop{t.b.token, 250});
     },
     SetResult::Abandoned, SetReason::Stopped, "both players stopped after tick 250"},
    {"StoppingAloneForfeits",
     [](PlayTest& t) {
         t.f.Send(t.a.conn, SetStop{t.a.token, 250});
         t.Play(260);
     },
     SetResult::RightWon, SetReason::Forfeit, "Alice forfeits: stopped after tick 250"},
};

INSTANTIATE_TEST_SUITE_P(Endings, PlayEndingTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& i) { return std::string(i.param.name); });

// Bob's pads come a moment after Alice's, every tick for longer than the silence a forfeit takes:
// the referee waits for him each time, but never long, and he is not silent.
TEST_F(PlayTest, PadsThatAlwaysComeJustAfterTheOthersAreNoSilence) {
    Begin();
    Go();
    for (int t = 0; t < 300; ++t) {  // 15 s of ticks
        for (Side* s : {&a, &b}) {
            s->mine.push_back(0);
            f.Send(s->conn, s->Next());
            f.Advance(25);
            Read(a);
            Read(b);
        }
        ASSERT_EQ(f.lobby->sets().size(), 1u) << "at tick " << t + 1;
    }
}

TEST_F(PlayTest, APlayerNotReadyInTimeForfeits) {
    Begin();
    f.Send(b.conn, SetReady{b.token});
    f.Advance(14000);
    EXPECT_EQ(f.lobby->sets().size(), 1u);
    f.Advance(1100);
    const SetEnd end = f.Next<SetEnd>(b.conn);
    EXPECT_EQ(end.result, SetResult::RightWon);
    EXPECT_EQ(end.reason, SetReason::Forfeit);
    EXPECT_TRUE(f.storage->FindSet(int64_t(set))->replay.empty()) << "nothing was played";
}

TEST_F(PlayTest, WatchersFollowTwoSecondsBehindAndALateOneCatchesUp) {
    const ConnId early = f.SignedUp("Carol", "10.0.0.3");
    Match();
    f.Send(early, Watch{set});
    EXPECT_EQ(f.Next<Watching>(early).set, set);
    EXPECT_FALSE(f.Has<WatchStart>(early)) << "nothing to watch while they choose";
    Begin();
    const WatchStart ws = f.Next<WatchStart>(early);
    EXPECT_EQ(ws.names, (std::array<std::string, 2>{"Alice", "Bob"}));
    EXPECT_EQ(ws.start, a.start);
    Go();
    std::vector<std::array<uint8_t, 2>> seen;
    auto take = [&](ConnId w, std::vector<std::array<uint8_t, 2>>& into) {
        while (f.Has<WatchPads>(w)) {
            const WatchPads p = f.Next<WatchPads>(w);
            EXPECT_EQ(p.first, into.size() + 1);
            into.insert(into.end(), p.pads.begin(), p.pads.end());
        }
    };
    Play(300, Busy);
    take(early, seen);
    EXPECT_TRUE(seen.empty()) << "not before two seconds have passed";
    f.Advance(2100);
    take(early, seen);
    EXPECT_EQ(seen.size(), 300u);
    Play(400, Busy);
    f.Advance(1000);
    take(early, seen);
    EXPECT_EQ(seen.size(), 300u) << "the newest ticks are held back";

    const ConnId late = f.SignedUp("Dave", "10.0.0.4");
    f.Send(late, Watch{set});
    EXPECT_EQ(f.Next<Watching>(late).set, set);
    EXPECT_EQ(f.Next<WatchStart>(late).start, a.start);
    f.Advance(1100);
    std::vector<std::array<uint8_t, 2>> late_seen;
    take(late, late_seen);
    take(early, seen);
    EXPECT_EQ(late_seen.size(), 400u) << "everything so far at once";
    EXPECT_EQ(seen, late_seen);
    for (uint32_t t = 1; t <= 400; ++t) EXPECT_EQ(seen[t - 1], (std::array<uint8_t, 2>{a.mine[t - 1], b.mine[t - 1]}));

    // At the end, the rest at once, then the referee's last tick and hash, then the end.
    f.Send(a.conn, SetStop{a.token, 450});
    f.Send(b.conn, SetStop{b.token, 450});
    Play(450, Busy);
    f.Advance(1);
    take(late, late_seen);
    EXPECT_EQ(late_seen.size(), 450u);
    const SetFinal final = f.Next<SetFinal>(late);
    EXPECT_EQ(final.ticks, 450u);
    EXPECT_EQ(final.hash, Replica(450)->Hash());
    EXPECT_EQ(f.Next<SetEnd>(late).reason, SetReason::Stopped);
}

TEST_F(PlayTest, AFloodOfTheLinesMessagesIsDroppedNotRelayed) {
    Begin();
    Go();
    f.Clear(b.conn);
    // The burst, less the ready already taken from it; the clock stands still meanwhile.
    const size_t burst = size_t(server::PlayLimits{}.message_burst) - 1;
    for (size_t i = 0; i < burst + 500; ++i) f.Send(a.conn, SetPing{a.token, 0, i + 1});
    EXPECT_EQ(f.link.inbox[b.conn].size(), burst) << "pings passed on up to the burst, no more";
    EXPECT_TRUE(f.link.closed.empty());
}

TEST_F(PlayTest, StoppingTheServerKeepsWhatWasPlayed) {
    Begin();
    Go();
    Play(150);
    f.lobby->Shutdown(f.now);
    const auto stored = f.storage->FindSet(int64_t(set));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->reason, int(SetReason::ServerStopped));
    replay::Replay r;
    std::string error;
    ASSERT_TRUE(replay::ReadReplayFile(f.dir() + "replays/" + stored->replay, r, error)) << error;
    EXPECT_EQ(r.header.length, 150u);
    EXPECT_EQ(r.header.winner, replay::WinnerNone);
    EXPECT_TRUE(replay::Verify(r, kGameDir).ok);
}

}  // namespace
}  // namespace quarvel::test
