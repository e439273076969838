// quarvel_server_load: many bot players in one process against one quarvel2-server, for the load
// figures (scripts/server-load.sh runs it; it is no test). Each bot is the game's own LobbyClient
// from an address of its own on 127.0.0.0/8 (the server's limits per address stay as they are):
// it registers, quick-matches, chooses a character and plays its set's pad line at the game's pace
// of 20 ticks a second, as an honest game would (pads repeated until acknowledged, never more than
// a few ticks ahead of the other's), pressing random keys; when a set ends it queues again. The bots
// run no game of their own: the server's referee runs every set in full, which is the load measured.
//
// It prints, over the measured window: the sets being played, the server's CPU (from
// /proc/PID/stat) as a share of one core, its memory (VmRSS) above what it held before the bots
// came, per set, how many pads the bots sent in each millisecond (a burst shows there: a stall of
// the generator's, or of the machine's), and a pad's trip from one bot through the server to the
// other (both bots are in this process, so one clock times it), median, 99th percentile and most. The server times its own
// share of that trip: SIGUSR1 to it as the window opens counts afresh, SIGUSR2 as it closes logs
// the figures (scripts/server-load.sh prints that line).
#include <sys/epoll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lobby/protocol.h"
#include "net/lobby_client.h"

namespace {

using namespace quarvel;
using namespace quarvel::lobby;
using Clock = std::chrono::steady_clock;

constexpr int kTickMs = 50;
constexpr uint32_t kAheadAtMost = 7;  // ticks past the other's last pad, as an honest game runs

int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

struct Options {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    int sets = 500;
    int warmup_s = 20;
    int seconds = 60;
    long server_pid = 0;
    int first_address = 0;  // bots use 127.1.x.y from this index on
};

struct Bot {
    enum class Phase { Connecting, Greeting, Registering, Queued, Playing };
    net::LobbyClient client;
    std::string name;
    Phase phase = Phase::Connecting;
    uint64_t set = 0, token = 0;
    uint8_t side = 0;
    bool go = false;
    uint32_t tick = 0;   // this bot's pads run up to
    uint32_t acked = 0;  // of them, the server holds
    uint32_t have = 0;   // the other's pads this bot holds
    std::vector<uint8_t> pads;
    std::vector<int64_t> sent_us;  // when each of this bot's pads first went out
    int64_t next_tick_us = 0;
    uint32_t index = 0;  // in the generator's list
};

struct Figures {
    std::vector<int64_t> trips_us;
    int64_t window_us = 0;                // when the measured window opened
    std::vector<uint32_t> sent_per_ms;  // pad messages the bots sent in each millisecond of it
    uint64_t sets_ended = 0, errors = 0, lost = 0;
    std::map<int, uint64_t> received;  // messages by kind, over the whole run
    bool measuring = false;
};

// utime + stime in clock ticks, and VmRSS in KiB, of a process.
bool ProcessUse(long pid, uint64_t& cpu_ticks, uint64_t& rss_kib) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t paren = text.rfind(')');
    if (paren == std::string::npos) return false;
    std::istringstream fields(text.substr(paren + 2));
    std::string f;
    uint64_t utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    cpu_ticks = utime + stime;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    rss_kib = 0;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) rss_kib = std::stoull(line.substr(6));
    return rss_kib > 0;
}

class Load {
public:
    Load(const Options& o) : o_(o), rng_(std::random_device{}()) {}

    bool Start() {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        const int clients = 2 * o_.sets;
        bots_.reserve(size_t(clients));
        for (int i = 0; i < clients; ++i) {
            auto bot = std::make_unique<Bot>();
            bot->index = uint32_t(i);
            const int a = o_.first_address + i;
            bot->client.local_address = "127.1." + std::to_string(a / 250) + "." + std::to_string(a % 250 + 1);
            bot->name = "load" + std::to_string(a);
            bots_.push_back(std::move(bot));
        }
        return true;
    }

    // Connects the next few bots: a thousand handshakes at once would only time out.
    bool ConnectSome(int most) {
        for (int n = 0; n < most && connected_ < bots_.size(); ++n, ++connected_) {
            Bot& bot = *bots_[connected_];
            std::string error;
            if (!bot.client.Connect(o_.host, o_.port, error)) {
                std::cerr << "quarvel_server_load: bot " << connected_ << ": " << error << "\n";
                return false;
            }
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u32 = uint32_t(connected_);
            epoll_ctl(epoll_, EPOLL_CTL_ADD, bot.client.socket_fd(), &ev);
            bot.client.Pump(0);  // the connect goes out
        }
        return true;
    }

    // Runs until the clock says; returns the sets in play at the end.
    void RunFor(int seconds) {
        const int64_t until = NowUs() + int64_t(seconds) * 1'000'000;
        std::vector<epoll_event> ready(1024);
        int64_t last_service = 0;
        int64_t last_connect = 0;
        while (NowUs() < until) {
            if (connected_ < bots_.size() && NowUs() - last_connect >= 20'000) {
                last_connect = NowUs();
                if (!ConnectSome(10)) return;
            }
            // Asleep until the next bot's tick at most, to the microsecond: the bots stand for
            // machines of their own, each sending on its own clock, so none waits for a pass over
            // the others, whether through its sleep or behind the bots being served. (Ticks held
            // back by a long pass would go out together, and the server's reply to that burst
            // would bring the next: bursts no set of real players makes.)
            //   Nor does it sleep for less than a millisecond (with many bots playing, never): a
            // sleeping generator has every datagram the server sends it wake it, work the kernel
            // charges to the server's sending that the bots' own machines would do.
            int64_t wait_us = std::clamp<int64_t>(due_.empty() ? 2000 : due_.top().at - NowUs(), 0, 2000);
            if (wait_us < 1000) wait_us = 0;
            const timespec wait{0, long(wait_us) * 1000};
            const int n = epoll_pwait2(epoll_, ready.data(), int(ready.size()), &wait, nullptr);
            for (int i = 0; i < n; ++i) {
                Service(*bots_[ready[size_t(i)].data.u32]);
                TickDue();
            }
            TickDue();
            const int64_t now = NowUs();
            // ENet's own timers (resends, pings) for the quiet ones, a few times a second.
            if (now - last_service > 100'000) {
                last_service = now;
                for (size_t i = 0; i < connected_; ++i) {
                    Service(*bots_[i]);
                    if (i % 16 == 15) TickDue();
                }
            }
        }
    }

    int playing() const {
        int n = 0;
        for (const auto& b : bots_) n += b->phase == Bot::Phase::Playing && b->go;
        return n / 2;
    }
    Figures figures;

private:
    void Service(Bot& b) {
        b.client.Pump(0);
        auto& box = b.client.inbox();
        while (!box.empty()) {
            Message m = std::move(box.front());
            box.pop_front();
            Handle(b, m);
        }
        if (b.client.state() == net::LobbyClient::State::Connected && b.phase == Bot::Phase::Connecting) {
            b.phase = Bot::Phase::Greeting;
            b.client.Send(net::LobbyClient::MakeHello());
        }
        if (b.client.state() == net::LobbyClient::State::Closed && b.phase != Bot::Phase::Connecting) {
            ++figures.lost;
            b.phase = Bot::Phase::Connecting;  // counted once; it stays gone
            b.go = false;
        }
    }

    void Handle(Bot& b, const Message& m) {
        ++figures.received[int(KindOf(m))];
        if (std::holds_alternative<Welcome>(m)) {
            b.phase = Bot::Phase::Registering;
            b.client.Send(Register{b.name});
        } else if (std::holds_alternative<Identity>(m)) {
            b.phase = Bot::Phase::Queued;
            b.client.Send(QuickMatchJoin{});
        } else if (const auto* f = std::get_if<MatchFound>(&m)) {
            b.set = f->set;
            b.client.Send(Choose{f->set, uint8_t(rng_() % 8)});
        } else if (const auto* s = std::get_if<SetState>(&m)) {
            if (s->set != b.set) return;
            b.phase = Bot::Phase::Playing;
            b.token = s->token;
            b.side = s->side;
            b.go = false;
            b.tick = b.acked = b.have = 0;
            b.pads.clear();
            b.sent_us.clear();
            by_set_[b.set][b.side] = &b;
            b.client.Send(SetReady{b.token});
        } else if (const auto* g = std::get_if<SetGo>(&m)) {
            if (g->token != b.token) return;
            b.go = true;
            // The generator's sets all begin in the few seconds of the warm-up, in clusters of the
            // matchmaker's turns, and last past the window: started at once, their ticks would fall
            // together for good, where the sets of real players begin whenever their players met.
            // So a set's first tick comes at a moment of its own within a tick's time, the same for
            // both its players (the set's number picks it).
            b.next_tick_us = NowUs() + int64_t((b.set * 0x9E3779B97F4A7C15ull) >> 40) % (kTickMs * 1000);
            due_.push({b.next_tick_us, b.index});
        } else if (const auto* r = std::get_if<RelayPads>(&m)) {
            if (r->token != b.token || !b.go) return;
            b.acked = std::max(b.acked, std::min(r->ack, b.tick));
            const uint32_t last = r->first + uint32_t(r->pads.size()) - 1;
            if (!r->pads.empty() && r->first <= b.have + 1 && last > b.have) {
                const auto it = by_set_.find(b.set);
                const Bot* other = it == by_set_.end() ? nullptr : it->second[1 - b.side];
                const int64_t now = NowUs();
                for (uint32_t t = b.have + 1; t <= last; ++t)
                    if (figures.measuring && other && other->token != 0 && t <= other->sent_us.size())
                        figures.trips_us.push_back(now - other->sent_us[t - 1]);
                b.have = last;
            }
        } else if (const auto* e = std::get_if<SetEnd>(&m)) {
            if (e->set != b.set) return;
            if (b.side == 0) ++figures.sets_ended;
            by_set_.erase(b.set);
            b.phase = Bot::Phase::Queued;
            b.go = false;
            b.token = 0;
            b.client.Send(QuickMatchJoin{});
        } else if (std::holds_alternative<Error>(m)) {
            ++figures.errors;
        }
    }

    // Every bot whose tick has come, in the order they came.
    void TickDue() {
        const int64_t now = NowUs();
        while (!due_.empty() && due_.top().at <= now) {
            const Due d = due_.top();
            due_.pop();
            Bot& b = *bots_[d.bot];
            // A bot whose set ended (or began again) since has another entry, or none.
            if (b.phase == Bot::Phase::Playing && b.go && b.next_tick_us == d.at) Tick(b, now);
        }
    }

    void Tick(Bot& b, int64_t now) {
        b.next_tick_us += kTickMs * 1000;
        if (b.next_tick_us < now - kTickMs * 1000) b.next_tick_us = now;  // late: no rush to catch up
        due_.push({b.next_tick_us, b.index});
        // A game that waits for the other's pads stalls, but its line goes on (its acknowledgements
        // above all: without them the server would go on repeating what this side holds).
        if (b.tick < b.have + kAheadAtMost) {
            ++b.tick;
            // Mostly nothing, now and then a key, as a player's hands go.
            const uint32_t roll = uint32_t(rng_() % 8);
            b.pads.push_back(roll < 5 ? 0 : uint8_t(1u << (rng_() % 5)));
            b.sent_us.push_back(now);
        }
        Pads p;
        p.token = b.token;
        p.ack = b.have;
        p.at = b.tick;
        p.first = b.acked + 1;
        const uint32_t count = std::min<uint32_t>(b.tick - b.acked, uint32_t(kMaxPadsPerMessage));
        p.pads.assign(b.pads.begin() + b.acked, b.pads.begin() + b.acked + count);
        b.client.Send(p);
        b.client.FlushNow();
        if (figures.measuring) {
            auto& per_ms = figures.sent_per_ms;
            const size_t ms = size_t(std::max<int64_t>(0, now - figures.window_us) / 1000);
            if (ms >= per_ms.size()) per_ms.resize(ms + 1);
            ++per_ms[ms];
        }
    }

    const Options& o_;
    std::mt19937 rng_;
    int epoll_ = -1;
    std::vector<std::unique_ptr<Bot>> bots_;
    size_t connected_ = 0;  // bots_[0..connected_) have connected
    std::map<uint64_t, std::array<Bot*, 2>> by_set_;
    struct Due {
        int64_t at;  // the bot's next_tick_us when it was queued
        uint32_t bot;
        bool operator>(const Due& o) const { return at > o.at; }
    };
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> due_;  // the soonest on top
};

bool Number(const char* s, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s, &end, 10);
    return errno == 0 && end != s && *end == 0 && out >= lo && out <= hi;
}

int Usage(const std::string& why) {
    std::cerr << "quarvel_server_load: " << why << "\n"
              << "usage: quarvel_server_load --server HOST:PORT --server-pid PID [--sets N] [--warmup S] "
                 "[--seconds S] [--first-address N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage(arg + " needs a value");
        const char* v = argv[++i];
        long long n = 0;
        if (arg == "--server") {
            const std::string text = v;
            const size_t colon = text.rfind(':');
            if (colon == std::string::npos || !Number(text.c_str() + colon + 1, 1, 65535, n))
                return Usage("--server needs HOST:PORT");
            o.host = text.substr(0, colon);
            o.port = uint16_t(n);
        } else if (arg == "--server-pid" && Number(v, 1, 1 << 30, n)) {
            o.server_pid = long(n);
        } else if (arg == "--sets" && Number(v, 1, 5000, n)) {
            o.sets = int(n);
        } else if (arg == "--warmup" && Number(v, 0, 3600, n)) {
            o.warmup_s = int(n);
        } else if (arg == "--seconds" && Number(v, 1, 3600, n)) {
            o.seconds = int(n);
        } else if (arg == "--first-address" && Number(v, 0, 60000, n)) {
            o.first_address = int(n);
        } else {
            return Usage("bad argument " + arg + " " + v);
        }
    }
    if (o.port == 0 || o.server_pid == 0) return Usage("--server and --server-pid are needed");
    // A socket a bot.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    uint64_t cpu0 = 0, rss_idle = 0;
    if (!ProcessUse(o.server_pid, cpu0, rss_idle)) return Usage("no process " + std::to_string(o.server_pid));

    Load load(o);
    if (!load.Start()) return 1;
    std::cerr << "quarvel_server_load: " << 2 * o.sets << " bots; warming up for " << o.warmup_s << " s\n";
    load.RunFor(o.warmup_s);
    std::cerr << "quarvel_server_load: " << load.playing() << " sets in play; measuring for " << o.seconds << " s\n";
    uint64_t cpu1 = 0, rss1 = 0, cpu2 = 0, rss2 = 0;
    ProcessUse(o.server_pid, cpu1, rss1);
    const int playing_before = load.playing();
    const auto t1 = Clock::now();
    load.figures.measuring = true;
    load.figures.window_us = NowUs();
    const bool timed = kill(pid_t(o.server_pid), SIGUSR1) == 0;
    load.RunFor(o.seconds);
    if (timed) kill(pid_t(o.server_pid), SIGUSR2);
    load.figures.measuring = false;
    ProcessUse(o.server_pid, cpu2, rss2);
    const double wall = std::chrono::duration<double>(Clock::now() - t1).count();
    const int playing_after = load.playing();

    auto& trips = load.figures.trips_us;
    std::sort(trips.begin(), trips.end());
    auto at = [&](double q) { return trips.empty() ? 0.0 : double(trips[size_t(q * double(trips.size() - 1))]) / 1000.0; };
    const double cpu = double(cpu2 - cpu1) / double(sysconf(_SC_CLK_TCK)) / wall;
    const int sets = std::max(1, std::min(playing_before, playing_after));
    std::printf("bots                       %d (%d sets wanted)\n", 2 * o.sets, o.sets);
    std::printf("sets in play               %d at the start, %d at the end of the window; %llu ended in it\n",
                playing_before, playing_after, static_cast<unsigned long long>(load.figures.sets_ended));
    std::printf("server CPU                 %.1f %% of one core (%.1f s measured)\n", 100.0 * cpu, wall);
    std::printf("server memory              %.1f MiB before the bots, %.1f MiB at the end: %.0f KiB a set\n",
                double(rss_idle) / 1024.0, double(rss2) / 1024.0, double(rss2 - std::min(rss2, rss_idle)) / sets);
    // How evenly the bots spread their sending: bursts of it would show in every figure of the
    // server's (a burst waits for itself), so the generator shows it has made none.
    auto& per_ms = load.figures.sent_per_ms;
    std::sort(per_ms.begin(), per_ms.end());
    auto ms_at = [&](double q) { return per_ms.empty() ? 0u : per_ms[size_t(q * double(per_ms.size() - 1))]; };
    std::printf("pads sent a millisecond    median %u, 99th percentile %u, most %u\n", ms_at(0.5), ms_at(0.99), ms_at(1.0));
    std::printf("pad trip, bot to bot       median %.2f ms, 99th percentile %.2f ms, most %.2f ms (%zu pads)\n",
                at(0.5), at(0.99), at(1.0), trips.size());
    std::printf("errors / connections lost  %llu / %llu\n", static_cast<unsigned long long>(load.figures.errors),
                static_cast<unsigned long long>(load.figures.lost));
    std::string kinds;
    for (const auto& [kind, n] : load.figures.received) kinds += " " + std::to_string(kind) + ":" + std::to_string(n);
    std::printf("messages received by kind %s\n", kinds.c_str());
    return 0;
}
