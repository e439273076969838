// quarvel_udp_relay: a UDP proxy on 127.0.0.1 between a network game's guest and its host that adds
// delay, jitter, loss, duplication and reordering, so that two real processes can be played
// against each other over a bad connection without leaving the machine.
//
// The guest sends to --listen. Like a NAT, the relay gives every address that sends there a socket
// of its own towards 127.0.0.1:--to, and what the host answers on that socket goes back to that
// address: a guest that tries again from a new socket is a new caller to the host, and nothing the
// host meant for the earlier one reaches the new one. Every impairment is per direction and
// one-way: a round trip of R ms is --delay-ms R/2.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net_args.h"

namespace {

using Clock = std::chrono::steady_clock;
using quarvel::nettools::OptionReader;
using quarvel::nettools::ParseLoopbackPort;
using quarvel::nettools::ParseProbability;
using quarvel::nettools::ParseUnsigned;

constexpr const char* kName = "quarvel_udp_relay";
constexpr size_t kMaxDatagram = 65536;
// A flood into a long delay must not eat the machine: past this much held data, datagrams fail.
constexpr size_t kMaxHeldBytes = size_t(64) << 20;
// Datagrams read from one socket per wake-up, so that a flood cannot hold back due sends.
constexpr int kReadsPerWake = 256;
// Guest addresses mapped at once; past this, the one heard from least recently is forgotten.
constexpr size_t kMaxGuests = 16;

constexpr const char* kUsage =
    "usage: quarvel_udp_relay --listen PORT --to PORT [--delay-ms MS] [--jitter-ms MS] [--loss P]\n"
    "                         [--dup P] [--reorder P] [--drop LIST] [--seed S] [--port-file FILE]\n"
    "Relays UDP between the senders to 127.0.0.1:--listen (guests, each through a socket of its\n"
    "own, as a NAT maps them) and 127.0.0.1:--to (the host), adding in each direction: a one-way delay (a round trip of R ms is --delay-ms\n"
    "R/2) plus a uniform jitter in [-jitter, +jitter] ms, loss, duplication (the copy has its own\n"
    "delay) and reordering (a datagram held back by delay + jitter + 10 ms), each with probability\n"
    "P in [0, 1]. --drop g3,h1 loses exactly the 3rd datagram from the guest and the 1st from the\n"
    "host. --listen 0 takes a free port and writes it to --port-file. SIGINT or SIGTERM end it and\n"
    "print the counts per direction on stderr.\n";

volatile sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }

struct Options {
    uint16_t listen_port = 0;
    uint16_t to_port = 0;
    bool have_listen = false, have_to = false;
    int64_t delay_ms = 0, jitter_ms = 0;
    double loss = 0, dup = 0, reorder = 0;
    uint64_t seed = 1;
    std::string port_file;
    std::vector<uint64_t> drop[2];  // --drop: numbers (from 1) of datagrams lost, per direction
};

[[noreturn]] void Fail(int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kName, message.c_str());
    std::exit(code);
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    OptionReader reader(argc, argv, "--help");
    std::string name, value, error;
    const auto bad = [&](const std::string& what) { Fail(2, name + ": " + what + " (see --help)"); };
    while (reader.Next(name, value, error)) {
        uint64_t n = 0;
        if (name == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (name == "--listen" || name == "--to") {
            const bool listen = name == "--listen";
            const std::string problem = ParseLoopbackPort(value, listen, listen ? o.listen_port : o.to_port);
            if (!problem.empty()) bad(problem);
            (listen ? o.have_listen : o.have_to) = true;
        } else if (name == "--delay-ms" || name == "--jitter-ms") {
            // A minute is far beyond any connection worth playing on.
            if (!ParseUnsigned(value, 60000, n)) bad("'" + value + "' is not a whole number of ms from 0 to 60000");
            (name == "--delay-ms" ? o.delay_ms : o.jitter_ms) = static_cast<int64_t>(n);
        } else if (name == "--loss" || name == "--dup" || name == "--reorder") {
            double p = 0;
            if (!ParseProbability(value, p)) bad("'" + value + "' is not a probability from 0 to 1");
            (name == "--loss" ? o.loss : name == "--dup" ? o.dup : o.reorder) = p;
        } else if (name == "--drop") {
            // "g3,h1": the 3rd datagram from the guest, the 1st from the host.
            size_t at = 0;
            int items = 0;
            while (at <= value.size()) {
                const size_t comma = std::min(value.find(',', at), value.size());
                const std::string item = value.substr(at, comma - at);
                uint64_t nth = 0;
                if (item.size() < 2 || (item[0] != 'g' && item[0] != 'h') || !ParseUnsigned(item.substr(1), 1000000, nth) ||
                    nth == 0 || ++items > 64)
                    bad("'" + value + "' is not a list like g3,h1 (at most 64 datagrams)");
                o.drop[item[0] == 'g' ? 0 : 1].push_back(nth);
                at = comma + 1;
            }
        } else if (name == "--seed") {
            if (!ParseUnsigned(value, UINT64_MAX, n)) bad("'" + value + "' is not a whole number");
            o.seed = n;
        } else if (name == "--port-file") {
            if (value.empty()) bad("needs a file name");
            o.port_file = value;
        } else {
            Fail(2, "unknown option " + name + " (see --help)");
        }
    }
    if (!error.empty()) Fail(2, error + " (see --help)");
    if (!o.have_listen || !o.have_to) Fail(2, "--listen and --to are both needed (see --help)");
    if (o.listen_port == o.to_port) Fail(2, "--listen and --to are the same port");
    return o;
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

bool IsLoopback(const sockaddr_in& a) { return a.sin_family == AF_INET && a.sin_addr.s_addr == htonl(INADDR_LOOPBACK); }

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

int BoundSocket(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail(1, std::string("cannot open a UDP socket: ") + std::strerror(errno));
    // Room for a burst of large datagrams; the kernel caps it at its own limit.
    const int size = 4 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    const sockaddr_in a = Loopback(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
        Fail(1, "cannot bind 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno));
    return fd;
}

uint16_t LocalPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// Written beside the target and renamed over it, so a reader never sees half a number.
void WritePortFile(const std::string& path, uint16_t port) {
    const std::string tmp = path + ".tmp." + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) Fail(1, "cannot write the port file " + path + ": " + std::strerror(errno));
    const std::string text = std::to_string(port) + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (::close(fd) != 0 || !ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        Fail(1, "cannot write the port file " + path + ": " + std::strerror(err));
    }
}

enum Direction { GuestToHost = 0, HostToGuest = 1 };
constexpr const char* kDirectionNames[2] = {"guest->host", "host->guest"};

struct Counts {
    uint64_t forwarded = 0, dropped = 0, duplicated = 0, reordered = 0;
    uint64_t failed = 0;  // refused by the kernel, no guest yet, or over the held-data limit
    uint64_t unsent = 0;  // still held back when the relay was stopped
};

struct Held {
    Clock::time_point due;
    uint64_t order;  // equal due times leave in arrival order
    Direction dir;
    int host_fd;        // the guest's socket towards the host
    sockaddr_in guest;  // the guest's address
    std::vector<uint8_t> bytes;
};

struct DueLater {
    bool operator()(const Held& a, const Held& b) const {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
};

class Relay {
public:
    Relay(const Options& o, int listen_fd) : o_(o), listen_fd_(listen_fd), rng_(o.seed) {}
    ~Relay() {
        for (const Guest& g : guests_) ::close(g.fd);
    }

    void Run(const sigset_t& wait_mask) {
        while (!g_stop) {
            SendDue();
            timespec wait{};
            timespec* timeout = nullptr;
            if (!held_.empty()) {
                const auto left = std::max(held_.front().due - Clock::now(), Clock::duration::zero());
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                wait.tv_sec = static_cast<time_t>(ns / 1000000000);
                wait.tv_nsec = static_cast<long>(ns % 1000000000);
                timeout = &wait;
            }
            std::vector<pollfd> fds = {{listen_fd_, POLLIN, 0}};
            for (const Guest& g : guests_) fds.push_back({g.fd, POLLIN, 0});
            const int ready = ::ppoll(fds.data(), fds.size(), timeout, &wait_mask);
            if (ready < 0) {
                if (errno == EINTR) continue;
                Fail(1, std::string("poll failed: ") + std::strerror(errno));
            }
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents) ReadFromHost(fds[i].fd);
            if (fds[0].revents) ReadFromGuests();
        }
        // What was already sent to the relay still counts, and what is due goes out; what is held
        // back is not delivered.
        ReadFromGuests();
        for (const Guest& g : guests_) ReadFromHost(g.fd);
        SendDue();
        for (const Held& h : held_) ++counts_[h.dir].unsent;
    }

    void PrintCounts() const {
        for (int d = 0; d < 2; ++d) {
            const Counts& c = counts_[d];
            std::fprintf(stderr,
                         "%s: %s forwarded=%llu dropped=%llu duplicated=%llu reordered=%llu failed=%llu unsent=%llu\n",
                         kName, kDirectionNames[d], static_cast<unsigned long long>(c.forwarded),
                         static_cast<unsigned long long>(c.dropped), static_cast<unsigned long long>(c.duplicated),
                         static_cast<unsigned long long>(c.reordered), static_cast<unsigned long long>(c.failed),
                         static_cast<unsigned long long>(c.unsent));
        }
    }

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

    struct Guest {
        sockaddr_in address{};
        int fd = -1;  // connected to the host
        uint64_t heard = 0;
    };

    // The socket towards the host for a guest's address: its own, made on its first datagram.
    Guest* GuestFor(const sockaddr_in& from) {
        for (Guest& g : guests_)
            if (SameAddress(g.address, from)) {
                g.heard = ++heard_;
                return &g;
            }
        if (guests_.size() >= kMaxGuests) {
            auto oldest = std::min_element(guests_.begin(), guests_.end(),
                                           [](const Guest& a, const Guest& b) { return a.heard < b.heard; });
            ::close(oldest->fd);
            guests_.erase(oldest);
        }
        Guest g;
        g.address = from;
        g.fd = BoundSocket(0);
        const sockaddr_in host = Loopback(o_.to_port);
        if (::connect(g.fd, reinterpret_cast<const sockaddr*>(&host), sizeof host) != 0)
            Fail(1, std::string("cannot reach 127.0.0.1:") + std::to_string(o_.to_port) + ": " + std::strerror(errno));
        g.heard = ++heard_;
        guests_.push_back(g);
        std::fprintf(stderr, "%s: guest 127.0.0.1:%u comes to the host from 127.0.0.1:%u\n", kName,
                     unsigned(ntohs(from.sin_port)), unsigned(LocalPort(g.fd)));
        return &guests_.back();
    }

    void ReadFromGuests() {
        static uint8_t buffer[kMaxDatagram];
        for (int i = 0; i < kReadsPerWake; ++i) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n =
                ::recvfrom(listen_fd_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (len != sizeof from || !IsLoopback(from)) {
                ++counts_[GuestToHost].failed;
                continue;
            }
            const Guest* g = GuestFor(from);
            Schedule(GuestToHost, g->fd, from, buffer, static_cast<size_t>(n));
        }
    }

    void ReadFromHost(int fd) {
        static uint8_t buffer[kMaxDatagram];
        const auto it = std::find_if(guests_.begin(), guests_.end(), [&](const Guest& g) { return g.fd == fd; });
        if (it == guests_.end()) return;
        const sockaddr_in to = it->address;
        for (int i = 0; i < kReadsPerWake; ++i) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0) {
                // A host that is not (yet) listening shows up here as a refused earlier send.
                if (errno == EINTR || errno == ECONNREFUSED) continue;
                return;
            }
            Schedule(HostToGuest, fd, to, buffer, static_cast<size_t>(n));
        }
    }

    // host_fd: the guest's socket towards the host; guest: its address.
    void Schedule(Direction dir, int host_fd, const sockaddr_in& guest, const uint8_t* bytes, size_t size) {
        Counts& c = counts_[dir];
        const uint64_t nth = ++seen_[dir];
        const auto& drop = o_.drop[dir];
        if (std::find(drop.begin(), drop.end(), nth) != drop.end()) {
            ++c.dropped;
            return;
        }
        if (Chance(o_.loss)) {
            ++c.dropped;
            return;
        }
        const int copies = Chance(o_.dup) ? 2 : 1;
        if (copies == 2) ++c.duplicated;
        const auto now = Clock::now();
        for (int i = 0; i < copies; ++i) {
            int64_t ms = o_.delay_ms;
            if (o_.jitter_ms > 0) ms += std::uniform_int_distribution<int64_t>(-o_.jitter_ms, o_.jitter_ms)(rng_);
            ms = std::max<int64_t>(ms, 0);
            if (Chance(o_.reorder)) {
                ms += o_.delay_ms + o_.jitter_ms + 10;
                ++c.reordered;
            }
            if (held_bytes_ + size > kMaxHeldBytes) {
                ++c.failed;
                continue;
            }
            held_bytes_ += size;
            held_.push_back(Held{now + std::chrono::milliseconds(ms), next_order_++, dir, host_fd, guest,
                                 std::vector<uint8_t>(bytes, bytes + size)});
            std::push_heap(held_.begin(), held_.end(), DueLater{});
        }
    }

    void SendDue() {
        while (!held_.empty() && held_.front().due <= Clock::now()) {
            std::pop_heap(held_.begin(), held_.end(), DueLater{});
            const Held h = std::move(held_.back());
            held_.pop_back();
            held_bytes_ -= h.bytes.size();
            ssize_t sent = 0;
            if (h.dir == GuestToHost) {
                // The guest's socket may be gone (forgotten for a newer guest): then it fails.
                const bool open = std::any_of(guests_.begin(), guests_.end(), [&](const Guest& g) {
                    return g.fd == h.host_fd && SameAddress(g.address, h.guest);
                });
                sent = open ? ::send(h.host_fd, h.bytes.data(), h.bytes.size(), MSG_DONTWAIT) : -1;
            } else {
                sent = ::sendto(listen_fd_, h.bytes.data(), h.bytes.size(), MSG_DONTWAIT,
                                reinterpret_cast<const sockaddr*>(&h.guest), sizeof h.guest);
            }
            ++(sent == static_cast<ssize_t>(h.bytes.size()) ? counts_[h.dir].forwarded : counts_[h.dir].failed);
        }
    }

    const Options& o_;
    int listen_fd_;
    std::mt19937_64 rng_;
    std::vector<Held> held_;  // a heap on DueLater: the next due datagram in front
    size_t held_bytes_ = 0;
    uint64_t next_order_ = 0;
    std::vector<Guest> guests_;
    uint64_t heard_ = 0;
    Counts counts_[2];
    uint64_t seen_[2] = {0, 0};  // datagrams read, per direction
};

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);

    // The stop signals are only let in while waiting, so none is lost between a check and a wait.
    sigset_t stop_signals, wait_mask;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stop_signals, &wait_mask);
    sigdelset(&wait_mask, SIGINT);
    sigdelset(&wait_mask, SIGTERM);
    struct sigaction sa{};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    const int listen_fd = BoundSocket(o.listen_port);
    const uint16_t port = LocalPort(listen_fd);
    if (!o.port_file.empty()) WritePortFile(o.port_file, port);
    std::fprintf(stderr,
                 "%s: 127.0.0.1:%u -> 127.0.0.1:%u, one-way delay %lld ms, jitter %lld ms, loss %g, dup %g, "
                 "reorder %g, seed %llu\n",
                 kName, unsigned(port), unsigned(o.to_port), static_cast<long long>(o.delay_ms),
                 static_cast<long long>(o.jitter_ms), o.loss, o.dup, o.reorder,
                 static_cast<unsigned long long>(o.seed));

    {
        Relay relay(o, listen_fd);
        relay.Run(wait_mask);
        relay.PrintCounts();
    }
    ::close(listen_fd);
    return 0;
}
