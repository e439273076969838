// A network VS game between two machines: ENet moves the session's messages, this class runs the
// handshake, keeps time and watches the peer. The window and the headless runner both drive it:
// Pump often, Step once per tick.
//
// Pads, pings and pongs go unreliable and unsequenced (each pads message repeats what the other
// side has not acknowledged, link.h), so a lost datagram is made good by the next one instead of
// holding everything behind it; the handshake, hashes and goodbye go reliable.
//
// The handshake: the guest says hello; the host answers with a random session token and the state
// both games start from; both then measure the round trip with pings (the median of several, so a
// lost datagram does not count) and choose their input delay from it. The guest says it is ready,
// the host says start, the guest says started: the guest begins half a round trip after the start
// arrives, the host when the started arrives, so both begin at about the same moment and neither
// begins unless both have seen the whole exchange. Every later message must carry the token.
//
// A peer silent for a second is waited for ("waiting for the opponent"), for up to kLeftMs; only
// then has it left. While the host waits for a player, a ConnectionGuard keeps its slots free of
// strangers (guard.h); anything else that arrives (garbage, other peers, stale or out-of-window
// messages) is dropped and counted, never trusted.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/guard.h"
#include "net/link.h"
#include "net/protocol.h"
#include "net/session.h"
#include "world_host.h"

namespace quarvel::net {

inline constexpr int kWaitingMs = 1000;         // a peer this quiet is waited for, visibly
inline constexpr int kLeftMs = 10000;           // a peer this quiet has left
inline constexpr int kJoinTimeoutMs = 20000;    // a guest gives up when the set has not begun by then
inline constexpr int kHandshakeTimeoutMs = 15000;  // the host drops a guest that takes longer
inline constexpr size_t kHandshakeSamples = 7;  // round trips measured before the set begins

// The figures of a set, for the player and for measuring lines.
struct NetStats {
    uint32_t stalls = 0;           // times this side had to stop for the other's pads
    uint64_t stalled_ms = 0;       // time spent stopped so
    uint32_t sync_waits = 0;       // ticks waited to keep in step with the other side
    uint32_t hiccups = 0;          // silences of kWaitingMs or more
    uint32_t longest_silence_ms = 0;
    uint32_t handshake_rtt_ms = 0;  // the median the input delay was chosen from
    uint32_t connect_attempts = 0;  // guest: connections tried before the set began
};

class NetGame {
public:
    enum class State { Idle, Waiting, Connecting, Running, Ended };

    NetGame();
    ~NetGame();  // leaves cleanly (a goodbye the peer sees at once)
    NetGame(const NetGame&) = delete;
    NetGame& operator=(const NetGame&) = delete;

    // Listens on the port (all addresses); the session starts from `game` put into VS Mode.
    bool Host(uint16_t port, const World& game, bool lockstep, const std::string& exe_dir, std::string& error);
    // Connects to a host by name or address.
    bool Join(const std::string& host, uint16_t port, const std::string& exe_dir, std::string& error);

    // Handles the network for up to timeout_ms (returns early when something arrived).
    void Pump(int timeout_ms);
    // Runs the next tick with the local pad when the session allows (see Session::Advance) and
    // sends what the tick produced. What the tick asks of the machine waits in world().out.
    StepResult Step(uint8_t local_pad, bool music_ended = false);
    // Brings late pads in without running a tick (the end of a headless run waits like this).
    void CatchUp();
    // Whether the local side should let this tick's turn pass: it runs ahead of the other side
    // (measured, see TimeSync) and waits for it to catch up.
    bool ShouldWait();
    // Stores the session's record (its confirmed part) in the replay folder, as any replay;
    // returns the path, or "" with error set.
    std::string KeepRecord(std::string& error) const;
    // The same record, for a host that stores it away from its frame tick.
    replay::Replay Record() const;
    // Says goodbye and closes the connection, waiting up to linger_ms for what is still in flight.
    void Leave(ByeReason why = ByeReason::Quit, int linger_ms = 200);

    State state() const { return state_; }
    bool running() const { return state_ == State::Running; }
    bool ended() const { return state_ == State::Ended; }
    // Running, and nothing heard from the other side for kWaitingMs or more.
    bool waiting_for_peer() const;
    int silence_ms() const;
    // Why the session ended: "the opponent left", a refusal by name, a difference of the games.
    const std::string& end_message() const { return end_message_; }
    // For logs, when the opponent left: "silence", "a goodbye" or "the connection dropped".
    const std::string& end_cause() const { return end_cause_; }
    bool peer_finished() const { return peer_finished_; }
    // The games differ: found here, or told so by the other side.
    bool desynced() const { return session_.desynced() || peer_desynced_; }
    // One line for the player: waiting, connected, the round trip and the input delay.
    std::string StatusLine() const;

    uint8_t local_side() const { return local_side_; }
    uint32_t rtt_ms() const { return rtt_.median_ms(); }  // the median of the newest samples
    uint8_t input_delay() const { return input_delay_; }
    bool lockstep() const { return lockstep_; }
    uint16_t port() const { return port_; }
    World& world() { return *world_; }
    Session& session() { return session_; }
    const std::vector<uint8_t>& start_state() const { return start_; }

    // Where the session's ticks that are shown are painted (set before it starts; null: the
    // simulation alone).
    Painter* view = nullptr;
    uint64_t bytes_sent() const { return bytes_sent_; }  // UDP payload bytes, ENet's headers included
    uint64_t dropped() const { return dropped_; }
    const NetStats& stats() const { return stats_; }
    // Host: what the guard turned away (see guard.h); all zero for a guest.
    GuardCounts guard_counts() const;

private:
    struct Enet;
    using Clock = std::chrono::steady_clock;
    bool CanOpen(std::string& error);  // idle, and ENet started
    void Connect();                    // guest: a fresh connection attempt
    void OnConnect(void* peer);
    void OnReceive(void* peer, const uint8_t* data, size_t size);
    void OnHostReceive(void* peer, const Message& m);
    void OnGuestHandshake(const Message& m);
    void OnSessionMessage(const Message& m);
    void OnDisconnect(void* peer);
    void PumpHandshake();
    void PumpRunning();
    void Send(const Message& m);
    void SendTo(void* peer, const Message& m);
    void Refuse(void* peer, RefuseReason why);
    void Ping(void* peer, uint64_t token, RoundTrip& rtt, uint32_t tick);
    void Pong(void* peer, const Message& ping);
    void SendPads();
    void Dismiss(void* peer, bool at_once);  // host: a peer of no further use goes
    void StartSession(uint8_t side);
    void End(const std::string& why);
    void FlushOutgoing();
    int MsSince(Clock::time_point t) const;
    int TickMs() const;

    std::unique_ptr<Enet> enet_;
    State state_ = State::Idle;
    bool is_host_ = false;
    uint16_t port_ = 0;
    std::string exe_dir_;
    std::string end_message_;
    std::string end_cause_;
    bool peer_finished_ = false;
    bool peer_desynced_ = false;
    bool lockstep_ = false;
    uint8_t local_side_ = 0;
    uint8_t input_delay_ = 0;
    uint64_t token_ = 0;
    std::vector<uint8_t> start_;
    WorldPtr world_;
    Session session_;
    RoundTrip rtt_;
    TimeSync sync_;
    int wait_ticks_ = 0;          // ticks still to wait for the other side to catch up
    uint32_t remote_at_ = 0;      // the newest tick the other side said it has run
    bool waiting_ = false;        // running and silent for kWaitingMs or more
    bool stalled_ = false;
    Clock::time_point stalled_since_{};
    Clock::time_point last_heard_{}, last_ping_{}, last_pads_{};
    // Guest: the handshake's progress.
    Clock::time_point join_deadline_{}, attempt_at_{}, connected_at_{};
    bool connected_ = false;      // this attempt's connection is up (hello sent)
    bool welcomed_ = false;       // the start state is in place; measuring the round trip
    bool ready_sent_ = false;
    // Host: the chosen guest was told to start and has not said started yet.
    Clock::time_point start_sent_{};
    Clock::time_point begin_at_{};
    uint64_t bytes_sent_ = 0;
    uint64_t dropped_ = 0;
    NetStats stats_;
    std::vector<Message> outgoing_;
};

}  // namespace quarvel::net
