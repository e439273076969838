// quarvel_nfq_delay: the bad line between two network namespaces. The kernel hands it the packets
// a firewall rule sends to NFQUEUE (in a namespace a test made: netns_line.sh); it loses some,
// holds the others back by a delay with jitter and lets a share of them through at once, ahead of
// the held ones (reordering, as netem does it). Verdicts go in any order. Used where the kernel has
// no netem; the project's own relay (quarvel_udp_relay) does the same on loopback without root.
#include <arpa/inet.h>
#include <libnetfilter_queue/libnetfilter_queue.h>
#include <linux/netfilter.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "net_args.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kName = "quarvel_nfq_delay";
// OnPacket checks the size before pushing, so held never grows past this many. A packet that
// arrives at the cap is accepted at once and counted in passed, not in reordered.
constexpr size_t kMaxHeld = 100000;  // past this many held packets, the next go at once

constexpr const char* kUsage =
    "usage: quarvel_nfq_delay --queue N [--delay-ms MS] [--jitter-ms MS] [--loss P] [--reorder P] [--seed S]\n"
    "Takes the packets the kernel queues to NFQUEUE N: loses each with probability P, lets a share\n"
    "--reorder through at once, and holds the rest for --delay-ms plus a uniform [-jitter, +jitter].\n"
    "SIGINT or SIGTERM let every held packet go and end it, with the counts on stderr.\n";

// Set only from the signal handler. The main loop reads it once per round, so a stop takes effect
// after at most one poll wait of up to 50 ms.
volatile sig_atomic_t g_stop = 0;
void OnStop(int) { g_stop = 1; }

// Prints a single line and exits. Code 2 means a bad command line and code 1 means the netfilter
// queue could not be set up, which is what the tests' one-line, exit-2 checks rely on.
[[noreturn]] void Fail(int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kName, message.c_str());
    std::exit(code);
}

struct Options {
    uint64_t queue = 0, delay_ms = 0, jitter_ms = 0, seed = 1;
    bool have_queue = false;
    double loss = 0, reorder = 0;
};

// Ordered for a min-heap through std::greater: earliest due first. For equal due times the lower
// order comes first, so packets held with the same deadline go out in arrival order. The id is the
// kernel's packet id, needed for the verdict.
struct Held {
    Clock::time_point due;
    uint64_t order;
    uint32_t id;
    bool operator>(const Held& o) const { return due != o.due ? due > o.due : order > o.order; }
};

struct Delayer {
    Options o;
    std::mt19937_64 rng;
    nfq_q_handle* queue = nullptr;
    std::priority_queue<Held, std::vector<Held>, std::greater<Held>> held;
    uint64_t next_order = 0, seen = 0, lost = 0, passed = 0, reordered = 0;

    // With p == 0 nothing is drawn, so the random sequence depends on which probabilities are set.
    // With p == 1 it is always true, because the draw lies in [0, 1).
    bool Chance(double p) { return p > 0 && std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    // No payload is passed back, so an accepted packet goes on unchanged.
    void Verdict(uint32_t id, uint32_t verdict) { nfq_set_verdict(queue, id, verdict, 0, nullptr); }

    // Loss is decided first. Then the delay with jitter is drawn, and only after that does reorder
    // override it to zero, so each kept packet uses the same number of draws whether or not it is
    // reordered. For example, delay 20 and jitter 50 give ms in [-30, 70], and any ms <= 0 passes
    // at once.
    void OnPacket(uint32_t id) {
        ++seen;
        if (Chance(o.loss)) {
            ++lost;
            Verdict(id, NF_DROP);
            return;
        }
        int64_t ms = int64_t(o.delay_ms);
        if (o.jitter_ms > 0)
            ms += std::uniform_int_distribution<int64_t>(-int64_t(o.jitter_ms), int64_t(o.jitter_ms))(rng);
        if (Chance(o.reorder)) {
            ++reordered;
            ms = 0;
        }
        if (ms <= 0 || held.size() >= kMaxHeld) {
            ++passed;
            Verdict(id, NF_ACCEPT);
            return;
        }
        // next_order grows only for held packets and serves purely as the tie-break in Held.
        held.push({Clock::now() + std::chrono::milliseconds(ms), next_order++, id});
    }

    // The heap top is always the earliest deadline, so the loop stops at the first packet not yet
    // due. With all set, every held packet is accepted regardless of its deadline, so nothing is
    // left queued in the kernel at exit.
    void ReleaseDue(bool all) {
        const auto now = Clock::now();
        while (!held.empty() && (all || held.top().due <= now)) {
            Verdict(held.top().id, NF_ACCEPT);
            held.pop();
            ++passed;
        }
    }
};

// Called from inside nfq_handle_packet. self is the Delayer given to nfq_create_queue, and the
// packet id arrives in network byte order.
int OnQueued(nfq_q_handle*, nfgenmsg*, nfq_data* data, void* self) {
    const nfqnl_msg_packet_hdr* header = nfq_get_msg_packet_hdr(data);
    if (header) static_cast<Delayer*>(self)->OnPacket(ntohl(header->packet_id));
    return 0;
}

// --queue is capped at 65535 because main narrows it to uint16_t. Delay and jitter are capped at
// 60000 ms, and the seed takes all 64 bits. --help exits 0, and every error exits 2.
Options Parse(int argc, char** argv) {
    using namespace quarvel::nettools;
    Options o;
    OptionReader reader(argc, argv, "--help");
    std::string name, value, error;
    while (reader.Next(name, value, error)) {
        if (name == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (name == "--queue" || name == "--delay-ms" || name == "--jitter-ms" || name == "--seed") {
            uint64_t& target = name == "--queue"      ? o.queue
                               : name == "--delay-ms" ? o.delay_ms
                               : name == "--jitter-ms" ? o.jitter_ms
                                                       : o.seed;
            const uint64_t max = name == "--queue" ? 65535 : name == "--seed" ? UINT64_MAX : 60000;
            if (!ParseUnsigned(value, max, target))
                Fail(2, name + ": '" + value + "' is not a whole number from 0 to " + std::to_string(max));
            if (name == "--queue") o.have_queue = true;
        } else if (name == "--loss" || name == "--reorder") {
            if (!ParseProbability(value, name == "--loss" ? o.loss : o.reorder))
                Fail(2, name + ": '" + value + "' is not a probability from 0 to 1");
        } else {
            Fail(2, "unknown option " + name + " (see --help)");
        }
    }
    // Next returns false both at the end and on an error, and only a non-empty error tells the two
    // apart.
    if (!error.empty()) Fail(2, error + " (see --help)");
    if (!o.have_queue) Fail(2, "--queue is needed (see --help)");
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    Delayer d;
    d.o = Parse(argc, argv);
    // Seeded only after parsing, so the same --seed repeats the same losses, jitter and
    // reordering.
    d.rng.seed(d.o.seed);
    struct sigaction sa{};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    nfq_handle* h = nfq_open();
    if (!h) Fail(1, std::string("cannot open the netfilter queue (root, in a namespace of its own?): ") +
                    std::strerror(errno));
    d.queue = nfq_create_queue(h, uint16_t(d.o.queue), &OnQueued, &d);
    if (!d.queue) Fail(1, "cannot take queue " + std::to_string(d.o.queue) + ": " + std::strerror(errno));
    // Only packet metadata is copied to user space, which is all the verdict needs.
    nfq_set_mode(d.queue, NFQNL_COPY_META, 0);
    nfq_set_queue_maxlen(d.queue, 100000);
    const int fd = nfq_fd(h);
    std::fprintf(stderr, "%s: queue %llu, delay %llu ms, jitter %llu ms, loss %g, reorder %g, seed %llu\n", kName,
                 static_cast<unsigned long long>(d.o.queue), static_cast<unsigned long long>(d.o.delay_ms),
                 static_cast<unsigned long long>(d.o.jitter_ms), d.o.loss, d.o.reorder,
                 static_cast<unsigned long long>(d.o.seed));

    static char buffer[1 << 16];
    while (!g_stop) {
        // With nothing held, it waits at most 50 ms so g_stop is rechecked. Otherwise it sleeps
        // until the earliest deadline plus 1 ms, because duration_cast truncates: 12.4 ms left
        // gives 12 + 1 = 13 ms. An overdue packet clamps the wait to 0.
        int timeout = 50;
        if (!d.held.empty()) {
            const auto left = d.held.top().due - Clock::now();
            timeout = int(std::clamp<int64_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1, 0, 50));
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeout) > 0) {
            // Every message already queued on the socket is handled before releasing. The loop
            // ends when the non-blocking recv has nothing left or fails.
            for (;;) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n <= 0) break;
                nfq_handle_packet(h, buffer, int(n));
            }
        }
        // Runs after every round, whether poll woke for data or timed out.
        d.ReleaseDue(false);
    }
    // Held packets are released rather than dropped, so passed plus lost equals seen in the
    // closing line.
    d.ReleaseDue(true);
    std::fprintf(stderr, "%s: %llu packets: %llu lost, %llu passed (%llu at once)\n", kName,
                 static_cast<unsigned long long>(d.seen), static_cast<unsigned long long>(d.lost),
                 static_cast<unsigned long long>(d.passed), static_cast<unsigned long long>(d.reordered));
    nfq_destroy_queue(d.queue);
    nfq_close(h);
    return 0;
}
