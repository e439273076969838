// Sets played through the real quarvel2-server on 127.0.0.1 by real headless quarvel2 clients: two
// players quick-match and play a scripted set to its end, both end on the referee's state and the
// ladder shows the result; a watcher who comes late ends on the same state; the kept replay plays
// back to it; a player killed mid-set forfeits; a tampered game is named and the referee's result
// stands. The sets run at a tick a millisecond or two, so that CI's sets take seconds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

#include "common/child_process.h"
#include "common/scratch_files.h"
#include "common/server_process.h"
#include "lobby/protocol.h"
#include "net/lobby_client.h"
#include "net/online_game.h"
#include "world.h"

namespace quarvel::test {
namespace {

using Clock = std::chrono::steady_clock;
using scratch::TempDir;
using namespace lobby;

constexpr int kDeadlineMs = kServerDeadlineMs;  // only ends a test that hangs
constexpr int kSetMs = 180000;  // only ends a set that hangs

std::string GameExe() { return std::string(QUARVEL_BINARY_DIR) + "/quarvel2"; }

// A headless player or watcher of the server; its output in DIR/NAME.out and .err.
class Client {
public:
    Client(const TempDir& dir, const std::string& name) : dir_(dir), name_(name) {}
    void Start(uint16_t port, const std::vector<std::string>& how) {
        std::vector<std::string> args = {GameExe(),     "--headless", "--online",   "127.0.0.1:" + std::to_string(port),
                                         "--name",      name_,        "--save-dir", SaveDir(),
                                         "--dump-state"};
        args.insert(args.end(), how.begin(), how.end());
        child.Start(args, dir_.dir() + name_ + ".out", dir_.dir() + name_ + ".err");
    }
    // The exit code, once it ended (the test fails if it does not).
    int Finish() {
        EXPECT_TRUE(child.Wait(kSetMs)) << name_ << " did not end:\n" << child.err();
        return child.code();
    }
    std::string SaveDir() const { return dir_.dir() + name_; }
    // The tick and hash this client's game and the server's agreed on at the end, "" if they did not.
    std::string Agreed() const {
        std::smatch m;
        const std::string err = child.err();
        return std::regex_search(err, m, std::regex(R"(agree at tick (\d+) \(hash ([0-9a-f]{16})\))"))
                   ? m[1].str() + " " + m[2].str()
                   : "";
    }
    Child child;

private:
    const TempDir& dir_;
    std::string name_;
};

// Keys that press the pad's down every tick (a side that plays so tops out soonest).
std::string DownScript(const TempDir& dir) {
    const std::string path = dir.dir() + "down.events";
    std::ofstream out(path);
    for (int tick = 1; tick <= 20000; ++tick) out << tick << " key V\n";
    return path;
}

// Waits until the server's log matches.
bool AwaitLog(const ServerProcess& server, const std::string& pattern) {
    const std::regex re(pattern);
    const auto until = Clock::now() + std::chrono::milliseconds(kSetMs);
    while (Clock::now() < until) {
        if (std::regex_search(server.log(), re)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The ladder of the stopped server's data folder: name -> "RATING SETS".
std::map<std::string, std::pair<std::string, int>> Ladder(const TempDir& dir) {
    Child ratings;
    ratings.Start({ServerExe(), "--data", dir.dir() + "data", "--ratings"}, dir.dir() + "ladder.out",
                  dir.dir() + "ladder.err");
    EXPECT_TRUE(ratings.Wait(kDeadlineMs));
    EXPECT_EQ(ratings.code(), 0) << ratings.err();
    std::map<std::string, std::pair<std::string, int>> out;
    std::istringstream lines(ratings.out());
    std::string line;
    const std::regex row(R"(^\s*\d+\s+(\S+)\s+(\S+)\s+\d+\s+(\d+)\s*$)");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, row)) out[m[1].str()] = {m[2].str(), std::stoi(m[3].str())};
    }
    return out;
}

TEST(OnlineSet, TwoPlayersAndALateWatcherEndOnTheRefereesStateAndTheLadderShowsTheSet) {
    TempDir dir("/tmp/quarvel-online-XXXXXX");
    ServerProcess server(dir, "server");
    server.Start();
    const std::string down = DownScript(dir);
    Client alice(dir, "alice"), bobby(dir, "bobby"), watcher(dir, "watcher");
    alice.Start(server.port, {"--quick-match", "--events", down, "--frames", "30000", "--pace", "1"});
    bobby.Start(server.port, {"--quick-match", "--character", "3", "--frames", "30000", "--pace", "1"});
    ASSERT_TRUE(AwaitLog(server, "set 1 begins")) << server.log();
    // Late: the set has run for a while (a set lasts thousands of ticks, at a millisecond a tick at
    // the most), so the watcher must catch up on what it missed.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    watcher.Start(server.port, {"--watch", "alice", "--frames", "30000"});

    EXPECT_EQ(alice.Finish(), 0) << alice.child.err();
    EXPECT_EQ(bobby.Finish(), 0) << bobby.child.err();
    EXPECT_EQ(watcher.Finish(), 0) << watcher.child.err();
    ASSERT_FALSE(alice.Agreed().empty()) << alice.child.err();
    EXPECT_EQ(bobby.Agreed(), alice.Agreed()) << bobby.child.err();
    EXPECT_EQ(watcher.Agreed(), alice.Agreed()) << watcher.child.err();
    EXPECT_FALSE(alice.child.out().empty());
    EXPECT_EQ(bobby.child.out(), alice.child.out());
    EXPECT_EQ(watcher.child.out(), alice.child.out());
    std::smatch caught;
    const std::string werr = watcher.child.err();
    ASSERT_TRUE(std::regex_search(werr, caught, std::regex(R"(caught up .* at tick (\d+))"))) << werr;
    EXPECT_GT(std::stoul(caught[1].str()), 0u) << "the watcher came late, so it caught up on ticks it missed";
    EXPECT_TRUE(std::regex_search(server.log(), std::regex("set 1 ends: \\S+ 1500 -> \\d+, \\S+ 1500 -> \\d+")))
        << server.log();

    // The server's own timing of its relay, on SIGUSR2: every pad of both players was passed on
    // once, so about twice the ticks the referee ran (each player's pads may run a little ahead).
    std::smatch over;
    const std::string before_signal = server.log();
    ASSERT_TRUE(std::regex_search(before_signal, over, std::regex("set 1 over after tick (\\d+)"))) << before_signal;
    const unsigned long ticks = std::stoul(over[1].str());
    server.Signal(SIGUSR2);
    const std::string figures =
        "relay: (\\d+) pads, median \\d+ µs, 99th \\d+ µs, most \\d+ µs \\((\\d+) messages\\); loop busy: \\d+ "
        "stretches, median \\d+ µs, 99th \\d+ µs, most \\d+ µs; the two 99ths summed \\d+ µs; a pad from its arrival "
        "at the socket: (\\d+) pads, median \\d+ µs, 99th \\d+ µs, most \\d+ µs \\((\\d+) without the kernel's "
        "stamp, counted from their read\\); over [0-9.]+ s";
    ASSERT_TRUE(AwaitLog(server, figures)) << server.log();
    std::smatch relay;
    const std::string logged = server.log();
    ASSERT_TRUE(std::regex_search(logged, relay, std::regex(figures)));
    const unsigned long pads = std::stoul(relay[1].str()), messages = std::stoul(relay[2].str());
    EXPECT_GE(pads, ticks) << relay[0];
    EXPECT_LE(pads, 2 * ticks + 100) << relay[0];
    EXPECT_GT(messages, 0u) << relay[0];
    EXPECT_LE(messages, pads) << relay[0];
    EXPECT_EQ(relay[3].str(), relay[1].str()) << "every pad relayed is timed from its arrival too";
    EXPECT_EQ(relay[4].str(), "0") << "the kernel stamps every datagram on loopback";
    // SIGUSR1 counts afresh: nothing is relayed after the set, so the last word at the stop has none.
    server.Signal(SIGUSR1);
    ASSERT_TRUE(AwaitLog(server, "relay: timings counted afresh")) << server.log();

    // The secret is kept for its owner alone and never shown.
    for (const Client* c : {&alice, &bobby}) {
        struct stat st {};
        const std::string kept = c->SaveDir() + "/online-secrets";
        ASSERT_EQ(::stat(kept.c_str(), &st), 0) << kept;
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        std::smatch m;
        const std::string text = ReadTextFile(kept);
        ASSERT_TRUE(std::regex_search(text, m, std::regex("[0-9a-f]{64}"))) << text;
        for (const Client* shown : {&alice, &bobby, &watcher}) {
            EXPECT_EQ(shown->child.err().find(m[0].str()), std::string::npos);
            EXPECT_EQ(shown->child.out().find(m[0].str()), std::string::npos);
        }
    }

    // The set's replay plays back to the same state.
    const std::string replay = dir.dir() + "data/replays/set-1.q2r";
    ASSERT_TRUE(std::filesystem::is_regular_file(replay));
    Child verify;
    verify.Start({GameExe(), "--headless", "--replay", replay, "--verify", "--dump-state"}, dir.dir() + "verify.out",
                 dir.dir() + "verify.err");
    ASSERT_TRUE(verify.Wait(kSetMs));
    EXPECT_EQ(verify.code(), 0) << verify.err();
    EXPECT_EQ(verify.out(), alice.child.out());

    EXPECT_EQ(server.Stop(), 0);
    EXPECT_TRUE(std::regex_search(server.log(), std::regex("counted afresh[\\s\\S]*relay: 0 pads, .* over [0-9.]+ s\\n")))
        << server.log();
    const auto ladder = Ladder(dir);
    ASSERT_TRUE(ladder.count("alice") && ladder.count("bobby")) << ReadTextFile(dir.dir() + "ladder.out");
    for (const char* name : {"alice", "bobby"}) {
        EXPECT_NE(ladder.at(name).first.substr(0, 4), "1500") << name << " played a rated set";
        EXPECT_EQ(ladder.at(name).second, 1) << name;
    }
    EXPECT_EQ(ladder.count("watcher"), 1u) << "a watcher is a registered player too";
    EXPECT_EQ(ladder.at("watcher").second, 0);
}

TEST(OnlineSet, APlayerKilledMidSetForfeits) {
    TempDir dir("/tmp/quarvel-online-XXXXXX");
    ServerProcess server(dir, "server");
    server.Start();
    Client alice(dir, "alice"), bobby(dir, "bobby");
    alice.Start(server.port, {"--quick-match", "--frames", "100000", "--pace", "5"});
    bobby.Start(server.port, {"--quick-match", "--frames", "100000", "--pace", "5"});
    ASSERT_TRUE(AwaitLog(server, "set 1 begins")) << server.log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    bobby.child.Signal(SIGKILL);
    EXPECT_EQ(bobby.Finish(), 128 + SIGKILL);

    EXPECT_EQ(alice.Finish(), 0) << alice.child.err();
    EXPECT_NE(alice.child.err().find("forfeit"), std::string::npos) << alice.child.err();
    // Either may have played the left side, which the log names first.
    EXPECT_TRUE(AwaitLog(server, "set 1 over after tick \\d+: bobby forfeits")) << server.log();
    EXPECT_TRUE(AwaitLog(server, "set 1 ends: \\S+ 1500 -> \\d+, \\S+ 1500 -> \\d+")) << server.log();
    EXPECT_EQ(server.Stop(), 0);
    const auto ladder = Ladder(dir);
    ASSERT_TRUE(ladder.count("alice") && ladder.count("bobby"));
    EXPECT_GT(std::stod(ladder.at("alice").first), 1500.0);
    EXPECT_LT(std::stod(ladder.at("bobby").first), 1500.0);
}

// A game changed under its player: the server names it, the player is told, and the set counts
// as the referee played it, for both.
TEST(OnlineSet, ATamperedGameIsNamedAndTheRefereesResultStands) {
    TempDir dir("/tmp/quarvel-online-XXXXXX");
    ServerProcess server(dir, "server");
    server.Start();
    Client honest(dir, "honest");
    honest.Start(server.port, {"--quick-match", "--events", DownScript(dir), "--frames", "30000", "--pace", "1"});

    // The tampered player: the game's own client, its game changed after every tick it runs.
    net::LobbyClient lobby;
    std::string error;
    ASSERT_TRUE(lobby.Connect("127.0.0.1", server.port, error)) << error;
    auto await = [&](auto want) -> std::optional<decltype(want)> {
        const auto until = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (Clock::now() < until && lobby.state() != net::LobbyClient::State::Closed) {
            lobby.Pump(20);
            auto& box = lobby.inbox();
            for (auto it = box.begin(); it != box.end(); ++it)
                if (auto* m = std::get_if<decltype(want)>(&*it)) {
                    auto found = *m;
                    box.erase(it);
                    return found;
                }
        }
        return std::nullopt;
    };
    while (lobby.state() != net::LobbyClient::State::Connected && lobby.state() != net::LobbyClient::State::Closed)
        lobby.Pump(20);
    lobby.Send(net::LobbyClient::MakeHello());
    ASSERT_TRUE(await(Welcome{}));
    lobby.Send(Register{"mallory"});
    ASSERT_TRUE(await(Identity{}));
    lobby.Send(QuickMatchJoin{});
    const auto found = await(MatchFound{});
    ASSERT_TRUE(found);

    net::OnlineGame game(lobby);
    game.tick_ms = 1;
    game.exe_dir = std::string(QUARVEL_BINARY_DIR) + "/";
    game.Join(*found);
    game.Choose(5);
    const auto until = Clock::now() + std::chrono::milliseconds(kSetMs);
    while (!game.over() && Clock::now() < until) {
        game.Pump(1);
        if (!game.running() || game.at_end() || game.ShouldWait()) continue;
        // A high score, which a VS set neither reads nor writes: the play goes on as before, its
        // state is no longer the referee's.
        if (game.Step(0) == net::StepResult::Ran) ++game.world().save.HighScores[0];
    }
    ASSERT_TRUE(game.over());
    ASSERT_TRUE(game.result()) << game.end_message();
    EXPECT_GT(game.differs_at(), 0u) << "the server told the tampered player";
    EXPECT_TRUE(std::regex_search(server.log(), std::regex("the game of mallory differs from the referee's")))
        << server.log();
    lobby.Close(500);

    // The honest game agrees with the referee's, and the set counted (rated) as the referee decided.
    EXPECT_EQ(honest.Finish(), 0) << honest.child.err();
    EXPECT_FALSE(honest.Agreed().empty()) << honest.child.err();
    ASSERT_TRUE(game.server_final());
    EXPECT_EQ(
        honest.Agreed(), std::to_string(game.server_final()->first) + " " + [&] {
            char hex[20];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(game.server_final()->second));
            return std::string(hex);
        }());
    EXPECT_TRUE(AwaitLog(server, "set 1 over after tick \\d+: decided by play")) << server.log();
    EXPECT_EQ(server.Stop(), 0);
    const auto ladder = Ladder(dir);
    ASSERT_TRUE(ladder.count("mallory") && ladder.count("honest"));
    EXPECT_EQ(ladder.at("mallory").second, 1);
    EXPECT_EQ(ladder.at("honest").second, 1);
    EXPECT_NE(ladder.at("mallory").first.substr(0, 4), "1500");
}

}  // namespace
}  // namespace quarvel::test
