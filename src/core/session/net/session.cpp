/*
 * A rollback session runs one shared game with the local pad and a predicted remote pad. Start
 * resets everything and must come first. Advance runs one tick, saving the state before it in a
 * ring of snapshots. OnInputs and OnInputsMessage take the other end's pads and note the first
 * tick that ran on a wrong prediction. CatchUp, run at the start of Advance and Rewind, restores
 * that tick's snapshot and runs forward again with the music replayed silently. Every kHashEvery
 * ticks a state hash is recorded; once its tick is confirmed it is finalized, queued for sending
 * and compared with the other end's. MakeReplay writes out the pads only up to a state known to be
 * right.
 */
#include "net/session.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "replay/state.h"
#include "shell/frame.h"
#include "world.h"

namespace quarvel::net {

// The delay covers the one-way time beyond one tick, rounded to the nearest tick. For example, an
// rtt of 100 with a 16 ms tick gives a one-way time of 50 and a delay of (50 - 16 + 8) / 16 = 2.
// An rtt of 30 gives a one-way time of 15, which is within a tick, so the delay is 0.
uint8_t ChooseInputDelay(uint32_t rtt_ms, uint32_t tick_ms) {
    // A tick length of 0 returns 0 instead of dividing by zero.
    if (tick_ms == 0) return 0;
    const uint32_t one_way = rtt_ms / 2;
    if (one_way <= tick_ms) return 0;
    const uint32_t beyond = (one_way - tick_ms + tick_ms / 2) / tick_ms;
    return uint8_t(std::min<uint32_t>(beyond, kMaxInputDelay));
}

void MakeStartState(const World& host_game, std::vector<uint8_t>& out) {
    SimSnapshot snap;
    TakeSnapshot(host_game, snap);
    // Restoring into a fresh World carries over only what the snapshot holds of the host's game.
    auto w = std::make_unique<World>();
    RestoreSnapshot(*w, snap);
    w->shell.SaveDir.clear();
    // The mouse is not sent: each side would steer the other's digger with a cursor it never saw.
    w->panel.CheckBox1 = false;
    w->panel.CheckBox2 = false;
    // Any input held at the host is cleared so it does not leak into the shared start.
    w->input = InputState{};
    MenuVsClick(*w);
    SerializeSim(*w, out);
}

bool EnterStartState(World& w, const std::vector<uint8_t>& start, const std::string& exe_dir, std::string& error) {
    SimSnapshot snap;
    if (!DeserializeSim(start.data(), start.size(), snap, error)) return false;
    // The check mirrors what MakeStartState sets: only a VS game with both mouse boxes off is
    // accepted.
    if (snap.shell.GameMode != ModeVs || snap.panel.CheckBox1 || snap.panel.CheckBox2) {
        error = "the start state is not a VS game without mouse control";
        return false;
    }
    w.shell.ExeDir = exe_dir;
    // ExeDir always ends in '/'. An empty directory becomes "/".
    if (w.shell.ExeDir.empty() || w.shell.ExeDir.back() != '/') w.shell.ExeDir += '/';
    w.shell.SaveDir.clear();
    RestoreSnapshot(w, snap);
    return true;
}

// ---- Music ----

void MusicFollower::Follow(const HostRequests& r, uint8_t& track, bool& playing) {
    // The track and playing flag are replayed through each music command of the tick. Play takes
    // effect only with a track open, and Rewind changes neither.
    for (uint8_t i = 0; i < r.music_count; ++i) {
        switch (r.music[i].kind) {
            case MusicCommand::Open:
                track = r.music[i].track;
                playing = false;
                break;
            case MusicCommand::Play: playing = track != 0; break;
            case MusicCommand::Stop: playing = false; break;
            case MusicCommand::Close:
                track = 0;
                playing = false;
                break;
            case MusicCommand::Rewind: break;
        }
    }
}

void MusicFollower::Heard(const HostRequests& r) {
    Follow(r, want_track_, want_playing_);
    // Heard commands reached the device, so both the wanted and the device state advance. Silent
    // moves only the wanted state, since those commands were dropped.
    Follow(r, device_track_, device_playing_);
}

void MusicFollower::Silent(const HostRequests& r) { Follow(r, want_track_, want_playing_); }

void MusicFollower::RunTick(World& w, const TickInput& in, bool heard, Painter* view) {
    if (heard) {
        ShownBy shown(w, view);
        formtimer(w, in);
        Heard(w.out);
    } else {
        // Shows and asks nothing: what it would have asked is dropped, the music followed.
        ShownBy unseen(w, nullptr);
        // The requests already waiting are kept aside. formtimer writes into an empty set, and
        // that set is discarded after the music is followed, so a resimulated tick carries nothing
        // out a second time.
        const HostRequests before = w.out;
        w.out = HostRequests{};
        formtimer(w, in);
        Silent(w.out);
        w.out = before;
    }
}

void MusicFollower::Reconcile(HostRequests& r) {
    // When the tracks differ, the device track is stopped and closed, then the wanted track is
    // opened. device_playing_ is now false, so the next block issues Play if play is wanted.
    if (want_track_ != device_track_) {
        r.Music(MusicCommand::Stop);
        r.Music(MusicCommand::Close);
        device_track_ = 0;
        device_playing_ = false;
        if (want_track_ != 0) {
            r.Music(MusicCommand::Open, want_track_);
            device_track_ = want_track_;
        }
    }
    // Play or Stop is only sent with a track open.
    if (want_playing_ != device_playing_ && device_track_ != 0) {
        r.Music(want_playing_ ? MusicCommand::Play : MusicCommand::Stop);
        device_playing_ = want_playing_;
    }
}

// ---- Session ----

Session::Session() : ring_(std::make_unique<std::array<SimSnapshot, kRing>>()) {}
Session::~Session() = default;

void Session::Start(World& w, const SessionOptions& o, Painter* view) {
    w_ = &w;
    view_ = view;
    opt_ = o;
    // The delay is capped at kMaxInputDelay, the same bound Decode puts on a Welcome's delay.
    opt_.input_delay = std::min(opt_.input_delay, kMaxInputDelay);
    music_ = MusicFollower{};
    current_ = 0;
    // local_[t - 1] is the pad of tick t. With delay 2, ticks 1 and 2 get pad 0, and the pad given
    // by the first Advance lands at tick 3.
    local_.assign(opt_.input_delay, 0);  // the first ticks, before the first pad takes effect
    outbox_.Reset();
    // The delay zeros are pushed too, so the outbox's tick numbers match local_.
    for (uint8_t pad : local_) outbox_.Push(pad);
    inbox_.Reset();
    used_.clear();
    // UINT32_MAX means no tick ran on a wrong prediction.
    first_wrong_ = UINT32_MAX;
    fresh_ = {};
    final_.clear();
    theirs_.clear();
    checkpoints_.clear();
    next_hash_ = kHashEvery;
    hashes_to_send_.clear();
    desync_ = false;
    desync_message_.clear();
    stats_ = {};
}

// A tick is confirmed once it has run and the remote pad it needs is known.
uint32_t Session::confirmed() const { return std::min<uint32_t>(current_, inbox_.known()); }

uint8_t Session::RemotePadFor(uint32_t t) const {
    const uint32_t known = inbox_.known();
    if (t <= known) return inbox_.At(t);
    return known == 0 ? 0 : inbox_.At(known);  // predicted: the last one known, repeated
}

void Session::RunTick(uint32_t t, bool heard, bool music_ended) {
    World& w = *w_;
    const uint8_t remote = RemotePadFor(t);
    if (used_.size() < t) used_.resize(t);
    // used_ records the remote pad each tick ran with, so OnInputs can find wrong guesses.
    used_[t - 1] = remote;
    // Both pads, no mouse (it is not sent), always running: a session has no pause.
    TickInput in;
    in.pad[opt_.local_side] = local_[t - 1];
    in.pad[1 - opt_.local_side] = remote;
    in.music_ended = music_ended;
    music_.RunTick(w, in, heard, view_);
    // Hashes are kept in a ring indexed by hash number, and a resimulation overwrites an entry
    // with the corrected hash.
    if (t % kHashEvery == 0) fresh_[(t / kHashEvery) % fresh_.size()] = {t, SimHash(w)};
}

void Session::Resimulate(uint32_t from) {
    World& w = *w_;
    ++stats_.rollbacks;
    // For example, with current_ 50 and from 45, six ticks are redone.
    stats_.deepest_rollback = std::max(stats_.deepest_rollback, current_ - from + 1);
    const HostRequests waiting = w.out;
    // Slot from % kRing holds the state taken just before tick `from` ran.
    RestoreSnapshot(w, (*ring_)[from % kRing]);
    w.out = waiting;  // what the host has not carried out yet still stands
    for (uint32_t t = from; t <= current_; ++t) {
        // Slot `from` is still correct, but every later state changes, so its snapshot is taken
        // again before it reruns.
        if (t > from) TakeSnapshot(w, (*ring_)[t % kRing]);
        RunTick(t, false);
        ++stats_.resimulated_ticks;
    }
    // After the silent rerun, only the music commands needed to bring the device to the wanted
    // state are issued.
    music_.Reconcile(w.out);
}

void Session::CatchUp() {
    // When first_wrong_ is above current_, every tick run so far used the right pads.
    if (first_wrong_ <= current_) Resimulate(first_wrong_);
    first_wrong_ = UINT32_MAX;
    // Hashes are finalized only after the correction, so they come from the corrected states.
    FinalizeHashes();
}

bool Session::Rewind(uint32_t t) {
    CatchUp();  // the snapshots must be of the game as the pads now say it went
    // A target of current_ needs nothing, and a tick not yet run cannot be reached.
    if (t >= current_) return t == current_;
    if (current_ - t >= kRing) return false;
    // Slot t + 1 holds the state before tick t + 1, which is the state after tick t. local_ and
    // the inbox keep their later pads.
    RestoreSnapshot(*w_, (*ring_)[(t + 1) % kRing]);  // the state before tick t + 1
    current_ = t;
    used_.resize(t);
    return true;
}

StepResult Session::Advance(uint8_t local_pad, bool music_ended) {
    if (desync_) return StepResult::Desync;
    CatchUp();
    if (desync_) return StepResult::Desync;
    const uint32_t n = current_ + 1;
    const uint32_t known = inbox_.known();
    // In lockstep mode the remote pad of tick n must already be known. Otherwise the game may run
    // at most kMaxRollback ticks past the last known remote pad.
    if (n > kMaxTick || (opt_.lockstep ? n > known : n > known + kMaxRollback)) {
        ++stats_.stalls;
        return StepResult::Stalled;
    }
    // Because local_ was prefilled with the delay, this pad becomes the entry for tick n + input
    // delay.
    local_.push_back(local_pad & kPadMask);  // the pad of tick n + input delay
    outbox_.Push(local_pad);
    // This snapshot of the state before tick n is what Resimulate and Rewind later restore.
    TakeSnapshot(*w_, (*ring_)[n % kRing]);
    RunTick(n, true, music_ended);
    current_ = n;
    FinalizeHashes();
    return desync_ ? StepResult::Desync : StepResult::Ran;
}

bool Session::OnInputs(uint32_t first_tick, const uint8_t* pads, size_t count) {
    // An empty message carries no pads and is accepted unless it names tick 0.
    if (count == 0) return first_tick != 0;
    // The other side runs at most kMaxRollback ticks past the pads it has of ours, and its pads
    // reach at most its input delay further; anything beyond is not from an honest peer.
    const uint64_t horizon = uint64_t(local_.size()) + 2 * (kMaxRollback + kMaxInputDelay);
    const uint32_t known = inbox_.known();
    if (!inbox_.Accept(first_tick, pads, count, horizon)) return false;
    // Only newly received ticks are checked. Those already run are compared with the pad they
    // actually used, and the earliest mismatch is kept.
    for (uint32_t t = known + 1; t <= inbox_.known(); ++t)
        if (t <= current_ && used_[t - 1] != inbox_.At(t)) first_wrong_ = std::min(first_wrong_, t);
    return true;
}

bool Session::OnAck(uint32_t acked) { return outbox_.OnAck(acked); }

bool Session::OnInputsMessage(const Message& m) {
    // The ack is checked before the pads are taken, so a bad ack leaves the inbox untouched and
    // OnAck below cannot fail.
    if (m.kind != Kind::Inputs || m.ack > outbox_.pushed()) return false;
    if (!OnInputs(m.tick, m.pads.data(), m.pads.size())) return false;
    return OnAck(m.ack);
}

void Session::MakeInputs(uint64_t token, Message& out) const {
    out = Message{};
    out.kind = Kind::Inputs;
    out.token = token;
    out.ack = inbox_.known();
    out.at = current_;
    outbox_.Fill(out);
}

void Session::CompareHash(uint32_t tick, uint64_t mine, uint64_t theirs) {
    // Only the first difference is recorded; later ones leave desync_message_ as it is.
    if (mine == theirs || desync_) return;
    desync_ = true;
    char text[160];
    std::snprintf(text, sizeof text, "the two games differ at tick %u (here %016llx, there %016llx)", tick,
                  static_cast<unsigned long long>(mine), static_cast<unsigned long long>(theirs));
    desync_message_ = text;
}

void Session::FinalizeHashes() {
    const uint32_t c = confirmed();
    // Hashes are finalized only up to the confirmed tick, one every kHashEvery ticks.
    while (next_hash_ <= c) {
        const TickHash& f = fresh_[(next_hash_ / kHashEvery) % fresh_.size()];
        if (f.tick != next_hash_) break;  // cannot happen: the ring spans more than the rollback
        final_.push_back(f);
        // The newest 64 final hashes are kept, so a hash from the other end that arrives late can
        // still be compared.
        if (final_.size() > 64) final_.pop_front();
        hashes_to_send_.push_back(f);
        // A checkpoint is taken only at ticks that are multiples of both kHashEvery and
        // kCheckpointEvery.
        if (f.tick % replay::kCheckpointEvery == 0) checkpoints_.push_back(f.hash);
        for (auto it = theirs_.begin(); it != theirs_.end();) {
            if (it->tick == f.tick) {
                CompareHash(f.tick, f.hash, it->hash);
                it = theirs_.erase(it);
            } else if (it->tick < f.tick) {
                it = theirs_.erase(it);  // older than anything still kept here
            } else {
                ++it;
            }
        }
        next_hash_ += kHashEvery;
    }
}

void Session::OnHash(uint32_t tick, uint64_t hash) {
    // Only ticks on the kHashEvery grid within range are considered.
    if (tick == 0 || tick % kHashEvery != 0 || tick > kMaxTick) return;
    for (const TickHash& f : final_)
        if (f.tick == tick) {
            CompareHash(tick, f.hash, hash);
            return;
        }
    // A hash for a tick below next_hash_ that is no longer in final_ cannot be compared.
    if (tick < next_hash_) return;  // too old to compare: dropped
    // At most 64 of the other end's hashes wait, and the oldest is dropped first.
    if (theirs_.size() >= 64) theirs_.pop_front();
    theirs_.push_back({tick, hash});
}

void Session::TakeHashes(uint64_t token, std::vector<Message>& out) {
    for (const TickHash& h : hashes_to_send_) {
        Message m;
        m.kind = Kind::Hash;
        m.token = token;
        m.tick = h.tick;
        m.value = h.hash;
        out.push_back(std::move(m));
    }
    // Each hash is handed out for sending only once.
    hashes_to_send_.clear();
}

replay::Replay Session::MakeReplay(const std::vector<uint8_t>& start) const {
    replay::Replay r;
    // Up to the last tick whose state is known to be right: now when nothing is predicted, else
    // the newest confirmed hash.
    uint32_t end = 0;
    uint64_t final_hash = 0;
    // When nothing is predicted, the live world is the right state to hash.
    if (confirmed() == current_ && w_) {
        end = current_;
        final_hash = SimHash(*w_);
    } else if (!final_.empty()) {
        end = final_.back().tick;
        final_hash = final_.back().hash;
    }
    r.start = start;
    r.ticks.resize(end);
    for (uint32_t t = 1; t <= end; ++t) {
        replay::TickInput& in = r.ticks[t - 1];
        in.pad[opt_.local_side] = local_[t - 1];
        // inbox_.At(t) is valid here because end never passes a tick that was confirmed, and the
        // inbox only grows.
        in.pad[1 - opt_.local_side] = inbox_.At(t);
    }
    // Checkpoint i belongs to tick (i + 1) × kCheckpointEvery, and only those within the replay's
    // length are kept.
    for (size_t i = 0; i < checkpoints_.size() && (i + 1) * replay::kCheckpointEvery <= end; ++i)
        r.checkpoints.push_back(checkpoints_[i]);
    replay::Header& h = r.header;
    h.game_version = replay::GameVersion();
    h.rules_version = kRulesVersion;
    h.date = int64_t(std::time(nullptr));
    h.mode = ModeVs;
    if (w_) {
        // The characters and stage are masked to 0..7, as MakeSetStart does.
        h.chara = {uint8_t(w_->match.Chara[0] & 7), uint8_t(w_->match.Chara[1] & 7)};
        h.kind = w_->shell.PlayerKind;
        h.stage = uint8_t(w_->match.Stage & 7);
        h.rules = replay::ReadPanel(w_->panel);
        const auto& wins = w_->match.WinCount;
        // The side with more matches won. A tie gives no winner.
        h.winner = wins[0] > wins[1] ? replay::WinnerLeft : wins[1] > wins[0] ? replay::WinnerRight : replay::WinnerNone;
    }
    h.length = end;
    h.final_hash = final_hash;
    return r;
}

}  // namespace quarvel::net
