// A set played through quarvel2-server, on the game's side: the same rollback session as direct
// play, its pads, pings and hashes going through the server on the lobby's own connection. The
// window and the headless runner drive it alike: Pump often, Step once per tick (as NetGame).
//
//   OnlineGame game(lobby);              // a LobbyClient that is signed in
//   game.Join(match_found);               // the MatchFound the lobby view got
//   game.Choose(character);               // this player's own character (0..7)
//   loop: game.Pump(ms);                  // instead of lobby.Pump while the set lasts
//         if (!game.ShouldWait()) game.Step(pad);   // once per tick, at the game's pace
//   game.over(): the set has ended (result(), end_message()); back to the lobby view
//
// Pump takes the set's own messages out of lobby.inbox() and leaves everything else there for the
// lobby view (SetStart and SetEnd of the set are read and left there too).
//
// The set's road: SetStart (both have chosen), SetState (the start state, the side, a token), the
// line measured with pings that go to the other player and back (the median of several), SetReady,
// SetGo: the session begins, with the input delay chosen from the whole way's round trip. Pads go
// unreliable, each message repeating what the server has not acknowledged; hashes of confirmed
// ticks go to the server's referee. The set ends where the game leaves the match: this side stops
// there by itself and the server's SetFinal says the tick (a side that ran past it goes back to it);
// SetEnd follows with the result. A forfeit or an abandoned set ends it wherever it is.
//
// The opponent's silence is the server's to judge (it forfeits a player the set has waited 10 s
// for); here it is shown: "Waiting for the opponent... (N s)" from the moment the server says it
// has waited a second for the opponent's pads.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lobby/protocol.h"
#include "net/link.h"
#include "net/lobby_client.h"
#include "net/session.h"
#include "world_host.h"

namespace quarvel::net {

class OnlineGame {
public:
    enum class State {
        Idle,       // no set
        Choosing,   // matched: waiting for both characters
        Measuring,  // the start state is in place; the line is being measured, then both get ready
        Running,
        Over,       // SetEnd came (or the connection was lost)
    };

    struct Stats {
        uint32_t stalls = 0;      // times this side had to stop for the other's pads
        uint64_t stalled_ms = 0;
        uint32_t sync_waits = 0;  // ticks let pass to keep in step
        uint32_t waits = 0;       // times the set waited a second or more for the opponent
        uint32_t handshake_rtt_ms = 0;
    };

    explicit OnlineGame(LobbyClient& lobby);
    ~OnlineGame();
    OnlineGame(const OnlineGame&) = delete;
    OnlineGame& operator=(const OnlineGame&) = delete;

    // The set the lobby paired this player into.
    void Join(const lobby::MatchFound& m);
    // This player's character for it (0..7); once.
    void Choose(uint8_t chara);

    // Handles the network for up to timeout_ms (returns early when something arrived).
    void Pump(int timeout_ms);
    // Runs the next tick with the local pad when the session allows and sends what it produced.
    // Stalled: waiting for the other's pads, for the set to begin, or at the set's end. What the
    // tick asks of the machine waits in world().out. `music_ended`: as Session::Advance.
    StepResult Step(uint8_t local_pad, bool music_ended = false);
    // Brings late pads in without running a tick.
    void CatchUp();
    // Once the set is over: runs this side's game on to the server's last tick when it has not got
    // there (the pads are all in by then). True when it stands there.
    bool RunToEnd();
    // Whether this side should let this tick's turn pass to keep in step with the other.
    bool ShouldWait();
    // Says that this side stops after `tick` (a run of so many ticks): the server's referee runs no
    // further; both sides stopping after the same tick abandons the set, one alone has left it.
    void StopAfter(uint32_t tick);
    // Leaves the set: a set that has begun is forfeited.
    void Leave();

    State state() const { return state_; }
    bool running() const { return state_ == State::Running; }
    bool over() const { return state_ == State::Over; }
    uint64_t set() const { return set_; }
    uint8_t side() const { return side_; }
    const std::string& opponent() const { return opponent_; }
    // The game stands at the set's end: its last tick is the server's (SetFinal) or its own game
    // has left the match.
    bool at_end() const;
    // The server has waited a second or more for the opponent's pads (or heard nothing itself).
    bool waiting_for_opponent() const;
    // One line for the player: choosing, measuring, waiting, the round trip and the input delay, the end.
    std::string StatusLine() const;
    // How the set ended, for the player ("You won the set", "The opponent forfeited: you win", ...).
    const std::string& end_message() const { return end_message_; }
    const std::optional<lobby::SetEnd>& result() const { return result_; }
    // The server's last tick and its hash after it, once it said (SetFinal).
    std::optional<std::pair<uint32_t, uint64_t>> server_final() const { return final_; }
    // The server said this side's game differs from its own (SetDiffers): the tick, else 0.
    uint32_t differs_at() const { return differs_at_; }

    World& world() { return *world_; }
    Session& session() { return session_; }
    const std::vector<uint8_t>& start_state() const { return start_; }
    uint32_t rtt_ms() const { return rtt_.median_ms(); }
    uint8_t input_delay() const { return input_delay_; }
    const Stats& stats() const { return stats_; }
    uint64_t dropped() const { return dropped_; }

    // The length of a tick, for the time sync and the input delay; the game's own 50 ms unless a
    // headless run plays faster (both sides should then use the same).
    int tick_ms = 50;
    // Where the session's ticks that are shown are painted (set before it starts; null: the
    // simulation alone).
    Painter* view = nullptr;
    // The game's data folders (for its pictures).
    std::string exe_dir;

private:
    using Clock = std::chrono::steady_clock;
    bool Mine(const lobby::Message& m) const;
    void Handle(const lobby::Message& m);
    void OnState(const lobby::SetState& m);
    void OnRelayPads(const lobby::RelayPads& m);
    void OnEnd(const lobby::SetEnd& m);
    void Begin();
    void PumpMeasuring();
    void PumpRunning();
    void SendPads();
    void SendHashes();
    void Ping();
    void End(const std::string& why);
    int MsSince(Clock::time_point t) const;

    LobbyClient& lobby_;
    State state_ = State::Idle;
    uint64_t set_ = 0;
    uint64_t token_ = 0;
    uint8_t side_ = 0;
    std::string opponent_;
    bool chosen_ = false;
    std::vector<uint8_t> start_;
    WorldPtr world_;
    Session session_;
    RoundTrip rtt_;
    TimeSync sync_;
    uint8_t input_delay_ = 0;
    bool ready_sent_ = false;
    uint32_t stop_after_ = 0;
    int wait_ticks_ = 0;
    uint32_t remote_at_ = 0;
    uint16_t quiet_ms_ = 0;  // the server's word, as of last_heard_
    bool waiting_ = false;
    bool stalled_ = false;
    Clock::time_point stalled_since_{}, last_heard_{}, last_ping_{}, last_pads_{};
    std::optional<std::pair<uint32_t, uint64_t>> final_;
    uint32_t differs_at_ = 0;
    std::optional<lobby::SetEnd> result_;
    std::string end_message_;
    Stats stats_;
    uint64_t dropped_ = 0;
    std::vector<Message> outgoing_;
};

}  // namespace quarvel::net
