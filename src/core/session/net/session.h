// A network VS session on the game's own terms: two games run the same deterministic
// simulation from the same start state, each feeding its own player's pad in at once and the
// other's as it arrives. A missing pad is predicted (the last one known, repeated); when the real
// one differs, the session restores the snapshot taken before that tick and simulates again up to
// now, silently. Beyond kMaxRollback predicted ticks it waits instead. Hashes of confirmed ticks
// are compared with the other side's, so the two games can never drift apart unnoticed.
//
// Pads travel as in link.h: every Inputs message repeats the pads the other side has not yet
// acknowledged and acknowledges the other's, so a lost one is made good by the next.
//
// No sockets here: the net host moves the messages (protocol.h) and calls these entry points;
// the tests run two sessions against each other through a simulated line.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/link.h"
#include "net/protocol.h"
#include "replay/replay.h"
#include "world_fwd.h"

namespace quarvel {
struct SimSnapshot;
}

namespace quarvel::net {

inline constexpr uint32_t kMaxRollback = 8;  // predicted ticks at most; then the session waits
inline constexpr uint32_t kHashEvery = 10;   // a confirmed tick's hash is exchanged every 10 ticks
inline constexpr uint8_t kLockstepDelay = 3;

// The local input delay for a measured round trip: the share of the one-way time beyond one
// tick is covered by delay, the rest by rollback, so rollbacks stay a tick or two deep.
uint8_t ChooseInputDelay(uint32_t rtt_ms, uint32_t tick_ms);

// The state both games start from: the host's game (its rules, records and random generator)
// put into VS Mode. Mouse control is switched off, since the mouse is not sent.
void MakeStartState(const World& host_game, std::vector<uint8_t>& out);
// Sets w (a World of its own, never the player's game) on a start state; a session never writes
// the save file.
bool EnterStartState(World& w, const std::vector<uint8_t>& start, const std::string& exe_dir, std::string& error);

// The music of a session: the ticks simulated again are not heard, yet they may change the piece
// the game plays. The follower keeps what the device was last told and what the simulation now
// wants, and after the silent ticks tells the device only the difference, without restarting a
// piece that was already playing.
class MusicFollower {
public:
    // The music commands of a tick that is heard (they reach the device as they are) or of a
    // silent one (they only change what is wanted).
    void Heard(const HostRequests& r);
    void Silent(const HostRequests& r);
    // Appends to r what brings the device to what is wanted.
    void Reconcile(HostRequests& r);
    // Runs one tick of w. A heard tick is shown through `view` (may be null) and leaves its
    // requests for the host; an unheard one shows and asks nothing, and only its music is followed.
    void RunTick(World& w, const TickInput& in, bool heard, Painter* view);

private:
    static void Follow(const HostRequests& r, uint8_t& track, bool& playing);
    uint8_t want_track_ = 0, device_track_ = 0;  // the piece opened; 0: none
    bool want_playing_ = false, device_playing_ = false;
};

struct SessionOptions {
    uint8_t local_side = 0;  // 0: the host, on the left; 1: the guest, on the right
    uint8_t input_delay = 0;
    bool lockstep = false;  // wait for the other's pad instead of predicting it
};

enum class StepResult { Ran, Stalled, Desync };

struct SessionStats {
    uint32_t rollbacks = 0;
    uint32_t deepest_rollback = 0;
    uint64_t resimulated_ticks = 0;
    uint32_t stalls = 0;  // Advance calls that had to wait for the other's pads
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // w is on the start state (EnterStartState). The ticks that are shown are painted through
    // `view` (null: the simulation alone) and what they ask of the machine (their frames, sounds
    // and music) waits in w.out for the host to carry out after each call. The ticks simulated
    // again are neither painted nor heard, except what brings the music in line; the next tick
    // shown brings the view up to date.
    void Start(World& w, const SessionOptions& o, Painter* view = nullptr);

    // Runs the next tick with the local player's pad (the pad bits pressed since the last tick
    // ran), unless it must wait for the other side; a Stalled call did not use the pad.
    // `music_ended`: the music device reported a stop since the last tick that ran.
    StepResult Advance(uint8_t local_pad, bool music_ended = false);
    // Applies late pads now (a rollback if needed) without running a new tick.
    void CatchUp();
    // The set ended after tick t (the server said so): a session that has run further goes back to
    // the state after t, as far as its snapshots reach (kRing - 1 ticks). False when it cannot.
    bool Rewind(uint32_t t);

    // From the other side. False when the message is outside the window this session accepts
    // (a gap, pads that contradict ones already received, ticks too far ahead); it is dropped.
    bool OnInputs(uint32_t first_tick, const uint8_t* pads, size_t count);
    // The other side holds this side's pads of ticks 1..acked. False for pads never sent.
    bool OnAck(uint32_t acked);
    // An Inputs message (an Inputs message's ack, pads and ticks of it, then applied in that
    // order): false when any part is refused, and then nothing of it is used.
    bool OnInputsMessage(const Message& m);
    void OnHash(uint32_t tick, uint64_t hash);

    // To the other side, as often as the line allows (every tick, and while waiting): the pads it
    // has not acknowledged and the acknowledgement of its pads, with the given token.
    void MakeInputs(uint64_t token, Message& out) const;
    // To the other side once each (reliably): the hashes of confirmed ticks not sent yet.
    void TakeHashes(uint64_t token, std::vector<Message>& out);

    uint32_t tick() const { return current_; }
    // Ticks run with both pads known (and simulated again where a prediction was wrong).
    uint32_t confirmed() const;
    // The other side's pads known here (ticks 1..remote_known()).
    uint32_t remote_known() const { return inbox_.known(); }
    // This side's pads the other side has acknowledged, and those not yet.
    uint32_t local_acked() const { return outbox_.acked(); }
    uint32_t local_unacked() const { return outbox_.pushed() - outbox_.acked(); }
    bool desynced() const { return desync_; }
    const std::string& desync_message() const { return desync_message_; }
    const SessionStats& stats() const { return stats_; }
    const SessionOptions& options() const { return opt_; }
    World& world() { return *w_; }

    // The confirmed part of the session as a replay (for diagnosis after a desync, or to keep).
    replay::Replay MakeReplay(const std::vector<uint8_t>& start) const;

private:
    void RunTick(uint32_t t, bool heard, bool music_ended = false);
    void Resimulate(uint32_t from);
    void FinalizeHashes();
    void CompareHash(uint32_t tick, uint64_t mine, uint64_t theirs);
    uint8_t RemotePadFor(uint32_t t) const;

    World* w_ = nullptr;
    Painter* view_ = nullptr;
    SessionOptions opt_;
    MusicFollower music_;

    uint32_t current_ = 0;
    std::vector<uint8_t> local_;      // local_[t - 1]: the local pad of tick t
    PadOutbox outbox_;                // the local pads the other side has not acknowledged
    PadInbox inbox_;                  // the other's confirmed pads
    std::vector<uint8_t> used_;       // used_[t - 1]: the other's pad tick t was run with
    uint32_t first_wrong_ = UINT32_MAX;  // the first tick run with a wrong prediction

    static constexpr size_t kRing = 16;
    // ring_[t % kRing]: the state before tick t. Held apart, so that the users of a session are not
    // rebuilt with every aggregate of the state.
    std::unique_ptr<std::array<SimSnapshot, kRing>> ring_;
    struct TickHash {
        uint32_t tick = 0;
        uint64_t hash = 0;
    };
    std::array<TickHash, 8> fresh_{};  // hashes of ticks t % kHashEvery == 0 as last simulated
    std::deque<TickHash> final_;       // confirmed hashes, the newest kept
    std::deque<TickHash> theirs_;      // the other's hashes not compared yet
    std::vector<uint64_t> checkpoints_;  // confirmed hashes every replay::kCheckpointEvery ticks
    uint32_t next_hash_ = kHashEvery;
    std::vector<TickHash> hashes_to_send_;

    bool desync_ = false;
    std::string desync_message_;
    SessionStats stats_;
};

}  // namespace quarvel::net
