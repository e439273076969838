// quarvel2 --headless --net-host PORT | --net-join HOST:PORT: one side of a network VS game with
// no window, its player's keys from an events script. Both sides run at the game's own pace and
// stop after the same simulated tick, once every pad up to it is known, so their final states can
// be compared.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "headless/headless.h"
#include "net/netgame.h"
#include "world_host.h"

namespace quarvel::headless {

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const std::string& why) {
    std::cerr << "quarvel2: " << why << "\n";
    return 1;
}

int MsUntil(Clock::time_point t) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count());
}

// The set kept for diagnosis when the two games differ.
void KeepForDiagnosis(net::NetGame& g) {
    std::string error;
    const std::string path = g.KeepRecord(error);
    if (!path.empty()) std::cerr << "quarvel2: this side's record of the set: " << path << "\n";
    else std::cerr << "quarvel2: cannot keep the set for diagnosis: " << error << "\n";
}

// What a player would see in the status line: a silent opponent at once, the line now and then.
void Report(net::NetGame& g, bool& said_waiting, Clock::time_point& last_status) {
    if (g.waiting_for_peer() != said_waiting) {
        said_waiting = !said_waiting;
        if (said_waiting) std::cerr << "quarvel2: waiting for the opponent...\n";
        else std::cerr << "quarvel2: the opponent is back\n";
    }
    if (Clock::now() - last_status >= std::chrono::seconds(30)) {
        last_status = Clock::now();
        std::cerr << "quarvel2: tick " << g.session().tick() << ": " << g.StatusLine() << "\n";
    }
}

}  // namespace

bool CheckNetEvents(const std::vector<Event>& events, std::string& error) {
    for (const Event& e : events)
        if (e.action != "key" && e.action != "key-down" && e.action != "key-up") {
            error = "events line " + std::to_string(e.line) + ": '" + e.action +
                    "' cannot be used in a network game: only the player's keys are sent";
            return false;
        }
    return true;
}

int RunNetworkGame(const NetRun& o, const std::vector<Event>& events, const std::string& exe_dir) {
    net::NetGame g;
    std::string error;
    std::unique_ptr<Runner> host_game;
    if (o.host) {
        // The host's own game first: its set-up script (unlocking, the rule panel) runs to its
        // last event, and the session starts from that game.
        host_game = std::make_unique<Runner>(o.seed, exe_dir);
        uint32_t last = 0;
        for (const Event& e : o.setup) last = std::max(last, e.tick);
        if (!host_game->RunUntil(last, o.setup, error)) return Fail(error);
        if (!g.Host(o.port, host_game->world(), o.lockstep, exe_dir, error)) return Fail(error);
        std::cerr << "quarvel2: waiting for a player on UDP port " << o.port << "\n";
    } else if (!g.Join(o.address, o.port, exe_dir, error)) {
        return Fail(error);
    }

    // The host waits for a player; a guest's own attempts end by themselves (net::kJoinTimeoutMs).
    const auto give_up = Clock::now() + std::chrono::seconds(o.host ? 30 : 60);
    while (!g.running()) {
        g.Pump(20);
        if (g.ended()) return Fail(g.end_message());
        if (Clock::now() > give_up)
            return Fail(o.host ? "no player joined within 30 seconds" : "no answer from " + o.address + ":" +
                                                                             std::to_string(o.port));
    }
    std::cerr << "quarvel2: " << g.StatusLine() << "\n";

    World& w = g.world();
    // Nothing is shown or heard: what the ticks ask of the machine is carried out into nothing.
    NullWindowHost no_window;
    NullAudioHost no_audio;
    auto carry = [&] { CarryOut(w, no_window, no_audio, nullptr); };
    size_t next_event = 0;
    uint8_t latch = 0;
    auto next = Clock::now();
    auto last_status = Clock::now();
    bool said_waiting = false;
    Clock::time_point first_tick{}, last_tick{};
    while (g.session().tick() < o.frames) {
        if (g.ended()) break;
        Report(g, said_waiting, last_status);
        const int wait = MsUntil(next);
        if (wait > 0) {
            g.Pump(wait);
            continue;
        }
        g.Pump(0);
        const int interval = std::clamp(ShellOf(w).Timer1Interval, 10, 1000);
        if (g.ShouldWait()) {
            // Ahead of the other side: give it this tick to catch up rather than predict more.
            next += std::chrono::milliseconds(interval);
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
            next += std::chrono::milliseconds(interval);
            if (MsUntil(next) < -interval) next = Clock::now();  // after a stall: no rush to catch up
        } else if (r == net::StepResult::Stalled) {
            g.Pump(2);
        }
    }
    // Every pad up to the last tick, the state simulated again where a guess was wrong, and this
    // side's pads in the other's hands (it may still need them to finish). A silent peer ends the
    // game by itself after net::kLeftMs.
    const auto confirm_by = Clock::now() + std::chrono::seconds(30);
    while (!g.ended() && Clock::now() < confirm_by &&
           (g.session().confirmed() < o.frames || (g.session().local_unacked() > 0 && !g.peer_finished()))) {
        Report(g, said_waiting, last_status);
        g.Pump(10);
        g.CatchUp();
        carry();
    }
    if (g.desynced()) {
        // Found here or told by the other side: each side keeps its own record.
        KeepForDiagnosis(g);
        return Fail(g.end_message());
    }
    if (g.session().confirmed() < o.frames) {
        if (!g.end_cause().empty()) std::cerr << "quarvel2: after " << g.end_cause() << ", at tick " << g.session().tick() << "\n";
        return Fail(g.ended() ? g.end_message() : "the opponent went silent");
    }

    const net::SessionStats& st = g.session().stats();
    const net::NetStats& ns = g.stats();
    const double seconds = std::chrono::duration<double>(last_tick - first_tick).count();
    char line[512];
    std::snprintf(line, sizeof line,
                  "quarvel2: %u ticks played in %.1f s; round trip %u ms (%u ms at the start), input delay %u; "
                  "%u rollbacks (deepest %u); stalled %llu ms (%u times); %u ticks waited to keep in step; "
                  "%u silences (longest %u ms); %llu messages dropped; %.0f bytes sent a second\n",
                  o.frames, seconds, g.rtt_ms(), ns.handshake_rtt_ms, unsigned(g.input_delay()), st.rollbacks,
                  st.deepest_rollback, static_cast<unsigned long long>(ns.stalled_ms), ns.stalls, ns.sync_waits,
                  ns.hiccups, ns.longest_silence_ms, static_cast<unsigned long long>(g.dropped()),
                  seconds > 0 ? double(g.bytes_sent()) / seconds : 0.0);
    std::cerr << line;
    if (ns.connect_attempts > 1) std::cerr << "quarvel2: joined at connection attempt " << ns.connect_attempts << "\n";
    const net::GuardCounts gc = g.guard_counts();
    if (gc.datagrams_dropped + gc.connects_dropped + gc.expired + gc.evicted > 0)
        std::cerr << "quarvel2: turned away: " << gc.datagrams_dropped << " datagrams and " << gc.connects_dropped
                  << " connection requests over their address's share, " << gc.expired
                  << " connections that never said hello, " << gc.evicted << " to make room\n";
    if (!o.record.empty()) {
        const replay::Replay r = g.session().MakeReplay(g.start_state());
        if (!replay::WriteFileAtomically(o.record, replay::Encode(r), error)) return Fail(error);
    }
    g.Leave(net::ByeReason::Finished, 3000);
    if (o.dump) DumpState(w, std::cout);
    return 0;
}

}  // namespace quarvel::headless
