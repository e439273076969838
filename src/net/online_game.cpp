/*
 * Plays one matched set through the lobby server, which relays pads, pings and hashes between the
 * two players. Join resets the set; Choose sends the character; a SetState builds the world and
 * starts Measuring, where pings gather round trips until SetReady goes out. A SetGo begins the
 * Session and switches to Running. From then on, Pump pulls this set's messages out of the lobby
 * inbox and keeps pads, pings and time sync going, while Step advances ticks and sends pads and
 * hashes. Both Pump and Step end by flushing the lobby, so what they queue leaves in the same
 * call.
 */
#include "net/online_game.h"

#include <algorithm>
#include <cmath>

#include "net/online.h"
#include "net/protocol.h"
#include "world_host.h"

namespace quarvel::net {

namespace {

// Pings go this often while measuring, so the kMeasureSamples round trips take about seven pings'
// worth of time.
constexpr int kMeasurePingMs = 50;
constexpr int kPlayPingMs = 250;   // enough for the time sync; every ping crosses the server twice
constexpr int kPadsEveryMs = 50;   // pads go at least this often, whatever the ticks do
constexpr int kWaitingShownMs = 1000;
constexpr int kServerGoneMs = 20000;  // the server's own line (ENet) gives up before this
constexpr size_t kMeasureSamples = 7;  // round trips measured before this side is ready

// Microseconds on the steady clock, carried in pings and echoed back in pongs so a round trip is
// this clock's difference.
uint64_t NowMicros() {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

}  // namespace

OnlineGame::OnlineGame(LobbyClient& lobby) : lobby_(lobby) {}

OnlineGame::~OnlineGame() = default;

int OnlineGame::MsSince(Clock::time_point t) const {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// Resets everything a previous set left, so one OnlineGame can play set after set; the token stays
// zero until the start state arrives.
void OnlineGame::Join(const lobby::MatchFound& m) {
    state_ = State::Choosing;
    set_ = m.set;
    side_ = m.side;
    opponent_ = m.opponent;
    token_ = 0;
    chosen_ = false;
    ready_sent_ = false;
    stop_after_ = 0;
    final_.reset();
    result_.reset();
    differs_at_ = 0;
    end_message_.clear();
    stats_ = {};
    dropped_ = 0;
}

// Only the first choice while Choosing counts; the index is folded into range by modulo, so 7 with
// 6 characters sends 1.
void OnlineGame::Choose(uint8_t chara) {
    if (state_ != State::Choosing || chosen_) return;
    chosen_ = true;
    lobby_.Send(lobby::Choose{set_, uint8_t(chara % lobby::kCharacters)});
}

// Messages named by set id count as soon as the set is known. Relayed pads, pings, pongs and the
// go need the session token, which is zero until OnState, so none of them is taken before then.
bool OnlineGame::Mine(const lobby::Message& m) const {
    if (!set_) return false;
    if (const auto* x = std::get_if<lobby::SetState>(&m)) return x->set == set_;
    if (const auto* x = std::get_if<lobby::SetDiffers>(&m)) return x->set == set_;
    if (const auto* x = std::get_if<lobby::SetFinal>(&m)) return x->set == set_;
    if (!token_) return false;
    if (const auto* x = std::get_if<lobby::SetGo>(&m)) return x->token == token_;
    if (const auto* x = std::get_if<lobby::RelayPads>(&m)) return x->token == token_;
    if (const auto* x = std::get_if<lobby::SetPing>(&m)) return x->token == token_;
    if (const auto* x = std::get_if<lobby::SetPong>(&m)) return x->token == token_;
    return false;
}

// Messages of this set are taken out of the inbox before they are handled, so the lobby view never
// sees them. A SetEnd is read and left in place for the lobby view, and everything else stays
// untouched.
void OnlineGame::Pump(int timeout_ms) {
    lobby_.Pump(timeout_ms);
    if (state_ == State::Idle || state_ == State::Over) return;
    auto& box = lobby_.inbox();
    for (auto it = box.begin(); it != box.end();) {
        if (Mine(*it)) {
            const lobby::Message m = std::move(*it);
            it = box.erase(it);
            Handle(m);
            continue;
        }
        // The set's end: read here, left for the lobby view.
        if (const auto* end = std::get_if<lobby::SetEnd>(&*it); end && end->set == set_) OnEnd(*end);
        ++it;
    }
    // A closed lobby line ends the set unless it is already over, so a SetEnd read above keeps its
    // message.
    if (state_ != State::Over && lobby_.state() == LobbyClient::State::Closed)
        End("The connection to the server was lost");
    if (state_ == State::Measuring) PumpMeasuring();
    else if (state_ == State::Running) PumpRunning();
    lobby_.FlushNow();
}

void OnlineGame::Handle(const lobby::Message& m) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // Each handler checks the state itself, so a late message such as pads after the set
            // is over does nothing.
            if constexpr (std::is_same_v<T, lobby::SetState>) {
                OnState(x);
            } else if constexpr (std::is_same_v<T, lobby::SetGo>) {
                if (state_ == State::Measuring) Begin();
            } else if constexpr (std::is_same_v<T, lobby::RelayPads>) {
                if (state_ == State::Running) OnRelayPads(x);
            } else if constexpr (std::is_same_v<T, lobby::SetPing>) {
                // The other player measures the way to this one: answered at once.
                if (state_ == State::Measuring || state_ == State::Running)
                    lobby_.Send(lobby::SetPong{token_, state_ == State::Running ? session_.tick() : 0, x.clock});
            } else if constexpr (std::is_same_v<T, lobby::SetPong>) {
                // Accepted in any state; rtt_ pairs the echoed clock with what Ping recorded.
                rtt_.Echo(x.clock, NowMicros());
            } else if constexpr (std::is_same_v<T, lobby::SetDiffers>) {
                // Only the first difference reported is kept, while differs_at_ is still zero.
                if (!differs_at_) differs_at_ = x.tick;
            } else if constexpr (std::is_same_v<T, lobby::SetFinal>) {
                final_ = std::make_pair(x.ticks, x.hash);
                // A side that ran past the end (on guessed pads) goes back to it.
                if (state_ == State::Running && session_.tick() > x.ticks) session_.Rewind(x.ticks);
            }
        },
        m);
}

// A start state arriving outside Choosing is counted as dropped. A start state this build cannot
// enter makes the set be left at the server and ended here.
void OnlineGame::OnState(const lobby::SetState& m) {
    if (state_ != State::Choosing) return void(++dropped_);
    auto w = NewWorld();
    std::string error;
    if (!EnterStartState(*w, m.start, exe_dir, error)) {
        lobby_.Send(lobby::LeaveSet{set_});
        return End("The server sent a start state this game cannot use (" + error + ")");
    }
    // Entering the start state must not leave requests for the host behind, so they are cleared
    // before the world is kept.
    RequestsOf(*w) = HostRequests{};  // entering the start state asks nothing of the host
    world_ = std::move(w);
    start_ = m.start;
    // From here the token-bound messages (go, pads, pings, pongs) are accepted by Mine.
    token_ = m.token;
    side_ = m.side;
    state_ = State::Measuring;
    rtt_.Reset();
    last_ping_ = {};
    last_heard_ = Clock::now();
}

void OnlineGame::PumpMeasuring() {
    if (MsSince(last_ping_) >= kMeasurePingMs) Ping();
    // SetReady goes once, after kMeasureSamples round trips have come back; the server's SetGo
    // then calls Begin.
    if (!ready_sent_ && rtt_.samples() >= kMeasureSamples) {
        ready_sent_ = true;
        lobby_.Send(lobby::SetReady{token_});
    }
}

void OnlineGame::Ping() {
    last_ping_ = Clock::now();
    const uint64_t clock = NowMicros();
    // rtt_ stores the send time so the matching pong's echo gives the round trip.
    rtt_.Sent(clock);
    lobby_.Send(lobby::SetPing{token_, state_ == State::Running ? session_.tick() : 0, clock});
}

// The input delay comes from the median measured round trip and the tick length, clamped to
// 1..1000 ms. The start also resets all time-sync and silence state, so nothing from measuring
// carries into play.
void OnlineGame::Begin() {
    stats_.handshake_rtt_ms = rtt_.median_ms();
    input_delay_ = ChooseInputDelay(rtt_.median_ms(), uint32_t(std::clamp(tick_ms, 1, 1000)));
    SessionOptions o;
    o.local_side = side_;
    o.input_delay = input_delay_;
    session_.Start(*world_, o, view);
    state_ = State::Running;
    sync_.Reset();
    wait_ticks_ = 0;
    remote_at_ = 0;
    quiet_ms_ = 0;
    waiting_ = false;
    last_heard_ = last_pads_ = last_ping_ = Clock::now();
    // A stop asked for before the set ran is sent now, once a token and a running session exist.
    if (stop_after_) lobby_.Send(lobby::SetStop{token_, stop_after_});
}

// Relayed pads are rebuilt as a Session inputs message so the session handles them as direct play
// would; one the session rejects is counted as dropped.
void OnlineGame::OnRelayPads(const lobby::RelayPads& r) {
    last_heard_ = Clock::now();
    quiet_ms_ = r.quiet;
    Message m;
    m.kind = Kind::Inputs;
    m.token = token_;
    m.ack = r.ack;
    m.at = r.at;
    m.advantage = r.lead;
    m.tick = r.first;
    m.pads = r.pads;
    if (!session_.OnInputsMessage(m)) return void(++dropped_);
    // How far the other side is, for keeping in step: never further than an honest player can be.
    if (uint64_t(r.at) <= uint64_t(session_.tick()) + kMaxInputDelay + kMaxRollback) {
        remote_at_ = std::max(remote_at_, r.at);
        if (!waiting_) sync_.Remote(r.lead / 100.0);
    }
}

// A silent server for kServerGoneMs ends the set. The opponent counts as waiting when the server
// reports them quiet: with quiet 700 and 400 ms since the last relay, 1100 reaches
// kWaitingShownMs.
void OnlineGame::PumpRunning() {
    const int silent = MsSince(last_heard_);
    if (silent >= kServerGoneMs) return End("The server does not answer");
    const int opponent_quiet = quiet_ms_ > 0 ? quiet_ms_ + silent : 0;
    const bool waiting = silent >= kWaitingShownMs || opponent_quiet >= kWaitingShownMs;
    // A wait is counted once, on the step from not waiting to waiting.
    if (waiting && !waiting_) ++stats_.waits;
    if (!waiting && waiting_) rtt_.ForgetPings();  // their echoes would say how long the wait was
    waiting_ = waiting;
    if (!waiting_ && MsSince(last_ping_) >= kPlayPingMs) Ping();
    // Pads go even while waiting, so the other side still gets acknowledgements and unconfirmed
    // pads.
    if (MsSince(last_pads_) >= kPadsEveryMs) SendPads();
    // A new recommendation is taken only after the previous wait is used up by ShouldWait.
    if (!waiting_ && wait_ticks_ == 0) wait_ticks_ = sync_.Recommend();
}

void OnlineGame::SendPads() {
    last_pads_ = Clock::now();
    Message m;
    session_.MakeInputs(token_, m);
    // This side's lead over the other: its tick against the other's last told tick plus the
    // one-way time. The other side hears it too (TimeSync).
    const double one_way = double(rtt_.median_ms()) / 2 / std::clamp(tick_ms, 1, 1000);
    const double lead = double(session_.tick()) - (double(remote_at_) + one_way);
    if (!waiting_) sync_.Local(lead);
    lobby_.Send(lobby::Pads{token_, m.ack, m.at, int16_t(std::lround(std::clamp(lead, -300.0, 300.0) * 100)),
                            m.tick, std::move(m.pads)});
}

// outgoing_ is scratch space: cleared, filled with the session's hash messages, then each is sent
// as a SetHash.
void OnlineGame::SendHashes() {
    outgoing_.clear();
    session_.TakeHashes(token_, outgoing_);
    for (const Message& h : outgoing_) lobby_.Send(lobby::SetHash{token_, h.tick, h.value});
}

// With the server's final tick known, that tick decides; before it, the local verdict does.
bool OnlineGame::at_end() const {
    if (state_ != State::Running && state_ != State::Over) return false;
    if (!world_) return false;
    if (final_) return session_.tick() >= final_->first;
    return VerdictOf(*world_) != Verdict::Playing;
}

// The session first takes in late pads. At the end, no tick runs, but hashes still go so the
// server can compare. A stall is timed from its first failed tick to the next tick that runs and
// counted once.
StepResult OnlineGame::Step(uint8_t local_pad, bool music_ended) {
    if (!running()) return StepResult::Stalled;
    session_.CatchUp();
    if (at_end()) {
        SendHashes();
        lobby_.FlushNow();
        return StepResult::Stalled;
    }
    const StepResult r = session_.Advance(local_pad, music_ended);
    if (r == StepResult::Ran) {
        if (stalled_) {
            stats_.stalled_ms += uint64_t(std::max(0, MsSince(stalled_since_)));
            stalled_ = false;
        }
        SendPads();
    } else if (!stalled_) {
        stalled_ = true;
        stalled_since_ = Clock::now();
        ++stats_.stalls;
    }
    SendHashes();
    lobby_.FlushNow();
    return r;
}

void OnlineGame::CatchUp() {
    if (!running()) return;
    session_.CatchUp();
    SendHashes();
    lobby_.FlushNow();
}

// Runs forward with an empty pad only while every tick so far is confirmed, so nothing is guessed.
// It goes back when past the final tick and is true only when standing, confirmed, exactly on it.
bool OnlineGame::RunToEnd() {
    if (!world_ || !final_ || (state_ != State::Running && state_ != State::Over)) return false;
    session_.CatchUp();
    while (session_.tick() < final_->first && session_.confirmed() == session_.tick() &&
           session_.Advance(0) == StepResult::Ran) {}
    if (session_.tick() > final_->first) session_.Rewind(final_->first);
    return session_.tick() == final_->first && session_.confirmed() == session_.tick();
}

// Each call uses one of the recommended wait ticks, so the caller skips that many turns.
bool OnlineGame::ShouldWait() {
    if (!running() || wait_ticks_ <= 0) return false;
    --wait_ticks_;
    ++stats_.sync_waits;
    return true;
}

// The tick is clamped to 1..kMaxTick; before Running it is only stored, and Begin sends it.
void OnlineGame::StopAfter(uint32_t tick) {
    stop_after_ = std::clamp<uint32_t>(tick, 1, lobby::kMaxTick);
    if (state_ == State::Running) lobby_.Send(lobby::SetStop{token_, stop_after_});
}

// The leave is flushed before End, because the set then stops pumping and sending.
void OnlineGame::Leave() {
    if (state_ == State::Choosing || state_ == State::Measuring || state_ == State::Running) {
        lobby_.Send(lobby::LeaveSet{set_});
        lobby_.FlushNow();
        End("You left the set");
    }
}

void OnlineGame::End(const std::string& why) {
    state_ = State::Over;
    end_message_ = why;
}

// A SetEnd after the set already ended here, for instance on a lost line, is ignored and leaves
// result_ empty.
void OnlineGame::OnEnd(const lobby::SetEnd& m) {
    if (state_ == State::Over) return;
    result_ = m;
    state_ = State::Over;
    using lobby::SetReason;
    using lobby::SetResult;
    // Side 0 is the left player and side 1 the right one.
    const bool won = (m.result == SetResult::LeftWon && side_ == 0) || (m.result == SetResult::RightWon && side_ == 1);
    switch (m.reason) {
        case SetReason::Played:
            end_message_ = m.result == SetResult::Draw ? "The set is drawn"
                           : won                       ? "You won the set against " + opponent_
                                                       : opponent_ + " won the set";
            break;
        case SetReason::Forfeit:
            end_message_ = won ? opponent_ + " forfeited: you win the set" : "You forfeited the set";
            break;
        case SetReason::Left: end_message_ = "The set is abandoned: a player left"; break;
        case SetReason::NoChoice: end_message_ = "The set is abandoned: the characters were not chosen in time"; break;
        case SetReason::ServerStopped: end_message_ = "The server stopped: the set is abandoned"; break;
        case SetReason::Stopped: end_message_ = "Both sides stopped after the same tick: the set is abandoned"; break;
    }
    // The rating part is added only on a change, for example " (rating 1500 -> 1512)".
    const lobby::RatingChange& c = m.change[side_ & 1];
    if (c.before != c.after)
        end_message_ += " (rating " + std::to_string(c.before) + " -> " + std::to_string(c.after) +
                        (c.provisional ? ", provisional)" : ")");
}


bool OnlineGame::waiting_for_opponent() const { return running() && waiting_; }

std::string OnlineGame::StatusLine() const {
    switch (state_) {
        case State::Idle: return "Not in a set";
        case State::Choosing: return chosen_ ? "Waiting for " + opponent_ + " to choose..." : "Choose your character";
        case State::Measuring: return ready_sent_ ? "Waiting for " + opponent_ + "..." : "Measuring the line to " + opponent_ + "...";
        case State::Running: {
            if (waiting_) {
                const int silent = MsSince(last_heard_);
                // The seconds shown truncate: a 2500 ms quiet reads "2 s".
                const int quiet = quiet_ms_ > 0 ? quiet_ms_ + silent : silent;
                return "Waiting for the opponent... (" + std::to_string(quiet / 1000) + " s)";
            }
            if (at_end()) return "The set is over; waiting for the server's word...";
            return "Playing " + opponent_ + ": " + std::to_string(rtt_ms()) + " ms round trip, input delay " +
                   std::to_string(input_delay_);
        }
        case State::Over: return end_message_;
    }
    return {};
}

}  // namespace quarvel::net
