// The real quarvel2-server on 127.0.0.1 with small clients of the game's own: two players register,
// see each other in the lobby, quick-match, challenge (declined, then accepted), choose their
// characters; the server stopped with SIGTERM abandons the set and, started again on the same data
// folder, still knows both (a secret works, a wrong one for a taken name does not). And: old
// clients refused with both versions, strangers' bytes, the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>

#include "common/child_process.h"
#include "common/scratch_files.h"
#include "common/server_process.h"
#include "lobby/protocol.h"
#include "net/lobby_client.h"
#include "replay/replay.h"

namespace quarvel::test {
namespace {

using namespace lobby;
using scratch::TempDir;

constexpr int kDeadlineMs = kServerDeadlineMs;  // only ends a test that hangs

// A player's client: the connection, and the lobby as its messages describe it.
class Player {
public:
    explicit Player(uint16_t port) {
        std::string error;
        EXPECT_TRUE(client.Connect("127.0.0.1", port, error)) << error;
    }
    void Send(const Message& m) { client.Send(m); }

    // Pumps until a message of type T comes; the lobby's updates on the way are taken in, and any
    // other message fails the test (it was not expected).
    template <class T>
    T Await() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (std::chrono::steady_clock::now() < until) {
            while (!client.inbox().empty()) {
                Message m = std::move(client.inbox().front());
                client.inbox().pop_front();
                if (auto* t = std::get_if<T>(&m)) return *t;
                if (!TakeIn(m)) ADD_FAILURE() << "unexpected message of kind " << int(KindOf(m));
            }
            if (client.state() == net::LobbyClient::State::Closed) break;
            client.Pump(20);
        }
        ADD_FAILURE() << "no message of kind " << int(T::kKind) << " came";
        return T{};
    }
    // Pumps until the lobby shows what `ready` wants.
    template <class F>
    bool AwaitLobby(F ready) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (std::chrono::steady_clock::now() < until) {
            while (!client.inbox().empty()) {
                Message m = std::move(client.inbox().front());
                client.inbox().pop_front();
                if (!TakeIn(m)) ADD_FAILURE() << "unexpected message of kind " << int(KindOf(m));
            }
            if (ready()) return true;
            client.Pump(20);
        }
        return false;
    }
    bool AwaitClosed() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (client.state() != net::LobbyClient::State::Closed && std::chrono::steady_clock::now() < until)
            client.Pump(20);
        return client.state() == net::LobbyClient::State::Closed;
    }
    std::optional<PlayerEntry> Seen(const std::string& name) const {
        const auto it = players.find(name);
        if (it == players.end()) return std::nullopt;
        return it->second;
    }

    net::LobbyClient client;
    std::map<std::string, PlayerEntry> players;
    std::map<uint64_t, SetEntry> sets;

private:
    bool TakeIn(const Message& m) {
        if (const auto* p = std::get_if<Players>(&m)) {
            if (p->replace) players.clear();
            for (const auto& e : p->players) players[e.name] = e;
        } else if (const auto* g = std::get_if<PlayerGone>(&m)) {
            players.erase(g->name);
        } else if (const auto* s = std::get_if<Sets>(&m)) {
            if (s->replace) sets.clear();
            for (const auto& e : s->sets) sets[e.set] = e;
        } else if (const auto* gs = std::get_if<SetGone>(&m)) {
            sets.erase(gs->set);
        } else if (OfSet(KindOf(m))) {
            // The line of a set (its start state, the other's pads, the referee's last word): these
            // clients choose and stop, they do not play.
        } else {
            return false;
        }
        return true;
    }
};

Identity Register(Player& p, const std::string& name) {
    p.Send(net::LobbyClient::MakeHello());
    p.Await<Welcome>();
    p.Send(lobby::Register{name});
    return p.Await<Identity>();
}

Identity SignInAs(Player& p, const std::string& name, const Secret& secret) {
    p.Send(net::LobbyClient::MakeHello());
    p.Await<Welcome>();
    p.Send(SignIn{name, secret});
    return p.Await<Identity>();
}

// Both choose; both learn both choices, in the order of the sides.
void ChooseAndStart(Player& left, Player& right, uint64_t set, uint8_t lc, uint8_t rc) {
    left.Send(Choose{set, lc});
    right.Send(Choose{set, rc});
    const SetStart expected{set, {lc, rc}};
    EXPECT_EQ(left.Await<SetStart>(), expected);
    EXPECT_EQ(right.Await<SetStart>(), expected);
}

std::string Hex(const Secret& s) {
    std::string out;
    for (uint8_t b : s) out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15];
    return out;
}

TEST(ServerProcess, TwoPlayersMeetPlayAndAreKnownAfterARestart) {
    TempDir dir("/tmp/quarvel-server-XXXXXX");
    ServerProcess server(dir, "story");
    ASSERT_NO_FATAL_FAILURE(server.Start());
    Secret alice_secret, bob_secret;
    {
        Player alice(server.port), bob(server.port);
        const Identity a = Register(alice, "Alice");
        EXPECT_TRUE(a.is_new);
        alice_secret = a.secret;
        bob_secret = Register(bob, "Bob_2").secret;
        const auto both = [](Player& p) { return [&p] { return p.Seen("Alice") && p.Seen("Bob_2"); }; };
        ASSERT_TRUE(alice.AwaitLobby(both(alice)));
        ASSERT_TRUE(bob.AwaitLobby(both(bob)));
        EXPECT_EQ(*alice.Seen("Bob_2"), (PlayerEntry{"Bob_2", 1500, true, Status::Idle}));

        // Quick match.
        alice.Send(QuickMatchJoin{});
        ASSERT_TRUE(bob.AwaitLobby([&] { return bob.Seen("Alice")->status == Status::Looking; }));
        bob.Send(QuickMatchJoin{});
        const MatchFound fa = alice.Await<MatchFound>();
        const MatchFound fb = bob.Await<MatchFound>();
        EXPECT_EQ(fa.set, fb.set);
        EXPECT_EQ(fa.opponent, "Bob_2");
        EXPECT_EQ(fb.opponent, "Alice");
        Player& left = fa.side == 0 ? alice : bob;
        // Left before it began (both chose): abandoned, no rating changes. Once it has begun,
        // leaving forfeits (online_test.cpp).
        left.Send(Choose{fa.set, 2});
        bob.Send(LeaveSet{fa.set});
        EXPECT_EQ(alice.Await<SetEnd>().result, SetResult::Abandoned);
        EXPECT_EQ(bob.Await<SetEnd>().reason, SetReason::Left);

        // A challenge declined, then one accepted.
        alice.Send(Challenge{"bob_2"});
        ChallengeSent sent = alice.Await<ChallengeSent>();
        ChallengeOffer offer = bob.Await<ChallengeOffer>();
        EXPECT_EQ(offer.id, sent.id);
        EXPECT_EQ(offer.name, "Alice");
        bob.Send(ChallengeAnswer{offer.id, false});
        EXPECT_EQ(alice.Await<ChallengeClosed>().why, ChallengeEnd::Declined);
        EXPECT_EQ(bob.Await<ChallengeClosed>().why, ChallengeEnd::Declined);
        alice.Send(Challenge{"Bob_2"});
        sent = alice.Await<ChallengeSent>();
        offer = bob.Await<ChallengeOffer>();
        bob.Send(ChallengeAnswer{offer.id, true});
        const MatchFound challenge = alice.Await<MatchFound>();
        EXPECT_EQ(challenge.side, 0) << "the challenger plays the left side";
        EXPECT_EQ(bob.Await<MatchFound>().set, challenge.set);
        ChooseAndStart(alice, bob, challenge.set, 7, 0);

        // Stopped mid-set: the set is abandoned and everyone told.
        EXPECT_EQ(server.Stop(), 0) << server.log();
        const SetEnd end = alice.Await<SetEnd>();
        EXPECT_EQ(end.reason, SetReason::ServerStopped);
        EXPECT_EQ(end.change[0].before, end.change[0].after);
        EXPECT_EQ(alice.Await<Goodbye>().reason, GoodbyeReason::ServerClosing);
        EXPECT_TRUE(server.log().find("stopping: 1 set(s) abandoned") != std::string::npos) << server.log();
        EXPECT_TRUE(server.log().find("stopped") != std::string::npos);
    }

    // Started again on the same folder: both are known.
    ASSERT_NO_FATAL_FAILURE(server.Start());
    Player alice(server.port), stranger(server.port);
    const Identity a = SignInAs(alice, "Alice", alice_secret);
    EXPECT_FALSE(a.is_new);
    EXPECT_EQ(a.name, "Alice");
    EXPECT_EQ(a.sets, 0u) << "the abandoned set changed nothing";
    stranger.Send(net::LobbyClient::MakeHello());
    stranger.Await<Welcome>();
    Secret wrong = bob_secret;
    wrong[31] ^= 0x80;
    stranger.Send(SignIn{"Bob_2", wrong});
    EXPECT_EQ(stranger.Await<Error>().code, ErrorCode::WrongSecret);
    stranger.Send(lobby::Register{"BOB_2"});
    EXPECT_EQ(stranger.Await<Error>().code, ErrorCode::NameTaken);
    stranger.Send(SignIn{"Bob_2", bob_secret});
    EXPECT_EQ(stranger.Await<Identity>().name, "Bob_2");
    ASSERT_TRUE(alice.AwaitLobby([&] { return alice.Seen("Bob_2").has_value(); }));

    const std::string log = server.log();
    EXPECT_EQ(server.Stop(), 0);
    for (const Secret& s : {alice_secret, bob_secret})
        EXPECT_EQ(log.find(Hex(s)), std::string::npos) << "a secret in the log";

    // The ladder, from the command line, while nothing runs.
    Child ratings;
    ratings.Start({ServerExe(), "--data", dir.dir() + "data", "--ratings"}, dir.dir() + "ratings.out",
                  dir.dir() + "ratings.err");
    ASSERT_TRUE(ratings.Wait(kDeadlineMs));
    EXPECT_EQ(ratings.code(), 0) << ratings.err();
    const std::string ladder = ratings.out();
    EXPECT_NE(ladder.find("Alice"), std::string::npos) << ladder;
    EXPECT_NE(ladder.find("Bob_2"), std::string::npos) << ladder;
    EXPECT_NE(ladder.find("1500?"), std::string::npos) << "new players are provisional:\n" << ladder;
}

TEST(ServerProcess, AnOldClientIsRefusedWithBothVersions) {
    TempDir dir("/tmp/quarvel-server-XXXXXX");
    ServerProcess server(dir, "old");
    ASSERT_NO_FATAL_FAILURE(server.Start());
    Player old(server.port);
    old.Send(Hello{kProtocolVersion, "0.1.0"});
    const Refuse r = old.Await<Refuse>();
    EXPECT_EQ(r.reason, RefuseReason::Version);
    EXPECT_EQ(r.protocol, kProtocolVersion);
    EXPECT_EQ(r.game_version, replay::GameVersion());
    EXPECT_TRUE(old.AwaitClosed());
    EXPECT_NE(server.log().find("it runs Quarvel2 0.1.0"), std::string::npos) << server.log();
}

TEST(ServerProcess, StrangersBytesAreShruggedOff) {
    TempDir dir("/tmp/quarvel-server-XXXXXX");
    ServerProcess server(dir, "strangers");
    ASSERT_NO_FATAL_FAILURE(server.Start());
    // A connection that sends what is not a lobby message is closed.
    Player rude(server.port);
    rude.client.SendBytes({'Q', '2', 'L', 'B', 200, 1, 2, 3});
    EXPECT_EQ(rude.Await<Goodbye>().reason, GoodbyeReason::Misbehaved);
    EXPECT_TRUE(rude.AwaitClosed());
    // Random datagrams at the port.
    Child noise;
    noise.Start({std::string(QUARVEL_BINARY_DIR) + "/quarvel_udp_noise", "--to", std::to_string(server.port), "--count",
                 "2000", "--seed", "26"},
                dir.dir() + "noise.out", dir.dir() + "noise.err");
    ASSERT_TRUE(noise.Wait(60000));
    EXPECT_EQ(noise.code(), 0) << noise.err();
    // Still serving.
    Player fine(server.port);
    EXPECT_TRUE(Register(fine, "Carol").is_new);
    EXPECT_TRUE(server.running());
    EXPECT_EQ(server.Stop(), 0);
}

TEST(ServerProcess, TheCommandLineSaysWhatIsWrongInOneLine) {
    TempDir dir("/tmp/quarvel-server-XXXXXX");
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;  // on stderr, or on stdout for code 0
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: quarvel2-server"},
        {{"--version"}, 0, "quarvel2-server 1."},
        {{"--listen", "99999", "--data", dir.dir()}, 2, "is not [ADDRESS:]PORT"},
        {{"--frobnicate"}, 2, "unknown option"},
        {{"--data", dir.dir() + "nothing", "--ratings"}, 1, "no server data in"},
        {{"--data", dir.dir(), "--database", "postgresql://nobody@/none?host=" + dir.dir() + "&connect_timeout=2"},
         1,
         "cannot connect to the PostgreSQL database"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args = {ServerExe()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Child run;
        const std::string base = dir.dir() + "cmd" + std::to_string(n++);
        run.Start(args, base + ".out", base + ".err");
        ASSERT_TRUE(run.Wait(kDeadlineMs));
        EXPECT_EQ(run.code(), c.code);
        const std::string text = c.code == 0 ? run.out() : run.err();
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        if (c.code != 0) {
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.dir() + "nothing")) << "--ratings made no folder";

    // A port in use is a clear error, not a second server.
    ServerProcess first(dir, "first");
    ASSERT_NO_FATAL_FAILURE(first.Start());
    Child second;
    second.Start({ServerExe(), "--listen", "127.0.0.1:" + std::to_string(first.port), "--data", dir.dir() + "second"},
                 dir.dir() + "second.out", dir.dir() + "second.err");
    ASSERT_TRUE(second.Wait(kDeadlineMs));
    EXPECT_EQ(second.code(), 1);
    EXPECT_NE(second.err().find("is it in use?"), std::string::npos) << second.err();
}

}  // namespace
}  // namespace quarvel::test
