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
#include <string>
#include <vector>

#include "net/link.h"
#include "net/protocol.h"
#include "platform/host.h"
#include "replay/replay.h"
#include "replay/state.h"
#include "world.h"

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

// The audio of a session: effects and music of the ticks simulated again are not heard; after
// them the music is brought to what the simulation now plays, without restarting a piece that
// was already playing.
class SessionAudio : public AudioHost {
public:
    AudioHost* inner = nullptr;
    bool silent = false;
    void PlayEffect(const std::string& path) override;
    bool MusicOpen(const std::string& path) override;
    void MusicPlay() override;
    void MusicStop() override;
    void MusicClose() override;
    void MusicRewind() override;
    bool TakeMusicEnded() override;
    // After the silent ticks: the device follows the simulation's last music commands.
    void Reconcile();

private:
    std::string want_path_, device_path_;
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
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // The world goes back to its null hosts: it must not call into a session that is gone.
    ~Session();
    // w is on the start state (EnterStartState). Frames go to `window` and sounds to `audio`
    // (null: nowhere); both are kept quiet while ticks are simulated again.
    void Start(World& w, const SessionOptions& o, WindowHost* window, AudioHost* audio);

    // Runs the next tick with the local player's pad (the pad bits pressed since the last tick
    // ran), unless it must wait for the other side; a Stalled call did not use the pad.
    StepResult Advance(uint8_t local_pad);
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
    void Detach();  // the world this session ran goes back to its null hosts
    void RunTick(uint32_t t);
    void Resimulate(uint32_t from);
    void FinalizeHashes();
    void CompareHash(uint32_t tick, uint64_t mine, uint64_t theirs);
    uint8_t RemotePadFor(uint32_t t) const;

    World* w_ = nullptr;
    SessionOptions opt_;
    replay::ReplayWindow window_;
    SessionAudio audio_;
    WindowHost* present_ = nullptr;

    uint32_t current_ = 0;
    std::vector<uint8_t> local_;      // local_[t - 1]: the local pad of tick t
    PadOutbox outbox_;                // the local pads the other side has not acknowledged
    PadInbox inbox_;                  // the other's confirmed pads
    std::vector<uint8_t> used_;       // used_[t - 1]: the other's pad tick t was run with
    uint32_t first_wrong_ = UINT32_MAX;  // the first tick run with a wrong prediction

    static constexpr size_t kRing = 16;
    std::array<SimSnapshot, kRing> ring_;  // ring_[t % kRing]: the state before tick t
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
