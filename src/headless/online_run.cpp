// quarvel2 --headless --online HOST:PORT --name NAME (--quick-match | --challenge NAME | --accept |
// --watch NAME): a player of quarvel2-server with no window, its keys from an events script, or a
// watcher of another player's set. Signs in (registering the name the first time and keeping the
// secret the server gives), finds its set, and plays it at the game's pace (or --pace MS) until the
// set ends or --frames ticks have run: two players given the same --frames stop after the same
// tick, and the server abandons the set. The state at the end can be dumped and compared with the
// other player's, the watcher's, and the server's replay of the set.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "headless/headless.h"
#include "headless/secrets.h"
#include "net/lobby_client.h"
#include "net/online_game.h"
#include "net/online_watch.h"
#include "replay/replay.h"
#include "replay/world_hash.h"
#include "world_host.h"

namespace quarvel::headless {

namespace {

using Clock = std::chrono::steady_clock;
using namespace lobby;

constexpr int kConnectMs = 10000;
constexpr int kFindMs = 120000;  // for an opponent, a challenge or a set to watch
constexpr int kEndMs = 60000;    // for the server's word once this side has played its part

int Fail(const std::string& why) {
    std::cerr << "quarvel2: " << why << "\n";
    return 1;
}

int MsUntil(Clock::time_point t) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count());
}

std::string Hex(uint64_t v) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

const char* ErrorText(ErrorCode code) {
    switch (code) {
        case ErrorCode::BadName: return "that name is not allowed";
        case ErrorCode::NameTaken: return "that name is taken on this server";
        case ErrorCode::WrongSecret: return "the server does not know the kept secret for that name";
        case ErrorCode::TooManyNames: return "too many new names from this address lately; try later";
        case ErrorCode::NoSuchPlayer: return "no such player in the lobby";
        case ErrorCode::Busy: return "busy";
        case ErrorCode::SelfChallenge: return "a player cannot challenge itself";
        case ErrorCode::NoSuchSet: return "no such set";
        case ErrorCode::TooFast: return "too many requests";
        case ErrorCode::ServerTrouble: return "the server's storage failed; try later";
        default: return "the server refused the request";
    }
}

const char* GoodbyeText(GoodbyeReason why) {
    switch (why) {
        case GoodbyeReason::ServerClosing: return "the server is closing";
        case GoodbyeReason::SignedInElsewhere: return "the name signed in elsewhere";
        case GoodbyeReason::TooFast: return "too many requests";
        case GoodbyeReason::TooSlow: return "too slow";
        case GoodbyeReason::Misbehaved: return "a message the server did not accept";
    }
    return "closed";
}

// The lobby as far as this run needs it: connected, greeted and signed in, its messages read in
// turn (set messages are the set's own and stay for it).
class Connection {
public:
    Connection(const OnlineRun& o, const std::string& exe_dir) : o_(o), exe_dir_(exe_dir) {}

    // Connects, says hello and signs in (or registers, keeping the secret). "" or why not.
    std::string Enter() {
        std::string error;
        if (!lobby.Connect(o_.host, o_.port, error)) return error;
        const auto until = Clock::now() + std::chrono::milliseconds(kConnectMs);
        while (lobby.state() != net::LobbyClient::State::Connected) {
            lobby.Pump(20);
            if (lobby.state() == net::LobbyClient::State::Closed || Clock::now() > until)
                return "cannot reach the server at " + Server();
        }
        lobby.Send(net::LobbyClient::MakeHello());
        Message m;
        if (!Next(m, kConnectMs)) return "the server at " + Server() + " did not answer";
        if (const auto* r = std::get_if<Refuse>(&m))
            return "the server runs Quarvel2 " + r->game_version + " (online protocol " + std::to_string(r->protocol) +
                   "); this is Quarvel2 " + replay::GameVersion() + " (online protocol " +
                   std::to_string(kProtocolVersion) + ")";
        if (!std::holds_alternative<Welcome>(m)) return "the server's answer to the hello was not a welcome";
        const SecretsFile secrets(SecretsPath(o_.save_dir));
        Secret secret{};
        const bool known = secrets.Find(Server(), o_.name, secret);
        if (known)
            lobby.Send(lobby::SignIn{o_.name, secret});
        else
            lobby.Send(Register{o_.name});
        Wipe(secret);
        while (true) {
            if (!Next(m, kConnectMs)) return "the server did not answer the sign-in";
            if (auto* id = std::get_if<Identity>(&m)) {
                if (id->is_new && !secrets.Keep(Server(), id->name, id->secret, error)) {
                    Wipe(id->secret);
                    return "registered " + id->name + " but cannot keep its secret, so the name is lost: " + error;
                }
                Wipe(id->secret);
                std::cerr << "quarvel2: " << (id->is_new ? "registered" : "signed in as") << " " << id->name << " on "
                          << Server() << " (rating " << id->rating.rating << (id->rating.provisional ? "?" : "") << ", "
                          << id->sets << " sets)\n";
                return "";
            }
            if (const auto* e = std::get_if<Error>(&m)) return o_.name + ": " + ErrorText(e->code);
        }
    }

    // The next message for this run (not the set's), waiting up to ms; false at the deadline or when
    // the connection is gone (error() says why).
    bool Next(Message& out, int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            auto& box = lobby.inbox();
            for (auto it = box.begin(); it != box.end(); ++it) {
                if (OfSet(KindOf(*it)) || std::holds_alternative<WatchStart>(*it) ||
                    std::holds_alternative<WatchPads>(*it))
                    continue;
                out = std::move(*it);
                box.erase(it);
                if (const auto* g = std::get_if<Goodbye>(&out)) gone_ = GoodbyeText(g->reason);
                return true;
            }
            if (lobby.state() == net::LobbyClient::State::Closed) {
                if (gone_.empty()) gone_ = "the connection to the server was lost";
                return false;
            }
            const int left = MsUntil(until);
            if (left <= 0) return false;
            lobby.Pump(std::min(left, 20));
        }
    }

    std::string Server() const { return o_.host + ":" + std::to_string(o_.port); }
    const std::string& gone() const { return gone_; }
    static void Wipe(Secret& s) {
        volatile uint8_t* p = s.data();
        for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    }

    net::LobbyClient lobby;

private:
    const OnlineRun& o_;
    std::string exe_dir_;
    std::string gone_;
};

// Quick match, a challenge made or accepted: the MatchFound, or "" in why_not.
std::optional<MatchFound> FindOpponent(Connection& s, const OnlineRun& o, std::string& why_not) {
    const auto until = Clock::now() + std::chrono::milliseconds(kFindMs);
    auto challenge = [&] { s.lobby.Send(Challenge{o.who}); };
    if (o.how == OnlineRun::How::QuickMatch) s.lobby.Send(QuickMatchJoin{});
    if (o.how == OnlineRun::How::Challenge) challenge();
    Clock::time_point retry{};
    bool asked = false;
    while (MsUntil(until) > 0) {
        // The challenged player may not be in the lobby yet: asked again every half second.
        if (o.how == OnlineRun::How::Challenge && !asked && retry != Clock::time_point{} && Clock::now() >= retry) {
            retry = {};
            challenge();
        }
        Message m;
        if (!s.Next(m, 20)) {
            if (!s.gone().empty()) return why_not = s.gone(), std::nullopt;
            continue;
        }
        if (auto* f = std::get_if<MatchFound>(&m)) return *f;
        if (const auto* c = std::get_if<ChallengeOffer>(&m); c && o.how == OnlineRun::How::Accept)
            s.lobby.Send(ChallengeAnswer{c->id, true});
        if (std::holds_alternative<ChallengeSent>(m)) asked = true;
        if (const auto* c = std::get_if<ChallengeClosed>(&m); c && o.how == OnlineRun::How::Challenge) {
            static const char* const kWhy[] = {
                "", "declined", "cancelled", "expired", "closed: a player left", "closed: a player is busy"};
            return why_not = "the challenge to " + o.who + " was " + kWhy[size_t(c->why) % 6], std::nullopt;
        }
        if (const auto* e = std::get_if<Error>(&m)) {
            if (o.how == OnlineRun::How::Challenge && e->code == ErrorCode::NoSuchPlayer) {
                retry = Clock::now() + std::chrono::milliseconds(500);
                continue;
            }
            if (e->code == ErrorCode::TooFast) continue;
            return why_not = ErrorText(e->code), std::nullopt;
        }
    }
    why_not = o.how == OnlineRun::How::QuickMatch ? "no opponent within two minutes"
              : o.how == OnlineRun::How::Accept   ? "no challenge within two minutes"
                                                  : o.who + " did not answer the challenge within two minutes";
    return std::nullopt;
}

// The figures of a set, as the direct play's line has them.
void PrintStats(net::OnlineGame& g, net::LobbyClient& lobby, double seconds) {
    const net::SessionStats& st = g.session().stats();
    const auto& ns = g.stats();
    char line[512];
    std::snprintf(line, sizeof line,
                  "quarvel2: %u ticks played in %.1f s; round trip %u ms (%u ms at the start), input delay %u; "
                  "%u rollbacks (deepest %u); stalled %llu ms (%u times); %u ticks waited to keep in step; "
                  "waited %u times for the opponent; %llu messages dropped; %.0f bytes sent a second\n",
                  g.session().tick(), seconds, g.rtt_ms(), ns.handshake_rtt_ms, unsigned(g.input_delay()), st.rollbacks,
                  st.deepest_rollback, static_cast<unsigned long long>(ns.stalled_ms), ns.stalls, ns.sync_waits,
                  ns.waits, static_cast<unsigned long long>(g.dropped()),
                  seconds > 0 ? double(lobby.bytes_sent()) / seconds : 0.0);
    std::cerr << line;
}

// Whether this side's game stands where the server's ended, with the same state.
int CompareWithServer(World& w, uint32_t tick, std::optional<std::pair<uint32_t, uint64_t>> final) {
    if (!final) return 0;
    const uint64_t mine = SimHash(w);
    if (tick != final->first)
        return Fail("this game stopped at tick " + std::to_string(tick) + ", the server's at tick " +
                    std::to_string(final->first));
    if (mine != final->second)
        return Fail("this game differs from the server's at tick " + std::to_string(tick) + " (here " + Hex(mine) +
                    ", there " + Hex(final->second) + ")");
    std::cerr << "quarvel2: the server's game and this one agree at tick " << tick << " (hash " << Hex(mine) << ")\n";
    return 0;
}

int Play(Connection& s, const OnlineRun& o, const MatchFound& found, const std::vector<Event>& events,
         const std::string& exe_dir) {
    net::OnlineGame g(s.lobby);
    g.tick_ms = o.pace_ms;
    g.exe_dir = exe_dir;
    g.Join(found);
    g.Choose(o.character);
    g.StopAfter(o.frames);
    std::cerr << "quarvel2: set " << found.set << " against " << found.opponent << " ("
              << (found.side ? "right" : "left") << " side)\n";

    const auto begin_by = Clock::now() + std::chrono::milliseconds(kFindMs);
    while (!g.running() && !g.over()) {
        g.Pump(20);
        if (Clock::now() > begin_by) return Fail("the set did not begin");
    }
    if (g.over()) return Fail(g.end_message());
    std::cerr << "quarvel2: " << g.StatusLine() << "\n";

    // Nothing is shown or heard: what the ticks ask of the machine is carried out into nothing.
    NullWindowHost no_window;
    NullAudioHost no_audio;
    auto carry = [&] { CarryOut(g.world(), no_window, no_audio, nullptr); };
    size_t next_event = 0;
    uint8_t latch = 0;
    auto next = Clock::now();
    bool said_waiting = false;
    auto last_status = Clock::now();
    Clock::time_point first_tick{}, last_tick{};
    Clock::time_point done_at{};
    while (!g.over()) {
        if (g.waiting_for_opponent() != said_waiting) {
            said_waiting = !said_waiting;
            std::cerr << (said_waiting ? "quarvel2: waiting for the opponent...\n"
                                       : "quarvel2: the opponent is back\n");
        }
        if (Clock::now() - last_status >= std::chrono::seconds(30)) {
            last_status = Clock::now();
            std::cerr << "quarvel2: tick " << g.session().tick() << ": " << g.StatusLine() << "\n";
        }
        const bool done = g.session().tick() >= o.frames || g.at_end();
        if (done) {
            // This side's part is played: late pads in, and the server's word awaited.
            if (done_at == Clock::time_point{}) done_at = Clock::now();
            if (MsUntil(done_at + std::chrono::milliseconds(kEndMs)) < 0) return Fail("the server did not end the set");
            g.Pump(10);
            g.CatchUp();
            carry();
            continue;
        }
        const int wait = MsUntil(next);
        if (wait > 0) {
            g.Pump(wait);
            continue;
        }
        g.Pump(0);
        if (g.ShouldWait()) {
            next += std::chrono::milliseconds(o.pace_ms);
            continue;
        }
        const uint32_t n = g.session().tick() + 1;
        latch |= LocalPadsUntil(events, next_event, n);
        const net::StepResult r = g.Step(latch);
        carry();
        if (r == net::StepResult::Ran) {
            latch = 0;
            last_tick = Clock::now();
            if (n == 1) first_tick = last_tick;
            next += std::chrono::milliseconds(o.pace_ms);
            if (MsUntil(next) < -o.pace_ms) next = Clock::now();  // after a stall: no rush to catch up
        } else {
            g.Pump(2);
        }
    }
    g.RunToEnd();
    if (g.session().tick() > 0) carry();
    std::cerr << "quarvel2: " << g.end_message() << "\n";
    PrintStats(g, s.lobby, std::chrono::duration<double>(last_tick - first_tick).count());
    int code = 0;
    if (g.differs_at()) {
        code = Fail("the server's game differs from this one from tick " + std::to_string(g.differs_at()) +
                    " on; the set counted as the server played it");
    } else if (g.result() || g.server_final()) {
        code = CompareWithServer(g.world(), g.session().tick(), g.server_final());
    } else {
        code = 1;  // the connection was lost: said above
    }
    if (o.dump) DumpState(g.world(), std::cout);
    s.lobby.Close(500);
    return code;
}

int Watch(Connection& s, const OnlineRun& o, const std::string& exe_dir) {
    // The set the player plays, from the lobby's list of sets.
    const std::string key = NameKey(o.who);
    uint64_t set = 0;
    const auto until = Clock::now() + std::chrono::milliseconds(kFindMs);
    while (!set) {
        Message m;
        if (!s.Next(m, std::max(1, MsUntil(until))))
            return Fail(s.gone().empty() ? o.who + " played no set within two minutes" : s.gone());
        if (const auto* list = std::get_if<Sets>(&m))
            for (const SetEntry& e : list->sets)
                if (NameKey(e.names[0]) == key || NameKey(e.names[1]) == key) set = e.set;
    }
    net::OnlineWatch w(s.lobby);
    w.exe_dir = exe_dir;
    w.Watch(set);
    std::cerr << "quarvel2: watching set " << set << "\n";
    bool caught_up = false;
    const auto give_up = Clock::now() + std::chrono::milliseconds(kFindMs + kEndMs);
    while (!w.over()) {
        w.Pump(20);
        const uint32_t ran = w.RunAll(o.frames);
        if (ran > 0) RequestsOf(w.world()) = HostRequests{};  // nothing is shown or heard
        if (!caught_up && ran > 0) {
            caught_up = true;
            std::cerr << "quarvel2: caught up with " << w.names()[0] << " vs " << w.names()[1] << " at tick "
                      << w.tick() << "\n";
        }
        if (w.tick() >= o.frames) break;
        for (auto& m : s.lobby.inbox())
            if (const auto* e = std::get_if<Error>(&m))
                return Fail("cannot watch set " + std::to_string(set) + ": " + ErrorText(e->code));
        if (s.lobby.state() == net::LobbyClient::State::Closed) return Fail("the connection to the server was lost");
        if (Clock::now() > give_up) return Fail("the set did not end");
    }
    if (w.state() != net::OnlineWatch::State::Watching) return Fail(w.StatusLine());
    std::cerr << "quarvel2: watched " << w.tick() << " ticks of " << w.names()[0] << " vs " << w.names()[1] << "\n";
    const int code = w.tick() < o.frames ? CompareWithServer(w.world(), w.tick(), w.server_final()) : 0;
    if (o.dump) DumpState(w.world(), std::cout);
    s.lobby.Close(500);
    return code;
}

}  // namespace

int RunOnline(const OnlineRun& o, const std::vector<Event>& events, const std::string& exe_dir) {
    Connection s(o, exe_dir);
    if (const std::string why = s.Enter(); !why.empty()) return Fail(why);
    if (o.how == OnlineRun::How::Watch) return Watch(s, o, exe_dir);
    std::string why_not;
    const auto found = FindOpponent(s, o, why_not);
    if (!found) return Fail(why_not);
    return Play(s, o, *found, events, exe_dir);
}

}  // namespace quarvel::headless
