#include "play.h"

#include <algorithm>
#include <cstdio>

#include "identity.h"
#include "net/online.h"
#include "net/session.h"
#include "world_host.h"

namespace quarvel::server {

using namespace lobby;

namespace {

constexpr uint32_t kNoCap = UINT32_MAX;
// How far past the other player's pads an honest player's can reach: it runs at most the rollback
// window past the pads it holds, and its pads go at most its input delay further; twice that,
// as the players' own sessions allow.
constexpr uint32_t kAhead = 2 * (net::kMaxRollback + net::kMaxInputDelay);
constexpr size_t kHashesKept = 64;  // the referee's newest hashes (640 ticks), and each player's pending

std::string Hex(uint64_t v) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace

SetPlay::SetPlay(uint64_t set, std::array<ConnId, 2> conns, std::array<std::string, 2> names, Link& link, Log log,
                 const PlayLimits& limits)
    : set_(set), link_(link), log_(std::move(log)), limits_(limits) {
    for (size_t i = 0; i < 2; ++i) {
        player_[i].conn = conns[i];
        player_[i].name = std::move(names[i]);
    }
}

bool SetPlay::Start(uint64_t seed, std::array<uint8_t, 2> chara, uint8_t stage, const std::string& game_dir, Millis now,
                    std::string& error) {
    chara_ = chara;
    stage_ = uint8_t(stage & 7);
    net::MakeSetStart(seed, chara_, stage_, start_);
    if (!referee_.Start(start_, game_dir, error)) return false;
    created_ = now;
    for (size_t i = 0; i < 2; ++i) {
        Player& p = player_[i];
        p.token = RandomNumber();
        link_.Playing(p.conn, true);
        link_.Send(p.conn, Encode(SetState{set_, p.token, uint8_t(i), start_}));
    }
    return true;
}

bool SetPlay::TakeMessage(Player& p, Millis now) {
    if (p.tokens < 0) p.tokens = limits_.message_burst;
    else
        p.tokens = std::min(limits_.message_burst,
                            p.tokens + double(std::max<Millis>(0, now - p.bucket_at)) * limits_.messages_per_second / 1000);
    p.bucket_at = now;
    if (p.tokens < 1) return false;
    p.tokens -= 1;
    return true;
}

void SetPlay::Received(size_t side, const Message& m, Millis now) {
    Player& p = player_[side];
    Player& o = player_[1 - side];
    if (over() || !p.present || !TakeMessage(p, now)) {
        ++dropped_;
        return;
    }
    if (const auto* ready = std::get_if<SetReady>(&m)) {
        if (ready->token != p.token || going_) return void(++dropped_);
        p.ready = true;
        if (o.ready) {
            going_ = true;
            for (const Player& q : player_) link_.Send(q.conn, Encode(SetGo{q.token}));
        }
    } else if (const auto* pads = std::get_if<Pads>(&m)) {
        OnPads(side, *pads, now);
    } else if (const auto* hash = std::get_if<SetHash>(&m)) {
        OnHash(side, *hash);
    } else if (const auto* ping = std::get_if<SetPing>(&m)) {
        // Passed on: each player measures the whole way to the other.
        if (ping->token != p.token || !o.present) return void(++dropped_);
        link_.SendUnreliable(o.conn, Encode(SetPing{o.token, ping->tick, ping->clock}));
    } else if (const auto* pong = std::get_if<SetPong>(&m)) {
        if (pong->token != p.token || !o.present) return void(++dropped_);
        link_.SendUnreliable(o.conn, Encode(SetPong{o.token, pong->tick, pong->clock}));
    } else if (const auto* stop = std::get_if<SetStop>(&m)) {
        if (stop->token != p.token || p.stop != 0) return void(++dropped_);
        // Said in advance; a tick the referee has passed already is as good as now.
        p.stop = std::max(stop->tick, referee_.tick());
    } else {
        ++dropped_;
    }
}

void SetPlay::OnPads(size_t side, const Pads& m, Millis now) {
    Player& p = player_[side];
    Player& o = player_[1 - side];
    if (m.token != p.token || !going_ || m.ack > p.out.pushed()) return void(++dropped_);
    const uint32_t before = p.in.known();
    if (!p.in.Accept(m.first, m.pads.data(), m.pads.size(), uint64_t(o.in.known()) + kAhead)) return void(++dropped_);
    p.out.OnAck(m.ack);
    // How far it has run, passed on for the other's time sync: never further than an honest player is.
    if (uint64_t(m.at) <= uint64_t(o.in.known()) + net::kMaxRollback + net::kMaxInputDelay) {
        p.at = std::max(p.at, m.at);
        p.lead = m.lead;
    }
    if (p.in.known() == before) return;
    p.last_new_pad = now;
    for (uint32_t t = before + 1; t <= p.in.known(); ++t) o.out.Push(p.in.At(t));
    // At once: this is the relay's part of a pad's trip.
    if (SendLine(1 - side, now)) link_.Relayed(p.in.known() - before);
}

void SetPlay::OnHash(size_t side, const SetHash& m) {
    Player& p = player_[side];
    // A player hashes only ticks it has confirmed, so never far past its own pads.
    if (m.token != p.token || p.differs || m.tick > p.in.known() + 1000) return void(++dropped_);
    if (p.hashes.size() >= kHashesKept) p.hashes.pop_front();
    p.hashes.push_back({m.tick, m.hash});
    CompareHashes(side);
}

void SetPlay::CompareHashes(size_t side) {
    Player& p = player_[side];
    // A player's hashes come in tick order; those the referee has not run yet wait for it.
    while (!p.hashes.empty() && !p.differs && p.hashes.front().tick <= referee_.tick()) {
        const Player::Hash h = p.hashes.front();
        p.hashes.pop_front();
        const auto it = referee_hashes_.find(h.tick);
        if (it == referee_hashes_.end() || it->second == h.hash) continue;  // too old to compare, or the same
        p.differs = true;
        log_("set " + std::to_string(set_) + ": the game of " + p.name + " differs from the referee's at tick " +
             std::to_string(h.tick) + " (" + p.name + " " + Hex(h.hash) + ", the referee " + Hex(it->second) +
             "); the set counts as the referee plays it");
        if (p.present) link_.Send(p.conn, Encode(SetDiffers{set_, h.tick, h.hash, it->second}));
    }
}

uint16_t SetPlay::QuietFor(size_t side, Millis now) const {
    const Millis since = player_[side].awaited_since;
    return since < 0 ? 0 : uint16_t(std::clamp<Millis>(now - since, 0, 60000));
}

bool SetPlay::SendLine(size_t side, Millis now, bool reliable) {
    Player& p = player_[side];
    const Player& o = player_[1 - side];
    if (!p.present) return false;
    net::Message fill;
    p.out.Fill(fill);
    RelayPads r{p.token, p.in.known(), o.at, o.lead, QuietFor(1 - side, now), fill.tick, std::move(fill.pads)};
    if (reliable) link_.Send(p.conn, Encode(r));
    else link_.SendUnreliable(p.conn, Encode(r));
    p.last_sent = now;
    return true;
}

uint32_t SetPlay::Confirmed() const { return std::min(player_[0].in.known(), player_[1].in.known()); }

uint32_t SetPlay::Cap() const {
    uint32_t cap = kNoCap;
    for (const Player& p : player_)
        if (p.stop != 0) cap = std::min(cap, p.stop);
    return cap;
}

void SetPlay::RunReferee(Millis now) {
    const uint32_t target = std::min(Confirmed(), Cap());
    while (referee_.tick() < target) {
        const uint32_t t = referee_.tick() + 1;
        referee_.Tick(player_[0].in.At(t), player_[1].in.At(t));
        confirmed_at_.emplace_back(t, now);
        if (t % net::kHashEvery == 0) {
            const uint64_t h = referee_.Hash();
            referee_hashes_[t] = h;
            if (referee_hashes_.size() > kHashesKept) referee_hashes_.erase(referee_hashes_.begin());
            if (t % replay::kCheckpointEvery == 0) checkpoints_.push_back(h);
        }
        const net::Verdict v = referee_.verdict();
        if (v == net::Verdict::LeftWon) return Finish(SetResult::LeftWon, SetReason::Played, "decided by play");
        if (v == net::Verdict::RightWon) return Finish(SetResult::RightWon, SetReason::Played, "decided by play");
        if (v == net::Verdict::NoWinner) return Finish(SetResult::Draw, SetReason::Played, "drawn");
    }
    for (size_t i = 0; i < 2; ++i) CompareHashes(i);
}

void SetPlay::CheckTime(Millis now) {
    const uint32_t confirmed = Confirmed();
    const uint32_t cap = Cap();
    if (cap != kNoCap && referee_.tick() >= cap) {
        // A player stops here. Both after the same tick: abandoned. One alone has left the set once the
        // other has played past it, or said it stops later, or has not said so in good time.
        const bool stop0 = player_[0].stop == cap, stop1 = player_[1].stop == cap;
        const std::string at = "stopped after tick " + std::to_string(cap);
        if (stop0 && stop1) return Finish(SetResult::Abandoned, SetReason::Stopped, "both players " + at);
        const size_t leaver = stop0 ? 0 : 1;
        const Player& other = player_[1 - leaver];
        if (other.stop != 0 || other.in.known() > cap + net::kMaxInputDelay || !other.present) {
            if (!other.present) return Finish(SetResult::Abandoned, SetReason::Left, "both players left");
            return Forfeit(leaver, at);
        }
        Player& waiting = player_[1 - leaver];
        if (waiting.awaited_since < 0) waiting.awaited_since = now;
        if (now - waiting.awaited_since >= limits_.silence_forfeit) return Forfeit(leaver, at);
        return;
    }
    // The referee waits for the pads of whoever is behind; a player that keeps it waiting too long
    // has gone (silent, stopped or cut off). One whose pads keep coming is not silent, even when
    // they always come just after the other's (never ahead of them).
    std::array<bool, 2> late{};
    for (size_t i = 0; i < 2; ++i) {
        Player& p = player_[i];
        const bool awaited = p.in.known() <= confirmed;
        if (!awaited) p.awaited_since = -1;
        else if (p.awaited_since < 0) p.awaited_since = now;
        late[i] = awaited && now - std::max(p.awaited_since, p.last_new_pad) >= limits_.silence_forfeit;
    }
    const std::string silent = "no pads for " + std::to_string(limits_.silence_forfeit / 1000) + " s";
    if (late[0] && late[1]) return Finish(SetResult::Abandoned, SetReason::Left, "neither player sent pads: " + silent);
    if (late[0] || late[1]) return Forfeit(late[0] ? 0 : 1, silent);
}

void SetPlay::Tick(Millis now) {
    if (over()) return;
    if (!going_) {
        if (now - created_ < limits_.ready_within) return;
        if (!player_[0].ready && !player_[1].ready)
            return Finish(SetResult::Abandoned, SetReason::Left, "neither player was ready in time");
        return Forfeit(player_[0].ready ? 1 : 0, "not ready in time");
    }
    RunReferee(now);
    if (over()) return;
    CheckTime(now);
    if (over()) return;
    for (size_t i = 0; i < 2; ++i)
        if (now - player_[i].last_sent >= limits_.resend_every) SendLine(i, now);
    if (now - last_stream_ >= limits_.watch_every) {
        last_stream_ = now;
        while (!confirmed_at_.empty() && confirmed_at_.front().second <= now - limits_.watch_delay) {
            stream_through_ = confirmed_at_.front().first;
            confirmed_at_.pop_front();
        }
        StreamToWatchers(stream_through_);
    }
}

void SetPlay::Leave(size_t side, Millis now) {
    Player& p = player_[side];
    if (over() || !p.present) return;
    p.present = false;
    link_.Playing(p.conn, false);
    // Done: it said where it stops and every pad of it is in; what that means is decided there.
    if (going_ && p.stop != 0 && p.in.known() >= p.stop) return CheckTime(now);
    Forfeit(side, "left the set");
}

void SetPlay::Forfeit(size_t loser, const std::string& why) {
    Finish(loser == 0 ? SetResult::RightWon : SetResult::LeftWon, SetReason::Forfeit,
           player_[loser].name + " forfeits: " + why);
}

void SetPlay::Finish(SetResult result, SetReason reason, std::string why) {
    if (end_) return;
    end_ = End{result, reason, std::move(why)};
    for (const Player& p : player_)
        if (p.present) link_.Playing(p.conn, false);
}

bool SetPlay::AddWatcher(ConnId conn) {
    if (std::any_of(watchers_.begin(), watchers_.end(), [&](const Watcher& w) { return w.conn == conn; })) return true;
    if (watchers_.size() >= limits_.max_watchers) return false;
    link_.Send(conn, Encode(WatchStart{set_, {player_[0].name, player_[1].name}, start_}));
    watchers_.push_back({conn, 0});
    StreamToWatchers(stream_through_);  // a watcher who comes late gets the set so far at once
    return true;
}

void SetPlay::RemoveWatcher(ConnId conn) {
    std::erase_if(watchers_, [&](const Watcher& w) { return w.conn == conn; });
}

void SetPlay::StreamToWatchers(uint32_t through) {
    through = std::min(through, referee_.tick());
    for (Watcher& w : watchers_) {
        while (w.sent < through) {
            WatchPads m{set_, w.sent + 1, {}};
            const uint32_t n = std::min<uint32_t>(uint32_t(kMaxWatchTicks), through - w.sent);
            m.pads.resize(n);
            for (uint32_t i = 0; i < n; ++i) m.pads[i] = {player_[0].in.At(w.sent + 1 + i), player_[1].in.At(w.sent + 1 + i)};
            link_.Send(w.conn, Encode(m));
            w.sent += n;
        }
    }
}

void SetPlay::SendFinal() {
    const uint32_t last = referee_.tick();
    // The other's pads a player may not have yet, reliably now that no later message repeats them:
    // its game can then run up to the last tick and stop there.
    for (size_t i = 0; i < 2; ++i) {
        const Player& p = player_[i];
        const Player& o = player_[1 - i];
        if (!p.present) continue;
        for (uint32_t first = p.out.acked() + 1; first <= last;) {
            const uint32_t n = std::min<uint32_t>(uint32_t(kMaxPadsPerMessage), last - first + 1);
            RelayPads r{p.token, p.in.known(), o.at, o.lead, 0, first, {}};
            for (uint32_t t = first; t < first + n; ++t) r.pads.push_back(o.in.At(t));
            link_.Send(p.conn, Encode(r));
            first += n;
        }
    }
    StreamToWatchers(last);
    const SetFinal final{set_, last, referee_.Hash()};
    for (const Player& p : player_)
        if (p.present) link_.Send(p.conn, Encode(final));
    for (const Watcher& w : watchers_) link_.Send(w.conn, Encode(final));
}

replay::Replay SetPlay::MakeReplay(int64_t date) const {
    replay::Replay r;
    const uint32_t n = referee_.tick();
    r.start = start_;
    r.ticks.resize(n);
    for (uint32_t t = 1; t <= n; ++t) r.ticks[t - 1].pad = {player_[0].in.At(t), player_[1].in.At(t)};
    r.checkpoints = checkpoints_;
    replay::Header& h = r.header;
    h.game_version = replay::GameVersion();
    h.rules_version = kRulesVersion;  // the referee's rules: the ones its game ran by
    h.date = date;
    h.mode = ModeVs;
    h.chara = chara_;
    h.kind = {KindHuman, KindHuman};
    h.stage = stage_;
    h.rules = replay::ReadPanel(PanelOf(referee_.world()));
    const net::Verdict v = referee_.verdict();
    h.winner = v == net::Verdict::LeftWon    ? replay::WinnerLeft
               : v == net::Verdict::RightWon ? replay::WinnerRight
                                             : replay::WinnerNone;
    h.length = n;
    h.final_hash = referee_.Hash();
    return r;
}

}  // namespace quarvel::server
