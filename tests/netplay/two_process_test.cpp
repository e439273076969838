// Network VS between two real quarvel2 processes on 127.0.0.1, through the test relay where the
// line should be bad: the scripted set ends in the same state on both sides on every line of the
// matrix, the local pad shows on the next tick with rollback, a lost handshake datagram does not
// cost input delay, a stopped peer is waited for and a vanished one ends the session, strangers
// (and floods of half-open connections) are turned away.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "common/child_process.h"
#include "common/scratch_files.h"
#include "match/match_state.h"
#include "net/protocol.h"
#include "net/session.h"
#include "replay/replay.h"
#include "world.h"

namespace quarvel::test {
namespace {

using Clock = std::chrono::steady_clock;
using scratch::TempDir;

std::string Exe(const char* name) { return std::string(QUARVEL_BINARY_DIR) + "/" + name; }
std::string Script(const char* name) { return std::string(QUARVEL_SOURCE_DIR) + "/tests/netplay/scripts/" + name; }

// A UDP port nobody uses now, picked by the system, so parallel tests and runs never meet.
uint16_t FreshPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    socklen_t len = sizeof a;
    uint16_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

// A figure from a side's closing line, e.g. Figure(err, R"(deepest (\d+))"); -1 when absent.
long long Figure(const std::string& err, const char* pattern) {
    std::smatch m;
    if (!std::regex_search(err, m, std::regex(pattern))) return -1;
    return std::stoll(m[1].str());
}

// A relay between the guest and the host's port; returns the port the guest joins.
uint16_t StartRelay(Child& relay, const TempDir& dir, const std::string& name, uint16_t host_port,
                    const std::vector<std::string>& line) {
    const std::string port_file = dir.dir() + name + ".port";
    std::vector<std::string> args = {Exe("quarvel_udp_relay"), "--listen", "0", "--to", std::to_string(host_port),
                                     "--port-file", port_file};
    args.insert(args.end(), line.begin(), line.end());
    relay.Start(args, dir.dir() + name + ".relay.out", dir.dir() + name + ".relay.err");
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < until) {
        const std::string text = ReadTextFile(port_file);
        if (!text.empty()) return uint16_t(std::stoi(text));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the relay never said its port";
    return 0;
}

struct Pair {
    std::string name;
    std::vector<std::string> line;  // relay arguments; empty: no relay
    Child host, guest, relay;
    uint16_t port = 0;
};

// Starts a host and a guest playing `frames` ticks; extra arguments for each side.
void StartPair(Pair& p, const TempDir& dir, uint32_t frames, const std::vector<std::string>& host_extra,
               const std::vector<std::string>& guest_extra) {
    p.port = FreshPort();
    std::vector<std::string> host = {Exe("quarvel2"), "--headless", "--net-host", std::to_string(p.port), "--frames",
                                     std::to_string(frames), "--dump-state", "--seed", "1"};
    host.insert(host.end(), host_extra.begin(), host_extra.end());
    p.host.Start(host, dir.dir() + p.name + ".host.out", dir.dir() + p.name + ".host.err");
    uint16_t join = p.port;
    if (!p.line.empty()) join = StartRelay(p.relay, dir, p.name, p.port, p.line);
    std::vector<std::string> guest = {Exe("quarvel2"), "--headless", "--net-join", "127.0.0.1:" + std::to_string(join),
                                      "--frames", std::to_string(frames), "--dump-state"};
    guest.insert(guest.end(), guest_extra.begin(), guest_extra.end());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the host is listening by then
    p.guest.Start(guest, dir.dir() + p.name + ".guest.out", dir.dir() + p.name + ".guest.err");
}

void ExpectBothFinishedAlike(Pair& p, int timeout_ms) {
    SCOPED_TRACE(p.name);
    ASSERT_TRUE(p.host.Wait(timeout_ms)) << "the host never finished";
    ASSERT_TRUE(p.guest.Wait(10000)) << "the guest never finished";
    p.relay.Signal(SIGTERM);
    p.relay.Wait(5000);
    EXPECT_EQ(p.host.code(), 0) << p.host.err();
    EXPECT_EQ(p.guest.code(), 0) << p.guest.err();
    EXPECT_FALSE(p.host.out().empty());
    EXPECT_EQ(p.host.out(), p.guest.out()) << "host:\n" << p.host.err() << "guest:\n" << p.guest.err();
}

bool HasSpecialMoves(const replay::Replay& r) {
    auto w = std::make_unique<World>();
    replay::Player player;
    std::string error;
    if (!player.Start(*w, r, std::string(QUARVEL_BINARY_DIR) + "/", error)) return false;
    while (player.Step(*w))
        if (w->match.DiggerAct[0] == ActSpecial || w->match.DiggerAct[1] == ActSpecial) return true;
    return false;
}

TEST(TwoProcesses, AScriptedSetEndsInTheSameStateOnEveryLine) {
    TempDir dir("/tmp/quarvel-net-XXXXXX");
    // The set of the scripts ends at tick 3625 (the records); the three lines play at once.
    const uint32_t frames = 3630;
    std::vector<std::unique_ptr<Pair>> pairs;
    const std::vector<std::pair<std::string, std::vector<std::string>>> lines = {
        {"direct", {}},
        {"rtt100-jitter20-loss3", {"--delay-ms", "50", "--jitter-ms", "10", "--loss", "0.03", "--seed", "5"}},
        {"rtt250", {"--delay-ms", "125"}},
    };
    for (const auto& [name, line] : lines) {
        auto p = std::make_unique<Pair>();
        p->name = name;
        p->line = line;
        StartPair(*p, dir, frames,
                  {"--net-setup", Script("host_setup.events"), "--events", Script("host.events"), "--record",
                   dir.dir() + name + ".host.q2r"},
                  {"--events", Script("guest.events"), "--record", dir.dir() + name + ".guest.q2r"});
        pairs.push_back(std::move(p));
    }
    for (auto& p : pairs) ExpectBothFinishedAlike(*p, 400000);
    for (auto& p : pairs) {
        SCOPED_TRACE(p->name);
        replay::Replay host, guest;
        std::string error;
        ASSERT_TRUE(replay::ReadReplayFile(dir.dir() + p->name + ".host.q2r", host, error)) << error;
        ASSERT_TRUE(replay::ReadReplayFile(dir.dir() + p->name + ".guest.q2r", guest, error)) << error;
        EXPECT_EQ(host.header.final_hash, guest.header.final_hash);
        EXPECT_EQ(host.header.length, frames);
        EXPECT_EQ(host.checkpoints, guest.checkpoints);
        for (const replay::Replay* r : {&host, &guest}) {
            const replay::VerifyResult v = replay::Verify(*r, std::string(QUARVEL_BINARY_DIR) + "/");
            EXPECT_TRUE(v.ok) << v.message;
        }
        if (p->name != "rtt250") {
            // With no input delay the set is the script's own, special moves and all.
            EXPECT_TRUE(HasSpecialMoves(host));
        }
    }
    // Rollback with no input delay replays the straight game exactly, whatever the line did.
    EXPECT_EQ(pairs[0]->host.out(), pairs[1]->host.out());
}

// The line matrix, CI-sized: short scripted sets through the relay at once, one per line. Each
// must end in the same state on both sides without a side ever giving the other up; the figures
// of every set are in the log (scripts/net-matrix.sh plays the whole set on each line).
TEST(TwoProcesses, ShortSetsEndAlikeOnEveryLineOfTheMatrix) {
    TempDir dir("/tmp/quarvel-net-XXXXXX");
    const uint32_t frames = 600;  // 30 seconds: the first match is under way
    struct Line {
        std::string name;
        std::vector<std::string> relay;
    };
    const std::vector<Line> lines = {
        {"rtt60-loss25", {"--delay-ms", "30", "--loss", "0.25", "--seed", "21"}},
        {"rtt150-loss10", {"--delay-ms", "75", "--loss", "0.10", "--seed", "22"}},
        {"rtt300-loss10", {"--delay-ms", "150", "--loss", "0.10", "--seed", "23"}},
        {"rtt500-loss2-jitter50", {"--delay-ms", "250", "--jitter-ms", "50", "--loss", "0.02", "--seed", "24"}},
        {"dup10-reorder25", {"--delay-ms", "30", "--jitter-ms", "5", "--dup", "0.10", "--reorder", "0.25", "--seed", "25"}},
        {"rtt60-loss2", {"--delay-ms", "30", "--loss", "0.02", "--seed", "26"}},
    };
    std::vector<std::unique_ptr<Pair>> pairs;
    for (const Line& line : lines) {
        auto p = std::make_unique<Pair>();
        p->name = line.name;
        p->line = line.relay;
        StartPair(*p, dir, frames, {"--net-setup", Script("host_setup.events"), "--events", Script("host.events")},
                  {"--events", Script("guest.events")});
        pairs.push_back(std::move(p));
    }
    for (auto& p : pairs) ExpectBothFinishedAlike(*p, 240000);
    for (auto& p : pairs) {
        for (const Child* side : {&p->host, &p->guest}) {
            const std::string err = side->err();
            SCOPED_TRACE(p->name + (side == &p->host ? " host" : " guest") + ":\n" + err);
            EXPECT_EQ(err.find("the opponent left"), std::string::npos);
            const long long deepest = Figure(err, R"(deepest (\d+))");
            ASSERT_GE(deepest, 0);
            EXPECT_LE(deepest, net::kMaxRollback);
            // Loss costs no waiting: even on a busy machine, stalls and time-sync waits stay far
            // below a tenth of the set. (How deep rollbacks go and how much longer the set takes
            // depend on the machine's load here; the session tests hold those bars on a simulated
            // line, and scripts/net-matrix.sh measures them on whole sets.)
            const long long stalled = Figure(err, R"(stalled (\d+) ms)");
            const long long waited = Figure(err, R"((\d+) ticks waited)");
            EXPECT_LE(stalled + 50 * waited, frames * 50 / 10);
        }
    }
}

// One datagram of the handshake lost on a 60 ms line, each of the first few either way (the
// connection request and its answer, the hello, the welcome, the first measures): the round trip
// is still measured right, so neither side takes an input delay it does not need.
TEST(TwoProcesses, ALostHandshakeDatagramCostsNoInputDelay) {
    TempDir dir("/tmp/quarvel-net-XXXXXX");
    // Both sides' handshake figures: delay 0 from a round trip well under 100 ms. A resend
    // counted in would add ENet's half-second resend timer at least.
    auto measured_right = [](const Pair& p) {
        for (const Child* side : {&p.host, &p.guest}) {
            const std::string err = side->err();
            if (Figure(err, R"(Connected: \d+ ms round trip, input delay (\d+))") != 0 ||
                Figure(err, R"(\((\d+) ms at the start\))") >= 100)
                return false;
        }
        return true;
    };
    // Two at a time, so that the test's own processes do not slow each other's echoes. A busy
    // machine adds its own scheduling delays to what it measures: a case that misses the bar is
    // played once more, and must meet it then (a resend counted in would miss it every time).
    const std::vector<const char*> drops = {"g1", "h1", "g2", "h2", "g3", "h3"};
    for (size_t i = 0; i < drops.size(); i += 2) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::vector<std::unique_ptr<Pair>> pairs;
            for (size_t k = i; k < i + 2; ++k) {
                auto p = std::make_unique<Pair>();
                p->name = std::string("drop-") + drops[k] + "-" + std::to_string(attempt);
                p->line = {"--delay-ms", "30", "--drop", drops[k]};
                StartPair(*p, dir, 40, {}, {});
                pairs.push_back(std::move(p));
            }
            bool all_right = true;
            for (auto& p : pairs) {
                ExpectBothFinishedAlike(*p, 60000);
                EXPECT_NE(p->relay.err().find(" dropped=1 "), std::string::npos) << p->relay.err();
                all_right = all_right && measured_right(*p);
            }
            if (all_right) break;
            for (auto& p : pairs) {
                if (attempt == 1) {
                    EXPECT_TRUE(measured_right(*p)) << p->name << ":\nhost:\n" << p->host.err() << "guest:\n"
                                                    << p->guest.err();
                }
            }
        }
    }
}

// A side stopped for 8 seconds mid-set (a stopped process, a link down, a roam): the other waits,
// tells its player, and both carry on to the same end.
TEST(TwoProcesses, APeerStoppedForEightSecondsIsWaitedForAndTheSetEndsAlike) {
    TempDir dir("/tmp/quarvel-net-XXXXXX");
    Pair p;
    p.name = "stopped";
    p.line = {"--delay-ms", "30", "--loss", "0.02", "--seed", "31"};
    StartPair(p, dir, 500, {"--net-setup", Script("host_setup.events"), "--events", Script("host.events")},
              {"--events", Script("guest.events")});
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (p.guest.err().find("Connected") == std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(5));
    p.guest.Signal(SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(8));
    p.guest.Signal(SIGCONT);
    ExpectBothFinishedAlike(p, 120000);
    const std::string err = p.host.err();
    const auto waiting = err.find("waiting for the opponent");
    ASSERT_NE(waiting, std::string::npos) << err;
    EXPECT_NE(err.find("the opponent is back", waiting), std::string::npos) << err;
    EXPECT_EQ(err.find("the opponent left"), std::string::npos) << err;
    EXPECT_GE(Figure(err, R"(longest (\d+) ms)"), 7000) << err;
}

// An ENet client of our own (from another loopback address if asked), to say things a real guest
// never would.
class Stranger {
public:
    explicit Stranger(uint16_t port, const char* from = nullptr) {
        enet_initialize();
        ENetAddress self{};
        if (from) enet_address_set_host(&self, from);
        host_ = enet_host_create(from ? &self : nullptr, 1, 1, 0, 0);
        ENetAddress a{};
        enet_address_set_host(&a, "127.0.0.1");
        a.port = port;
        peer_ = enet_host_connect(host_, &a, 1, 0);
    }
    ~Stranger() {
        if (host_) enet_host_destroy(host_);
    }
    bool Connected(int timeout_ms) { return Next(ENET_EVENT_TYPE_CONNECT, timeout_ms, nullptr); }
    void Send(const std::vector<uint8_t>& bytes) {
        enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }
    bool Receive(net::Message& m, int timeout_ms) { return Next(ENET_EVENT_TYPE_RECEIVE, timeout_ms, &m); }
    void Leave() {
        enet_peer_disconnect(peer_, 0);
        ENetEvent ev;
        for (int i = 0; i < 20 && enet_host_service(host_, &ev, 10) >= 0; ++i) {
        }
    }

private:
    bool Next(ENetEventType type, int timeout_ms, net::Message* m) {
        const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
        ENetEvent ev;
        while (Clock::now() < until) {
            if (enet_host_service(host_, &ev, 20) <= 0) continue;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                const bool ok = m && net::Decode(ev.packet->data, ev.packet->dataLength, *m);
                enet_packet_destroy(ev.packet);
                if (type == ENET_EVENT_TYPE_RECEIVE && ok) return true;
            } else if (ev.type == type) {
                return true;
            }
        }
        return false;
    }
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

// A host alone on a fresh port, and a guest joining it directly, for tests that bring strangers.
void StartHostAlone(Pair& p, const TempDir& dir, uint32_t frames) {
    p.port = FreshPort();
    p.host.Start({Exe("quarvel2"), "--headless", "--net-host", std::to_string(p.port), "--frames",
                  std::to_string(frames), "--dump-state", "--seed", "3"},
                 dir.dir() + p.name + ".host.out", dir.dir() + p.name + ".host.err");
}

void StartGuestDirect(Pair& p, const TempDir& dir, uint32_t frames) {
    p.guest.Start({Exe("quarvel2"), "--headless", "--net-join", "127.0.0.1:" + std::to_string(p.port), "--frames",
                   std::to_string(frames), "--dump-state"},
                  dir.dir() + p.name + ".guest.out", dir.dir() + p.name + ".guest.err");
}

// A client from another loopback address that says hello and then nothing more, over and over,
// with this game's version or another's.
void HelloFlood(uint16_t port, const char* from, const std::string& version, std::atomic<bool>& stop) {
    net::Message hello;
    hello.kind = net::Kind::Hello;
    hello.game_version = version;
    while (!stop) {
        Stranger s(port, from);
        if (s.Connected(300)) s.Send(net::Encode(hello));
        net::Message answer;
        s.Receive(answer, 300);
    }
}

// While another address floods the host with 200 half-open connection requests a second (and two
// more say hello and never go on), a real guest still joins at once and the set ends alike.
TEST(TwoProcesses, AGuestJoinsWhileStrangersFloodTheHost) {
    TempDir dir("/tmp/quarvel-net-XXXXXX");
    Pair p;
    p.name = "flood";
    StartHostAlone(p, dir, 100);
    Child flood;
    flood.Start({Exe("quarvel_udp_noise"), "--to", std::to_string(p.port), "--connects", "--from", "127.0.0.2",
                 "--rate", "200", "--count", "2400"},
                dir.dir() + "flood.out", dir.dir() + "flood.err");
    enet_initialize();
    std::atomic<bool> stop{false};
    std::thread same(HelloFlood, p.port, "127.0.0.3", replay::GameVersion(), std::ref(stop));
    std::thread other(HelloFlood, p.port, "127.0.0.4", std::string("0.0.1-other"), std::ref(stop));
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the flood is in full swing
    StartGuestDirect(p, dir, 100);
    const auto joining = Clock::now();
    while (p.guest.err().find("Connected") == std::string::npos && p.guest.running() &&
           Clock::now() - joining < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double seconds = std::chrono::duration<double>(Clock::now() - joining).count();
    EXPECT_LT(seconds, 3.0) << p.guest.err();
    ExpectBothFinishedAlike(p, 60000);
    stop = true;
    same.join();
    other.join();
    ASSERT_TRUE(flood.Wait(30000));
    EXPECT_NE(flood.err().find("sent 2400 of 2400 connection requests"), std::string::npos) << flood.err();
}

TEST(TwoProcesses, TheLocalCursorMovesOnTheNextTickWithRollbackOnly) {
    TempDir dir("/tmp/quarvel-net-XXXXXX");
    // The guest presses Right on the character select at tick 20 of a 100 ms round trip.
    const std::string events = dir.dir() + "right.events";
    std::ofstream(events) << "20 key Right\n";
    Pair rollback, lockstep;
    rollback.name = "rollback";
    lockstep.name = "lockstep";
    for (Pair* p : {&rollback, &lockstep}) p->line = {"--delay-ms", "50"};
    StartPair(rollback, dir, 20, {}, {"--events", events});
    StartPair(lockstep, dir, 20, {"--lockstep"}, {"--events", events});
    ExpectBothFinishedAlike(rollback, 60000);
    ExpectBothFinishedAlike(lockstep, 60000);
    const std::string moved = "\"SelectSlot\":[3,4]", still = "\"SelectSlot\":[3,3]";
    EXPECT_NE(rollback.guest.out().find(moved), std::string::npos) << rollback.guest.out();
    EXPECT_NE(lockstep.guest.out().find(still), std::string::npos) << lockstep.guest.out();
}

TEST(TwoProcesses, AVanishedOpponentIsWaitedForThenHasLeft) {
    TempDir dir("/tmp/quarvel-net-XXXXXX");
    Pair p;
    p.name = "killed";
    // The scripted set: its first match is under way from about tick 300 (15 seconds in).
    StartPair(p, dir, 2000, {"--net-setup", Script("host_setup.events"), "--events", Script("host.events")},
              {"--events", Script("guest.events")});
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (p.guest.err().find("Connected") == std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(17));
    p.guest.Signal(SIGKILL);
    const auto killed = Clock::now();
    ASSERT_TRUE(p.host.Wait(20000)) << "the host is still waiting";
    const double seconds = std::chrono::duration<double>(Clock::now() - killed).count();
    EXPECT_LT(seconds, 13.0);
    EXPECT_EQ(p.host.code(), 1);
    // A silent opponent is waited for (and the player told so) before it has left.
    const std::string err = p.host.err();
    const auto waiting = err.find("waiting for the opponent");
    ASSERT_NE(waiting, std::string::npos) << err;
    EXPECT_NE(err.find("the opponent left", waiting), std::string::npos) << err;
}

TEST(TwoProcesses, ASideThatWantsMoreTicksThanThePeerPlaysIsNotLeftWaiting) {
    TempDir dir("/tmp/quarvel-net-XXXXXX");
    const uint16_t port = FreshPort();
    Child host, guest;
    host.Start({Exe("quarvel2"), "--headless", "--net-host", std::to_string(port), "--frames", "40"},
               dir.dir() + "host.out", dir.dir() + "host.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    guest.Start({Exe("quarvel2"), "--headless", "--net-join", "127.0.0.1:" + std::to_string(port), "--frames", "80"},
                dir.dir() + "guest.out", dir.dir() + "guest.err");
    ASSERT_TRUE(host.Wait(30000));
    EXPECT_EQ(host.code(), 0) << host.err();
    // The guest finds out the host's part is over instead of waiting for pads that never come.
    ASSERT_TRUE(guest.Wait(15000)) << "the guest is still waiting";
    EXPECT_EQ(guest.code(), 1);
    EXPECT_NE(guest.err().find("stopped at an earlier tick"), std::string::npos) << guest.err();
}

TEST(TwoProcesses, StrangersAndAnotherVersionAreTurnedAway) {
    TempDir dir("/tmp/quarvel-net-XXXXXX");
    Pair p;
    p.name = "strangers";
    StartHostAlone(p, dir, 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Random datagrams at the port.
    Child noise;
    noise.Start({Exe("quarvel_udp_noise"), "--to", std::to_string(p.port), "--count", "3000", "--seed", "9"},
                dir.dir() + "noise.out", dir.dir() + "noise.err");
    ASSERT_TRUE(noise.Wait(30000));
    {
        // A peer of other rules is told which rules and version the host runs. Each peer tries
        // again, as the game does, should a busy machine keep it from its hello until the host has
        // taken the connection back.
        net::Message hello;
        hello.kind = net::Kind::Hello;
        hello.rules = uint16_t(kRulesVersion + 1);
        net::Message answer;
        bool answered = false;
        for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
            Stranger s(p.port);
            if (!s.Connected(5000)) continue;
            s.Send(net::Encode(hello));
            answered = s.Receive(answer, 3000);
        }
        ASSERT_TRUE(answered);
        EXPECT_EQ(answer.kind, net::Kind::Refuse);
        EXPECT_EQ(answer.refuse, net::RefuseReason::Version);
        EXPECT_EQ(answer.rules, kRulesVersion);
        EXPECT_EQ(answer.game_version, replay::GameVersion());
    }
    {
        // A peer of another package version with the same rules is welcomed; it leaves during
        // the handshake, and the host waits for another.
        net::Message hello;
        hello.kind = net::Kind::Hello;
        hello.game_version = "0.0.1-other";
        net::Message answer;
        bool answered = false;
        for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
            Stranger s(p.port);
            if (!s.Connected(5000)) continue;
            s.Send(net::Encode(hello));
            answered = s.Receive(answer, 3000);
            if (answered) s.Leave();
        }
        ASSERT_TRUE(answered);
        EXPECT_EQ(answer.kind, net::Kind::Welcome);
    }
    {
        // A peer that sends garbage, and messages of a session it is not in.
        Stranger s(p.port);
        ASSERT_TRUE(s.Connected(5000));
        std::mt19937 rng(4);
        for (int i = 0; i < 300; ++i) {
            std::vector<uint8_t> junk(rng() % 200);
            for (auto& b : junk) b = uint8_t(rng());
            if (i % 3 == 0 && junk.size() > 5) std::copy_n("Q2NP", 4, junk.begin());
            s.Send(junk);
        }
        net::Message inputs;
        inputs.kind = net::Kind::Inputs;
        inputs.token = 1;
        inputs.tick = 1;
        inputs.pads = {16, 16, 16};
        s.Send(net::Encode(inputs));
        s.Leave();
    }
    // The real guest still gets the game, and both end alike.
    StartGuestDirect(p, dir, 60);
    ExpectBothFinishedAlike(p, 60000);
}

TEST(TwoProcesses, AGuestRefusedForItsVersionSaysBothVersions) {
    // A host of another version, played by an ENet server of our own.
    TempDir dir("/tmp/quarvel-net-XXXXXX");
    enet_initialize();
    ENetAddress a{};
    enet_address_set_host(&a, "127.0.0.1");
    a.port = FreshPort();
    ENetHost* server = enet_host_create(&a, 2, 1, 0, 0);
    ASSERT_NE(server, nullptr);
    Child guest;
    guest.Start({Exe("quarvel2"), "--headless", "--net-join", "127.0.0.1:" + std::to_string(a.port), "--frames", "10"},
                dir.dir() + "out", dir.dir() + "err");
    const auto until = Clock::now() + std::chrono::seconds(15);
    bool refused = false;
    ENetEvent ev;
    while (!refused && Clock::now() < until) {
        if (enet_host_service(server, &ev, 20) <= 0) continue;
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
        net::Message hello;
        const bool ok = net::Decode(ev.packet->data, ev.packet->dataLength, hello);
        enet_packet_destroy(ev.packet);
        if (!ok || hello.kind != net::Kind::Hello) continue;
        EXPECT_EQ(hello.game_version, replay::GameVersion());
        net::Message refuse;
        refuse.kind = net::Kind::Refuse;
        refuse.refuse = net::RefuseReason::Version;
        refuse.rules = uint16_t(kRulesVersion + 1);
        refuse.game_version = "9.9.9";
        const auto bytes = net::Encode(refuse);
        enet_peer_send(ev.peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(server);
        refused = true;
    }
    ASSERT_TRUE(refused);
    for (int i = 0; i < 50 && guest.running(); ++i) {
        enet_host_service(server, &ev, 20);
        guest.Wait(0);
    }
    ASSERT_TRUE(guest.Wait(10000));
    enet_host_destroy(server);
    EXPECT_EQ(guest.code(), 1);
    EXPECT_NE(guest.err().find("9.9.9"), std::string::npos) << guest.err();
    EXPECT_NE(guest.err().find("rules version " + std::to_string(kRulesVersion + 1)), std::string::npos) << guest.err();
    EXPECT_NE(guest.err().find(replay::GameVersion()), std::string::npos) << guest.err();
}

TEST(TwoProcesses, BadCommandLinesAreRefusedAtOnce) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } table[] = {
        {{"--net-host", "0"}, "UDP port"},
        {{"--net-host", "70000"}, "UDP port"},
        {{"--net-join", "nohostport"}, "HOST:PORT"},
        {{"--net-join", "127.0.0.1:0"}, "HOST:PORT"},
        {{"--net-host", "7423", "--net-join", "127.0.0.1:7423"}, "one of"},
        {{"--net-join", "127.0.0.1:7423", "--lockstep"}, "host's"},
        {{"--net-host", "7423", "--screenshot", "x.png"}, "do not go"},
    };
    TempDir dir("/tmp/quarvel-net-XXXXXX");
    for (const auto& row : table) {
        std::vector<std::string> args = {Exe("quarvel2"), "--headless", "--frames", "10"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        Child c;
        c.Start(args, dir.dir() + "out", dir.dir() + "err");
        ASSERT_TRUE(c.Wait(10000));
        EXPECT_EQ(c.code(), 2) << row.args[0];
        EXPECT_NE(c.err().find(row.says), std::string::npos) << c.err();
    }
    // Anything but keys in a network game's events.
    const std::string events = dir.dir() + "menu.events";
    std::ofstream(events) << "5 key Right\n9 menu Title\n";
    Child c;
    c.Start({Exe("quarvel2"), "--headless", "--frames", "10", "--net-host", std::to_string(FreshPort()), "--events",
             events},
            dir.dir() + "out", dir.dir() + "err");
    ASSERT_TRUE(c.Wait(10000));
    EXPECT_EQ(c.code(), 2);
    EXPECT_NE(c.err().find("line 2"), std::string::npos) << c.err();
}

}  // namespace
}  // namespace quarvel::test
