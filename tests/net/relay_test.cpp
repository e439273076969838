// The test network tools as real processes: a "host" echo socket and a "guest" socket in this
// process talk through a quarvel_udp_relay child. Timings only have lower bounds (the delay is
// never shorter than asked); upper bounds are generous waits, since the machine may be busy.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/scratch_files.h"

// Passed to posix_spawn so each tool starts with this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using quarvel::scratch::TempDir;

// How long anything may take on a loaded machine before it counts as never.
constexpr auto kPatience = 10s;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class UdpSocket {
public:
    // Non-blocking, so Drain's loop ends when no datagram is left. The 4 MiB receive buffer holds
    // bursts of up to 65507-byte datagrams while the test is not reading.
    UdpSocket() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int size = 4 << 20;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        // Port 0 lets the kernel pick a free loopback port, which getsockname then reports.
        sockaddr_in a = Loopback(0);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~UdpSocket() { ::close(fd_); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        return a;
    }
    int fd() const { return fd_; }
    uint16_t port() const { return port_; }
    void SendTo(uint16_t port, const std::string& bytes) const {
        const sockaddr_in to = Loopback(port);
        ASSERT_EQ(::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(bytes.size()));
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// at is taken after recvfrom returns, so it is never earlier than the real arrival and the
// lower-bound timing checks stay valid.
struct Arrival {
    std::string bytes;
    Clock::time_point at;
    uint16_t from_port;
    uint32_t from_ip;  // host order
};

// Reads both sockets; the host answers every datagram with the same bytes (unless told not to).
struct Endpoints {
    UdpSocket host, guest;
    std::vector<Arrival> at_host, at_guest;
    bool echo = true;

    // done is checked before each round, so a condition already met returns at once. Each round
    // waits up to 5 ms and then drains both sockets whatever poll reported. It returns false only
    // when limit passes first.
    bool PumpUntil(const std::function<bool()>& done, Clock::duration limit = kPatience) {
        const auto until = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= until) return false;
            pollfd fds[2] = {{host.fd(), POLLIN, 0}, {guest.fd(), POLLIN, 0}};
            ::poll(fds, 2, 5);
            Drain(host, at_host, echo);
            Drain(guest, at_guest, false);
        }
        return true;
    }
    // The condition is never true, so this simply pumps, and echoes, for the whole duration.
    void PumpFor(Clock::duration d) { PumpUntil([] { return false; }, d); }

private:
    // Reads until recvfrom fails, which on these non-blocking sockets means the queue is empty. An
    // answer goes back to the sender's address, which for the host is the relay's socket for that
    // guest.
    static void Drain(const UdpSocket& s, std::vector<Arrival>& into, bool answer) {
        static char buffer[65536];
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(s.fd(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) return;
            into.push_back({std::string(buffer, static_cast<size_t>(n)), Clock::now(), ntohs(from.sin_port),
                            ntohl(from.sin_addr.s_addr)});
            if (answer) ::sendto(s.fd(), buffer, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }
};

std::vector<std::string> Payloads(const std::vector<Arrival>& arrivals) {
    std::vector<std::string> out;
    for (const auto& a : arrivals) out.push_back(a.bytes);
    return out;
}

// stdout and stderr of the child go to files in dir. dir is joined by plain concatenation, so it
// must end with a separator.
class Process {
public:
    Process(const std::string& exe, std::vector<std::string> args, const std::string& dir) : err_(dir + "stderr.txt") {
        args.insert(args.begin(), exe);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, (dir + "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // On a failed spawn pid_ stays -1, so Running is false and Wait returns -1.
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    // A child not yet reaped is killed and waited for, so no test leaves a relay running behind
    // it.
    ~Process() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Once the status is stored, waitpid is never called again for this pid.
    bool Running() {
        if (pid_ <= 0 || status_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return !status_;
    }
    // The exit code, or -1 for a crash or a child still running after kPatience (then killed).
    int Wait() {
        // Polls every 5 ms. A child still running after kPatience leaves status_ empty, hence -1.
        const auto until = Clock::now() + kPatience;
        while (Running() && Clock::now() < until) std::this_thread::sleep_for(5ms);
        if (!status_) return -1;
        return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    }
    // The signal goes only to a running child. The tests expect 0 from the relay's clean shutdown.
    int Stop(int sig = SIGTERM) {
        if (Running()) ::kill(pid_, sig);
        return Wait();
    }
    std::string Err() const { return ReadText(err_); }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string err_;
};

// A count from the relay's closing lines, e.g. Count(err, "guest->host", "dropped"); -1 if absent.
long long Count(const std::string& err, const std::string& direction, const std::string& key) {
    // Example: a line "quarvel_udp_relay: guest->host forwarded=4 dropped=0" with key "dropped"
    // finds " dropped=", skips key plus two characters and parses 0. Only the first line with that
    // head is searched, and the key must come before its newline.
    const std::string head = "quarvel_udp_relay: " + direction + " ";
    const auto line = err.find(head);
    if (line == std::string::npos) return -1;
    const auto end = err.find('\n', line);
    const auto at = err.find(" " + key + "=", line);
    if (at == std::string::npos || at > end) return -1;
    return std::stoll(err.substr(at + key.size() + 2));
}

// A relay from a free port to the host socket; its port comes through the port file.
class Relay {
public:
    // --listen 0 lets the relay choose its port. The loop waits until the port file holds a
    // number, the child exits, or kPatience passes. On failure port_ stays 0, which each test
    // asserts against.
    Relay(const Endpoints& net, std::vector<std::string> impairments) {
        std::vector<std::string> args = {"--listen", "0", "--to", std::to_string(net.host.port()),
                                         "--port-file", dir_.dir() + "port"};
        args.insert(args.end(), impairments.begin(), impairments.end());
        // dir_ is declared before process_, so the directory exists before the child starts.
        process_.emplace(QUARVEL_RELAY_EXE, args, dir_.dir());
        const auto until = Clock::now() + kPatience;
        while (Clock::now() < until && process_->Running()) {
            std::ifstream in(dir_.dir() + "port");
            int p = 0;
            if (in >> p) {
                port_ = static_cast<uint16_t>(p);
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
    }
    uint16_t port() const { return port_; }
    std::string dir() const { return dir_.dir(); }
    Process& process() { return *process_; }

private:
    TempDir dir_{"/tmp/quarvel-relay-XXXXXX"};
    std::optional<Process> process_;
    uint16_t port_ = 0;
};

// Distinct payloads let the tests key send times and counts by content.
std::string Numbered(int i) { return "datagram " + std::to_string(i); }

TEST(Relay, ForwardsBothWaysThroughItsOwnSocketAndWritesThePortFile) {
    Endpoints net;
    Relay relay(net, {});
    ASSERT_NE(relay.port(), 0) << relay.process().Err();
    EXPECT_EQ(ReadText(relay.dir() + "port"), std::to_string(relay.port()) + "\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(relay.dir()), {}), 3)
        << "only port, stdout.txt and stderr.txt: no temporary file left behind";

    // Empty, ordinary and the largest datagrams pass unchanged.
    const std::vector<std::string> sent = {"", "hello", std::string(1500, 'x'), std::string(65507, '\xA5')};
    // Covers an empty datagram and a 65507-byte one, the largest UDP payload over IPv4.
    for (const auto& s : sent) net.guest.SendTo(relay.port(), s);
    ASSERT_TRUE(net.PumpUntil([&] { return net.at_guest.size() >= sent.size(); })) << relay.process().Err();
    EXPECT_EQ(Payloads(net.at_host), sent);
    EXPECT_EQ(Payloads(net.at_guest), sent);
    // The host sees the relay's outgoing socket, not the guest's port.
    for (const auto& a : net.at_host) EXPECT_NE(a.from_port, net.guest.port());
    // Answers reach the guest from the relay's listening port.
    for (const auto& a : net.at_guest) EXPECT_EQ(a.from_port, relay.port());

    // Four datagrams each way. Counts are read only after the relay has exited and written its
    // closing lines.
    ASSERT_EQ(relay.process().Stop(), 0);
    const std::string err = relay.process().Err();
    EXPECT_EQ(Count(err, "guest->host", "forwarded"), 4) << err;
    EXPECT_EQ(Count(err, "host->guest", "forwarded"), 4) << err;
    EXPECT_EQ(Count(err, "guest->host", "dropped"), 0) << err;
}

// Like a NAT: each guest address reaches the host from a socket of its own, and the host's answers
// on that socket go back to that address only.
TEST(Relay, EachGuestAddressGetsItsOwnAnswers) {
    Endpoints net;
    // A second guest address that Endpoints does not pump, so its answer can only be read directly
    // below.
    UdpSocket second;
    Relay relay(net, {});
    ASSERT_NE(relay.port(), 0) << relay.process().Err();
    net.guest.SendTo(relay.port(), "first");
    ASSERT_TRUE(net.PumpUntil([&] { return net.at_guest.size() == 1; }));
    second.SendTo(relay.port(), "second");
    ASSERT_TRUE(net.PumpUntil([&] { return net.at_host.size() == 2; }));
    char buffer[64];
    ssize_t n = -1;
    // recv on the non-blocking socket returns -1 until a datagram arrives. If none comes, the max
    // gives an empty string and the check fails rather than reading the buffer.
    for (const auto until = Clock::now() + kPatience; n < 0 && Clock::now() < until;) {
        pollfd p{second.fd(), POLLIN, 0};
        ::poll(&p, 1, 10);
        n = ::recv(second.fd(), buffer, sizeof buffer, 0);
    }
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max<ssize_t>(n, 0))), "second");
    // After 50 ms more, the first guest still has only its own answer, so the second guest's
    // answer went to the second guest only.
    net.PumpFor(50ms);
    EXPECT_EQ(net.at_guest.size(), 1u);
    ASSERT_EQ(net.at_host.size(), 2u);
    EXPECT_NE(net.at_host[0].from_port, net.at_host[1].from_port) << "a socket of its own for each guest";
    // The first guest is still mapped: its next datagram's answer comes back to it.
    net.guest.SendTo(relay.port(), "first again");
    ASSERT_TRUE(net.PumpUntil([&] { return net.at_guest.size() == 2; }));
    EXPECT_EQ(net.at_guest[1].bytes, "first again");
    // The same relay socket is reused for the first guest's address.
    EXPECT_EQ(net.at_host[2].from_port, net.at_host[0].from_port);
}

TEST(Relay, TheDelayIsOneWayAndNeverShorter) {
    Endpoints net;
    Relay relay(net, {"--delay-ms", "100"});
    ASSERT_NE(relay.port(), 0) << relay.process().Err();
    std::map<std::string, Clock::time_point> sent_at;
    for (int i = 0; i < 3; ++i) {
        sent_at[Numbered(i)] = Clock::now();
        net.guest.SendTo(relay.port(), Numbered(i));
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(net.PumpUntil([&] { return net.at_guest.size() >= 3; })) << relay.process().Err();
    ASSERT_EQ(net.at_host.size(), 3u);
    // The i-th arrival at the host is paired with the i-th echo. Each leg must take at least 100
    // ms on its own, so the delay applies separately in each direction.
    for (size_t i = 0; i < 3; ++i) {
        const auto& there = net.at_host[i];
        const auto& back = net.at_guest[i];
        ASSERT_EQ(back.bytes, there.bytes);
        EXPECT_GE(there.at - sent_at[there.bytes], 100ms) << there.bytes;
        EXPECT_GE(back.at - there.at, 100ms) << there.bytes;
    }
}

TEST(Relay, JitterStaysWithinItsBoundsAndClampsAtZero) {
    // Delay 60 with jitter 40 must arrive after at least 20 ms. Delay 0 gives a draw in [-40, 40]
    // with a lower bound of max(-40, 0) = 0, so a negative draw must not break anything.
    for (const int delay : {60, 0}) {
        Endpoints net;
        net.echo = false;
        Relay relay(net, {"--delay-ms", std::to_string(delay), "--jitter-ms", "40", "--seed", "3"});
        ASSERT_NE(relay.port(), 0) << relay.process().Err();
        std::map<std::string, Clock::time_point> sent_at;
        for (int i = 0; i < 20; ++i) {
            sent_at[Numbered(i)] = Clock::now();
            net.guest.SendTo(relay.port(), Numbered(i));
        }
        ASSERT_TRUE(net.PumpUntil([&] { return net.at_host.size() >= 20; })) << relay.process().Err();
        for (const auto& a : net.at_host) EXPECT_GE(a.at - sent_at[a.bytes], std::chrono::milliseconds(std::max(delay - 40, 0)));
        EXPECT_EQ(relay.process().Stop(), 0);
    }
}

TEST(Relay, LossOfOneDropsEverything) {
    Endpoints net;
    Relay relay(net, {"--loss", "1"});
    ASSERT_NE(relay.port(), 0) << relay.process().Err();
    for (int i = 0; i < 20; ++i) net.guest.SendTo(relay.port(), Numbered(i));
    // Waits the full 300 ms, because a drop cannot be waited for.
    net.PumpFor(300ms);
    EXPECT_TRUE(net.at_host.empty());
    ASSERT_EQ(relay.process().Stop(), 0);
    const std::string err = relay.process().Err();
    EXPECT_EQ(Count(err, "guest->host", "dropped"), 20) << err;
    EXPECT_EQ(Count(err, "guest->host", "forwarded"), 0) << err;
}

// Each of the 10 datagrams reaches the host twice. The host echoes both copies and each echo is
// doubled again, giving 4 at the guest, 20 duplications and 40 forwarded datagrams host to guest.
TEST(Relay, DupOfOneDoublesEachWay) {
    Endpoints net;
    Relay relay(net, {"--dup", "1", "--delay-ms", "5"});
    ASSERT_NE(relay.port(), 0) << relay.process().Err();
    for (int i = 0; i < 10; ++i) net.guest.SendTo(relay.port(), Numbered(i));
    ASSERT_TRUE(net.PumpUntil([&] { return net.at_guest.size() >= 40; })) << relay.process().Err();
    // Pumps 100 ms more after the 40th arrival, so any extra copy would make a count exceed its
    // expected value.
    net.PumpFor(100ms);
    std::map<std::string, int> there, back;
    for (const auto& a : net.at_host) ++there[a.bytes];
    for (const auto& a : net.at_guest) ++back[a.bytes];
    ASSERT_EQ(there.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(there[Numbered(i)], 2) << i;
        EXPECT_EQ(back[Numbered(i)], 4) << i;
    }
    ASSERT_EQ(relay.process().Stop(), 0);
    const std::string err = relay.process().Err();
    EXPECT_EQ(Count(err, "guest->host", "duplicated"), 10) << err;
    EXPECT_EQ(Count(err, "host->guest", "duplicated"), 20) << err;
    EXPECT_EQ(Count(err, "host->guest", "forwarded"), 40) << err;
}

// A held-back datagram waits delay + jitter + 10 ms more: with a 50 ms delay a burst sent within
// those 60 ms comes out of order, with nothing lost.
TEST(Relay, ReorderChangesTheOrderOfABurst) {
    Endpoints net;
    net.echo = false;
    // The fixed seed chooses which datagrams are held back, so the test runs the same way each
    // time.
    Relay relay(net, {"--reorder", "0.5", "--delay-ms", "50", "--seed", "11"});
    ASSERT_NE(relay.port(), 0) << relay.process().Err();
    std::vector<std::string> sent;
    for (int i = 0; i < 30; ++i) {
        sent.push_back(Numbered(i));
        net.guest.SendTo(relay.port(), sent.back());
    }
    ASSERT_TRUE(net.PumpUntil([&] { return net.at_host.size() >= sent.size(); })) << relay.process().Err();
    const auto got = Payloads(net.at_host);
    EXPECT_NE(got, sent);
    // Nothing lost or duplicated: only the order changed.
    EXPECT_TRUE(std::is_permutation(got.begin(), got.end(), sent.begin(), sent.end()));
    ASSERT_EQ(relay.process().Stop(), 0);
    EXPECT_GT(Count(relay.process().Err(), "guest->host", "reordered"), 0) << relay.process().Err();
}

// --drop loses exactly the datagrams it names, counted per direction from the first.
TEST(Relay, DropLosesExactlyTheNamedDatagrams) {
    Endpoints net;
    Relay relay(net, {"--drop", "g2,g5,h1"});
    ASSERT_NE(relay.port(), 0) << relay.process().Err();
    for (int i = 1; i <= 6; ++i) {
        net.guest.SendTo(relay.port(), Numbered(i));
        // Waits after each send for the count expected at the host: i minus the dropped g2 and g5
        // so far, e.g. i = 5 gives 5 - 1 - 1 = 3. This keeps the datagram numbers in send order.
        ASSERT_TRUE(net.PumpUntil([&] { return net.at_host.size() >= size_t(i - (i >= 2) - (i >= 5)); }));
    }
    net.PumpFor(100ms);
    EXPECT_EQ(Payloads(net.at_host),
              (std::vector<std::string>{Numbered(1), Numbered(3), Numbered(4), Numbered(6)}));
    // h1 is the host's answer to datagram 1, so the guest never gets that echo.
    EXPECT_EQ(Payloads(net.at_guest), (std::vector<std::string>{Numbered(3), Numbered(4), Numbered(6)}))
        << "the host's first answer lost";
    ASSERT_EQ(relay.process().Stop(), 0);
    EXPECT_EQ(Count(relay.process().Err(), "guest->host", "dropped"), 2) << relay.process().Err();
}

// The same seed loses the same datagrams, so a failing network test can be run again as it was.
TEST(Relay, TheSeedMakesLossRepeatable) {
    std::vector<std::vector<std::string>> runs;
    for (const char* seed : {"7", "7", "8"}) {
        Endpoints net;
        net.echo = false;
        Relay relay(net, {"--loss", "0.5", "--seed", seed});
        ASSERT_NE(relay.port(), 0) << relay.process().Err();
        for (int i = 0; i < 40; ++i) net.guest.SendTo(relay.port(), Numbered(i));
        // The relay is stopped before pumping. Its sum of dropped and forwarded equal to 40 shows
        // every datagram was handled, and the forwarded ones wait in the host's socket buffer.
        ASSERT_EQ(relay.process().Stop(), 0);
        const std::string err = relay.process().Err();
        ASSERT_EQ(Count(err, "guest->host", "dropped") + Count(err, "guest->host", "forwarded"), 40) << err;
        net.PumpFor(50ms);
        runs.push_back(Payloads(net.at_host));
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Seed 7 twice must match and seed 8 must differ. At loss 0.5, some but not all datagrams get
    // through.
    EXPECT_NE(runs[0], runs[2]);
    EXPECT_FALSE(runs[0].empty());
    EXPECT_LT(runs[0].size(), 40u);
}

TEST(Relay, StopSignalsEndItCleanlyWithTheCounts) {
    for (const int sig : {SIGTERM, SIGINT}) {
        Endpoints net;
        // The 5000 ms delay keeps the datagram held when the signal arrives. The relay then
        // reports it as unsent and sends nothing back.
        Relay relay(net, {"--delay-ms", "5000"});
        ASSERT_NE(relay.port(), 0) << relay.process().Err();
        net.guest.SendTo(relay.port(), "held");
        EXPECT_EQ(relay.process().Stop(sig), 0) << sig;
        const std::string err = relay.process().Err();
        EXPECT_EQ(Count(err, "guest->host", "unsent"), 1) << err;
        EXPECT_EQ(Count(err, "host->guest", "forwarded"), 0) << err;
    }
}

struct BadCommandLine {
    const char* exe;
    std::vector<std::string> args;
};

// Lets gtest name each parameter by the tool's file name and its quoted arguments, so empty
// arguments stay visible.
void PrintTo(const BadCommandLine& c, std::ostream* os) {
    *os << std::filesystem::path(c.exe).filename().string();
    for (const auto& a : c.args) *os << " '" << a << "'";
}

class BadArguments : public ::testing::TestWithParam<BadCommandLine> {};

// Anything but 127.0.0.1 is refused before a socket is opened, by name and without a look-up.
TEST_P(BadArguments, AreOneLineAndExit2) {
    // Each case must exit 2 with exactly one stderr line, longer than 20 bytes so it says
    // something.
    TempDir dir("/tmp/quarvel-relay-XXXXXX");
    Process p(GetParam().exe, GetParam().args, dir.dir());
    EXPECT_EQ(p.Wait(), 2);
    const std::string err = p.Err();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_GT(err.size(), 20u) << err;
}

// Covers missing options, a value missing at the end, out-of-range numbers, non-loopback hosts,
// bad probabilities, flags given values, stray arguments and malformed --drop lists. The NFQUEUE
// cases are included only when that tool is built.
const std::vector<BadCommandLine> kBadCommandLines = {
    {QUARVEL_RELAY_EXE, {}},
    {QUARVEL_RELAY_EXE, {"--listen", "0"}},
    {QUARVEL_RELAY_EXE, {"--to", "7423"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "0"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "65536"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "74x"}},
    {QUARVEL_RELAY_EXE, {"--listen", "7423", "--to", "7423"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "10.0.0.1:7423"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "192.168.1.20:7423"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "example.org:7423"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0.0.0.0:0", "--to", "7423"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "[::]:7423"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--loss", "1.5"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--loss", "-0.1"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--dup", "nan"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--reorder", ""}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--delay-ms", "-5"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--jitter-ms", "99999999999999999999999"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--seed", "abc"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--port-file", ""}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--help=1"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--bogus", "1"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "stray"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--drop", "x3"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--drop", "g0"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--drop", "g1,"}},
    {QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--drop", "h-1"}},
    {QUARVEL_NOISE_EXE, {}},
    {QUARVEL_NOISE_EXE, {"--to", "203.0.113.5:7423"}},
    {QUARVEL_NOISE_EXE, {"--to", "7423", "--count", "many"}},
    {QUARVEL_NOISE_EXE, {"--to", "7423", "--gap-ms", "100000"}},
    {QUARVEL_NOISE_EXE, {"--to", "7423", "--loss", "1"}},
    {QUARVEL_NOISE_EXE, {"--to", "7423", "--from", "10.0.0.2"}},
    {QUARVEL_NOISE_EXE, {"--to", "7423", "--from", "127.0.0"}},
    {QUARVEL_NOISE_EXE, {"--to", "7423", "--rate", "fast"}},
    {QUARVEL_NOISE_EXE, {"--to", "7423", "--connects=1"}},
#ifdef QUARVEL_NFQ_EXE
    {QUARVEL_NFQ_EXE, {}},
    {QUARVEL_NFQ_EXE, {"--queue", "70000"}},
    {QUARVEL_NFQ_EXE, {"--queue", "0", "--loss", "2"}},
    {QUARVEL_NFQ_EXE, {"--queue", "0", "--delay-ms", "soon"}},
    {QUARVEL_NFQ_EXE, {"--queue", "0", "--bogus", "1"}},
#endif
};

INSTANTIATE_TEST_SUITE_P(Tools, BadArguments, ::testing::ValuesIn(kBadCommandLines));

TEST(Relay, AnUnwritablePortFileIsExit1) {
    TempDir dir("/tmp/quarvel-relay-XXXXXX");
    // The port file's folder does not exist, so writing it fails. That is exit 1, not the
    // command-line code 2.
    Process p(QUARVEL_RELAY_EXE, {"--listen", "0", "--to", "7423", "--port-file", dir.dir() + "no/such/folder/port"},
              dir.dir());
    EXPECT_EQ(p.Wait(), 1);
    const std::string err = p.Err();
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(Noise, SendsSeededDatagramsOfAllSizesToTheLoopbackPort) {
    Endpoints net;
    net.echo = false;
    TempDir dir("/tmp/quarvel-relay-XXXXXX");
    Process p(QUARVEL_NOISE_EXE, {"--to", std::to_string(net.host.port()), "--count", "80", "--seed", "3"}, dir.dir());
    // Pumps until the tool exits, then 50 ms more for datagrams still in flight.
    net.PumpUntil([&] { return !p.Running(); });
    net.PumpFor(50ms);
    ASSERT_EQ(p.Wait(), 0) << p.Err();
    EXPECT_NE(p.Err().find("sent 80 of 80 datagrams"), std::string::npos) << p.Err();
    ASSERT_FALSE(net.at_host.empty());
    size_t smallest = 65536, largest = 0;
    for (const auto& a : net.at_host) {
        smallest = std::min(smallest, a.bytes.size());
        largest = std::max(largest, a.bytes.size());
    }
    // With seed 3 and 80 datagrams, sizes must reach at most 16 bytes and above 1500 bytes, but
    // never past 65507.
    EXPECT_LE(smallest, 16u);
    EXPECT_GT(largest, 1500u);
    EXPECT_LE(largest, 65507u);
}

// Half-open connection requests from another loopback address: well-formed ENet CONNECTs (no
// peer yet, a sent time, the CONNECT command to be acknowledged), each with its own connection id.
TEST(Noise, SendsConnectionRequestsFromAnotherLoopbackAddress) {
    Endpoints net;
    net.echo = false;
    TempDir dir("/tmp/quarvel-relay-XXXXXX");
    Process p(QUARVEL_NOISE_EXE,
              {"--to", std::to_string(net.host.port()), "--connects", "--from", "127.0.0.2", "--count", "6", "--rate",
               "200"},
              dir.dir());
    net.PumpUntil([&] { return !p.Running(); });
    net.PumpFor(50ms);
    ASSERT_EQ(p.Wait(), 0) << p.Err();
    EXPECT_NE(p.Err().find("sent 6 of 6 connection requests"), std::string::npos) << p.Err();
    ASSERT_EQ(net.at_host.size(), 6u);
    std::vector<std::string> ids;
    for (const auto& a : net.at_host) {
        EXPECT_EQ(a.from_ip, 0x7f000002u);
        ASSERT_EQ(a.bytes.size(), 52u);
        EXPECT_EQ(uint8_t(a.bytes[0]), 0x8f);
        EXPECT_EQ(uint8_t(a.bytes[1]), 0xff);
        EXPECT_EQ(uint8_t(a.bytes[4]), 0x82);
        // Four bytes of each request are taken as its connection id. Sorting and then unique finds
        // any repeat.
        ids.push_back(a.bytes.substr(44, 4));
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "a fresh connection id each";
}

}  // namespace
