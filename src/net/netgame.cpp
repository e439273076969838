#include "net/netgame.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <random>

#include "net/guard.h"
#include "replay/replay.h"
#include "replay/store.h"
#include "world_host.h"

namespace quarvel::net {

namespace {

constexpr int kEnetTimeoutMs = 20000;  // ENet's own limit for unanswered reliable data: after ours
constexpr int kConnectAttemptMs = 2000;  // guest: a connection not up by then is tried anew
constexpr int kHandshakePingMs = 50;
constexpr int kPlayPingMs = 100;
constexpr int kPadsEveryMs = 50;       // pads go at least this often, whatever the ticks do
constexpr size_t kHostSlots = 32;
constexpr size_t kMaxCandidates = 4;   // guests measuring the line at once; the first ready plays
constexpr int kDismissedKeepMs = 3000;  // a refused peer keeps its slot while the refusal goes out

bool InitEnet() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

uint64_t RandomToken() {
    std::random_device rd;
    uint64_t t = 0;
    while (t == 0) t = (uint64_t(rd()) << 32) ^ uint64_t(rd());
    return t;
}

// No message of ours is larger than kMaxMessageBytes: ENet refuses bigger ones (and caps what a
// peer can make it buffer) before our decoder ever sees them.
void Bound(ENetHost* host) {
    host->maximumPacketSize = kMaxMessageBytes + 1024;
    host->maximumWaitingData = 4 * (kMaxMessageBytes + 1024);
}

// A peer the game talks to. ENet's throttle would drop unreliable datagrams as the round trip
// grows, which is when pads matter most: it is kept wide open. ENet's own time-out comes after
// ours, so that a silent peer is waited for and the game, not ENet, says when it has left.
void Configure(ENetPeer* p) {
    enet_peer_timeout(p, 0, kEnetTimeoutMs, kEnetTimeoutMs);
    enet_peer_throttle_configure(p, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

bool Unreliable(Kind k) { return k == Kind::Inputs || k == Kind::Ping || k == Kind::Pong; }

uint64_t NowMicros() {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

}  // namespace

struct NetGame::Enet {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;  // the session's peer (host: the guest chosen to play)
    std::unique_ptr<ConnectionGuard> guard;  // host only
    struct Candidate {
        ENetPeer* peer = nullptr;
        uint64_t token = 0;
        RoundTrip rtt;
        bool ready = false;
        Clock::time_point welcomed{}, last_ping{};
    };
    std::vector<Candidate> candidates;  // host: welcomed guests still measuring the line
    ENetAddress target_address{};       // guest: the host
    std::string target;                 // guest: "host:port", for messages
    Candidate* Find(ENetPeer* p) {
        for (Candidate& c : candidates)
            if (c.peer == p) return &c;
        return nullptr;
    }
    void Forget(ENetPeer* p) {
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const Candidate& c) { return c.peer == p; }),
                         candidates.end());
    }
    ~Enet() {
        guard.reset();
        if (host) enet_host_destroy(host);
    }
};

NetGame::NetGame() : enet_(std::make_unique<Enet>()) {}

NetGame::~NetGame() { Leave(ByeReason::Quit); }

int NetGame::MsSince(Clock::time_point t) const {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

int NetGame::TickMs() const { return world_ ? std::clamp(ShellOf(*world_).Timer1Interval, 10, 1000) : 50; }

bool NetGame::CanOpen(std::string& error) {
    if (state_ != State::Idle) {
        error = "a network game is already under way";
        return false;
    }
    if (!InitEnet()) {
        error = "the network library could not start";
        return false;
    }
    return true;
}

bool NetGame::Host(uint16_t port, const World& game, bool lockstep, const std::string& exe_dir, std::string& error) {
    if (!CanOpen(error)) return false;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // Slots for a few guests at once, so a caller can be told the game is taken, and room left
    // for a real guest while strangers hold some (the guard takes theirs back).
    enet_->host = enet_host_create(&address, kHostSlots, 1, 0, 0);
    if (!enet_->host) {
        error = "cannot listen on UDP port " + std::to_string(port) + " (is it in use?)";
        return false;
    }
    Bound(enet_->host);
    enet_->guard = std::make_unique<ConnectionGuard>(enet_->host);
    is_host_ = true;
    port_ = port;
    lockstep_ = lockstep;
    exe_dir_ = exe_dir;
    MakeStartState(game, start_);
    state_ = State::Waiting;
    return true;
}

bool NetGame::Join(const std::string& host, uint16_t port, const std::string& exe_dir, std::string& error) {
    if (!CanOpen(error)) return false;
    ENetAddress address{};
    if (host.empty() || host.size() > 253 || enet_address_set_host(&address, host.c_str()) != 0) {
        error = "cannot find the host '" + host + "'";
        return false;
    }
    address.port = port;
    enet_->target_address = address;
    enet_->target = host + ":" + std::to_string(port);
    is_host_ = false;
    port_ = port;
    exe_dir_ = exe_dir;
    join_deadline_ = Clock::now() + std::chrono::milliseconds(kJoinTimeoutMs);
    Connect();
    if (!enet_->host) {
        error = "cannot open a UDP socket";
        return false;
    }
    if (!enet_->peer) {
        error = "cannot connect to " + enet_->target;
        return false;
    }
    state_ = State::Connecting;
    return true;
}

void NetGame::Connect() {
    // Each attempt from a socket of its own: nothing the host sent an earlier attempt (its
    // goodbye to a connection it took back) can end this one.
    if (enet_->host) enet_host_destroy(enet_->host);
    enet_->peer = nullptr;
    enet_->host = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!enet_->host) {
        if (state_ == State::Connecting) End("cannot open a UDP socket");
        return;
    }
    Bound(enet_->host);
    enet_->peer = enet_host_connect(enet_->host, &enet_->target_address, 1, 0);
    attempt_at_ = Clock::now();
    connected_ = false;
    welcomed_ = false;
    ready_sent_ = false;
    token_ = 0;
    rtt_.Reset();
    ++stats_.connect_attempts;
}

void NetGame::SendTo(void* peer, const Message& m) {
    if (!peer) return;
    const std::vector<uint8_t> bytes = Encode(m);
    const enet_uint32 flags = Unreliable(m.kind) ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet && enet_peer_send(static_cast<ENetPeer*>(peer), 0, packet) != 0) enet_packet_destroy(packet);
}

void NetGame::Send(const Message& m) { SendTo(enet_->peer, m); }

void NetGame::Refuse(void* peer, RefuseReason why) {
    Message refuse;
    refuse.kind = Kind::Refuse;
    refuse.refuse = why;
    refuse.protocol = kProtocolVersion;
    refuse.rules = kRulesVersion;
    refuse.game_version = replay::GameVersion();
    SendTo(peer, refuse);
    Dismiss(peer, false);
}

void NetGame::Dismiss(void* p, bool at_once) {
    auto* peer = static_cast<ENetPeer*>(p);
    if (!peer) return;
    enet_->Forget(peer);
    if (at_once) {
        enet_peer_disconnect_now(peer, 0);
        return;
    }
    enet_peer_disconnect_later(peer, 0);
    if (enet_->guard) enet_->guard->Admit(peer, kDismissedKeepMs, false);
}

void NetGame::Ping(void* peer, uint64_t token, RoundTrip& rtt, uint32_t tick) {
    Message ping;
    ping.kind = Kind::Ping;
    ping.token = token;
    ping.tick = tick;
    ping.value = NowMicros();
    rtt.Sent(ping.value);
    SendTo(peer, ping);
}

void NetGame::Pong(void* peer, const Message& ping) {
    Message pong;
    pong.kind = Kind::Pong;
    pong.token = ping.token;
    pong.tick = running() ? session_.tick() : 0;
    pong.value = ping.value;
    SendTo(peer, pong);
}

void NetGame::End(const std::string& why) {
    if (state_ == State::Ended) return;
    state_ = State::Ended;
    end_message_ = why;
}

void NetGame::StartSession(uint8_t side) {
    local_side_ = side;
    stats_.handshake_rtt_ms = rtt_.median_ms();
    input_delay_ = lockstep_ ? kLockstepDelay : ChooseInputDelay(rtt_.median_ms(), uint32_t(TickMs()));
    SessionOptions o;
    o.local_side = side;
    o.input_delay = input_delay_;
    o.lockstep = lockstep_;
    session_.Start(*world_, o, view);
    last_heard_ = last_ping_ = last_pads_ = Clock::now();
    remote_at_ = 0;
    sync_.Reset();
    wait_ticks_ = 0;
    waiting_ = false;
    stalled_ = false;
    state_ = State::Running;
}

void NetGame::OnConnect(void* p) {
    auto* peer = static_cast<ENetPeer*>(p);
    // The host hears from a new connection only when it says hello; the guard takes back the
    // slot of one that does not.
    if (is_host_ || peer != enet_->peer) return;
    connected_ = true;
    connected_at_ = Clock::now();
    Configure(peer);
    Message hello;
    hello.kind = Kind::Hello;
    hello.protocol = kProtocolVersion;
    hello.rules = kRulesVersion;
    hello.game_version = replay::GameVersion();
    Send(hello);
    enet_host_flush(enet_->host);
}

void NetGame::OnDisconnect(void* p) {
    auto* peer = static_cast<ENetPeer*>(p);
    enet_->Forget(peer);
    if (peer != enet_->peer) return;
    enet_->peer = nullptr;
    if (is_host_ && state_ == State::Waiting) {
        token_ = 0;  // the chosen guest left before the set began: wait for another
    } else if (state_ == State::Connecting) {
        // The host may have taken back a connection whose hello was late: try again while there
        // is time.
        if (Clock::now() < join_deadline_) Connect();
        else End("cannot reach " + enet_->target);
    } else if (state_ == State::Running && !peer_finished_) {
        end_cause_ = "the connection dropped";
        End("the opponent left");
    }
}

void NetGame::OnReceive(void* peer, const uint8_t* data, size_t size) {
    Message m;
    if (!Decode(data, size, m)) {
        ++dropped_;
        return;
    }
    if (is_host_) OnHostReceive(peer, m);
    else if (peer != enet_->peer) ++dropped_;
    else if (state_ == State::Connecting) OnGuestHandshake(m);
    else if (state_ == State::Running) OnSessionMessage(m);
    else ++dropped_;
}

void NetGame::OnHostReceive(void* p, const Message& m) {
    auto* peer = static_cast<ENetPeer*>(p);
    if (peer == enet_->peer) {
        if (state_ == State::Running) {
            OnSessionMessage(m);
            return;
        }
        // Told to start, not started yet.
        if (m.token != token_) {
            ++dropped_;
        } else if (m.kind == Kind::Started || m.kind == Kind::Inputs) {
            // The guest has begun (its pads may overtake its word): so does the host.
            world_ = NewWorld();
            std::string error;
            if (!EnterStartState(*world_, start_, exe_dir_, error)) {
                End("the start state cannot be used (" + error + ")");
                return;
            }
            StartSession(0);
            begin_at_ = Clock::now();
            if (m.kind == Kind::Inputs) OnSessionMessage(m);
        } else if (m.kind == Kind::Ping) {
            Pong(peer, m);
        } else if (m.kind == Kind::Pong) {
            rtt_.Echo(m.value, NowMicros());
        } else if (m.kind == Kind::Bye) {
            Dismiss(peer, false);
            enet_->peer = nullptr;
            token_ = 0;
        } else {
            ++dropped_;
        }
        return;
    }
    if (Enet::Candidate* c = enet_->Find(peer)) {
        if (m.token != c->token) ++dropped_;
        else if (m.kind == Kind::Ping) Pong(peer, m);
        else if (m.kind == Kind::Pong) c->rtt.Echo(m.value, NowMicros());
        else if (m.kind == Kind::Ready) c->ready = true;
        else if (m.kind == Kind::Bye) Dismiss(peer, false);
        else ++dropped_;
        return;
    }
    // Anyone else may only say hello.
    if (m.kind != Kind::Hello) {
        ++dropped_;
        return;
    }
    // Another package version with the same rules plays along.
    if (m.protocol != kProtocolVersion || m.rules != kRulesVersion) {
        Refuse(peer, RefuseReason::Version);
    } else if (state_ != State::Waiting || enet_->peer ||
               (enet_->candidates.size() >= kMaxCandidates &&
                std::none_of(enet_->candidates.begin(), enet_->candidates.end(),
                             [&](const Enet::Candidate& c) { return c.peer->address.host == peer->address.host; }))) {
        Refuse(peer, RefuseReason::Busy);
    } else {
        // A guest that tries again from the same address replaces its earlier attempt.
        for (size_t i = enet_->candidates.size(); i-- > 0;)
            if (enet_->candidates[i].peer->address.host == peer->address.host) Dismiss(enet_->candidates[i].peer, true);
        Enet::Candidate c;
        c.peer = peer;
        c.token = RandomToken();
        c.welcomed = Clock::now();
        Configure(peer);
        if (enet_->guard) enet_->guard->Admit(peer, 0, false);
        Message welcome;
        welcome.kind = Kind::Welcome;
        welcome.token = c.token;
        welcome.lockstep = lockstep_;
        welcome.lockstep_delay = kLockstepDelay;
        welcome.start = start_;
        SendTo(peer, welcome);
        enet_->candidates.push_back(std::move(c));
    }
}

void NetGame::OnGuestHandshake(const Message& m) {
    if (m.kind == Kind::Refuse) {
        if (m.refuse == RefuseReason::Busy) End("the host at " + enet_->target + " is already playing");
        else
            End("the host runs Quarvel2 " + m.game_version + " (network protocol " + std::to_string(m.protocol) +
                ", rules version " + std::to_string(m.rules) + "); this is Quarvel2 " + replay::GameVersion() +
                " (network protocol " + std::to_string(kProtocolVersion) + ", rules version " +
                std::to_string(kRulesVersion) + ")");
        return;
    }
    if (m.kind == Kind::Welcome) {
        if (welcomed_) {
            ++dropped_;
            return;
        }
        world_ = NewWorld();
        std::string error;
        if (!EnterStartState(*world_, m.start, exe_dir_, error)) {
            End("the host sent a start state this game cannot use (" + error + ")");
            return;
        }
        token_ = m.token;
        lockstep_ = m.lockstep;
        start_ = m.start;
        welcomed_ = true;
        last_ping_ = {};
        return;
    }
    if (!welcomed_ || m.token != token_) {
        ++dropped_;
        return;
    }
    switch (m.kind) {
        case Kind::Ping: Pong(enet_->peer, m); break;
        case Kind::Pong: rtt_.Echo(m.value, NowMicros()); break;
        case Kind::Start: {
            if (!ready_sent_) {
                ++dropped_;
                break;
            }
            StartSession(1);
            Message started;
            started.kind = Kind::Started;
            started.token = token_;
            Send(started);
            enet_host_flush(enet_->host);
            // The host begins when this arrives: half a round trip from now.
            begin_at_ = Clock::now() + std::chrono::milliseconds(rtt_.median_ms() / 2);
            break;
        }
        case Kind::Bye: End("the host at " + enet_->target + " left before the set began"); break;
        default: ++dropped_; break;
    }
}

void NetGame::OnSessionMessage(const Message& m) {
    if (m.token != token_ || m.kind == Kind::Hello || m.kind == Kind::Welcome || m.kind == Kind::Refuse ||
        m.kind == Kind::Ready) {
        ++dropped_;
        return;
    }
    if (MsSince(last_heard_) >= kWaitingMs) rtt_.ForgetPings();  // the echoes of a silence
    last_heard_ = Clock::now();
    switch (m.kind) {
        case Kind::Inputs:
            if (!session_.OnInputsMessage(m)) {
                ++dropped_;
                break;
            }
            // How far the other side is, for keeping in step: never further than an honest peer
            // can be (its pads reach at most the rollback window past ours).
            if (uint64_t(m.at) <= uint64_t(session_.tick()) + kMaxInputDelay + kMaxRollback) {
                remote_at_ = std::max(remote_at_, m.at);
                if (!waiting_ && !lockstep_) sync_.Remote(m.advantage / 100.0);
            }
            break;
        case Kind::Hash: session_.OnHash(m.tick, m.value); break;
        case Kind::Ping: Pong(enet_->peer, m); break;
        case Kind::Pong: rtt_.Echo(m.value, NowMicros()); break;
        case Kind::Bye:
            if (m.bye == ByeReason::Finished) {
                peer_finished_ = true;
            } else if (m.bye == ByeReason::Desync) {
                peer_desynced_ = true;
                End("the opponent's game differs from this one; the session stopped");
            } else {
                end_cause_ = "a goodbye";
                End("the opponent left");
            }
            break;
        default: break;  // a late Start or Started: the set is under way
    }
}

void NetGame::PumpHandshake() {
    if (!is_host_) {
        if (Clock::now() > join_deadline_) {
            End(welcomed_ ? "the host at " + enet_->target + " did not begin the set" : "cannot reach " + enet_->target);
            return;
        }
        if (!welcomed_) {
            // No answer on this connection: a fresh one (the host may have taken back a connection
            // whose handshake or hello was lost). The hello's answer is due a round trip after the
            // connection came up, which took about one: a second more covers a resend.
            const int took = int(std::chrono::duration_cast<std::chrono::milliseconds>(connected_at_ - attempt_at_).count());
            if (connected_ ? MsSince(connected_at_) > std::clamp(1000 + 2 * took, 1500, 4000)
                           : MsSince(attempt_at_) > kConnectAttemptMs)
                Connect();
            return;
        }
        if (MsSince(last_ping_) >= kHandshakePingMs) {
            last_ping_ = Clock::now();
            Ping(enet_->peer, token_, rtt_, 0);
        }
        if (!ready_sent_ && rtt_.samples() >= kHandshakeSamples) {
            Message ready;
            ready.kind = Kind::Ready;
            ready.token = token_;
            Send(ready);
            ready_sent_ = true;
        }
        return;
    }
    // The host: guests measuring the line, then the one chosen to play.
    for (size_t i = 0; i < enet_->candidates.size();) {
        Enet::Candidate& c = enet_->candidates[i];
        if (MsSince(c.welcomed) > kHandshakeTimeoutMs) {
            Dismiss(c.peer, true);  // removes it from the list
            continue;
        }
        if (MsSince(c.last_ping) >= kHandshakePingMs) {
            c.last_ping = Clock::now();
            Ping(c.peer, c.token, c.rtt, 0);
        }
        ++i;
    }
    if (!enet_->peer) {
        auto it = std::find_if(enet_->candidates.begin(), enet_->candidates.end(), [](const Enet::Candidate& c) {
            return c.ready && c.rtt.samples() >= kHandshakeSamples;
        });
        if (it == enet_->candidates.end()) return;
        enet_->peer = it->peer;
        token_ = it->token;
        rtt_ = it->rtt;
        if (enet_->guard) enet_->guard->Admit(enet_->peer, 0, true);
        enet_->candidates.erase(it);
        while (!enet_->candidates.empty()) Refuse(enet_->candidates.front().peer, RefuseReason::Busy);
        Message start;
        start.kind = Kind::Start;
        start.token = token_;
        Send(start);
        start_sent_ = last_ping_ = Clock::now();
        return;
    }
    if (MsSince(start_sent_) > kHandshakeTimeoutMs) {
        Dismiss(enet_->peer, true);  // never said started: wait for another
        enet_->peer = nullptr;
        token_ = 0;
    } else if (MsSince(last_ping_) >= kHandshakePingMs) {
        last_ping_ = Clock::now();
        Ping(enet_->peer, token_, rtt_, 0);
    }
}

void NetGame::PumpRunning() {
    const int silent = MsSince(last_heard_);
    stats_.longest_silence_ms = std::max<uint32_t>(stats_.longest_silence_ms, uint32_t(std::max(0, silent)));
    if (silent >= kLeftMs) {
        end_cause_ = "silence";
        // A peer that finished its part sends nothing more: waiting longer would never end.
        End(peer_finished_ ? "the opponent's game stopped at an earlier tick" : "the opponent left");
        return;
    }
    const bool waiting = silent >= kWaitingMs;
    if (waiting && !waiting_) ++stats_.hiccups;
    waiting_ = waiting;
    // No round trip is measured across a silence: its echoes would say seconds.
    if (!waiting_ && MsSince(last_ping_) >= kPlayPingMs) {
        last_ping_ = Clock::now();
        Ping(enet_->peer, token_, rtt_, session_.tick());
    }
    if (MsSince(last_pads_) >= kPadsEveryMs) SendPads();
    if (!lockstep_ && !waiting_ && wait_ticks_ == 0) wait_ticks_ = sync_.Recommend();
}

void NetGame::Pump(int timeout_ms) {
    if (!enet_->host || state_ == State::Idle) return;
    ENetEvent ev;
    int wait = std::max(0, timeout_ms);
    while (enet_->host && enet_host_service(enet_->host, &ev, enet_uint32(wait)) > 0) {
        wait = 0;
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: OnConnect(ev.peer); break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnReceive(ev.peer, ev.packet->data, ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(ev.peer); break;
            default: break;
        }
    }
    if (!enet_->host) return;
    if (enet_->guard) enet_->guard->Sweep();
    if (state_ == State::Waiting || state_ == State::Connecting) PumpHandshake();
    else if (state_ == State::Running) PumpRunning();
    enet_host_flush(enet_->host);
    bytes_sent_ = enet_->host->totalSentData;
}

void NetGame::SendPads() {
    last_pads_ = Clock::now();
    if (!enet_->peer) return;
    Message m;
    session_.MakeInputs(token_, m);
    // This side's lead over the other: its tick against the other's last told tick plus the
    // one-way time. The other side hears it too (TimeSync).
    const double one_way = double(rtt_.median_ms()) / 2 / TickMs();
    const double lead = double(session_.tick()) - (double(remote_at_) + one_way);
    m.advantage = int16_t(std::lround(std::clamp(lead, -300.0, 300.0) * 100));
    if (!waiting_ && !lockstep_) sync_.Local(lead);
    Send(m);
}

void NetGame::FlushOutgoing() {
    outgoing_.clear();
    session_.TakeHashes(token_, outgoing_);
    for (const Message& m : outgoing_) Send(m);
    if (enet_->host) enet_host_flush(enet_->host);
}

StepResult NetGame::Step(uint8_t local_pad, bool music_ended) {
    if (!running() || Clock::now() < begin_at_) return StepResult::Stalled;
    if (peer_finished_ && session_.tick() >= session_.remote_known()) {
        // The other side has played its last tick: no pad past it will ever come.
        End("the opponent's game stopped at an earlier tick");
        return StepResult::Stalled;
    }
    const StepResult r = session_.Advance(local_pad, music_ended);
    if (r == StepResult::Ran) {
        if (stalled_) {
            stats_.stalled_ms += uint64_t(std::max(0, MsSince(stalled_since_)));
            stalled_ = false;
        }
        SendPads();
    } else if (r == StepResult::Stalled && !stalled_) {
        stalled_ = true;
        stalled_since_ = Clock::now();
        ++stats_.stalls;
    }
    FlushOutgoing();
    if (r == StepResult::Desync) {
        Message bye;
        bye.kind = Kind::Bye;
        bye.token = token_;
        bye.bye = ByeReason::Desync;
        Send(bye);
        if (enet_->host) enet_host_flush(enet_->host);
        End(session_.desync_message());
    }
    return r;
}

void NetGame::CatchUp() {
    if (!running()) return;
    session_.CatchUp();
    FlushOutgoing();
    if (session_.desynced()) End(session_.desync_message());
}

bool NetGame::ShouldWait() {
    if (!running() || lockstep_ || wait_ticks_ <= 0) return false;
    --wait_ticks_;
    ++stats_.sync_waits;
    return true;
}

bool NetGame::waiting_for_peer() const { return running() && waiting_; }

int NetGame::silence_ms() const { return running() ? std::max(0, MsSince(last_heard_)) : 0; }

GuardCounts NetGame::guard_counts() const { return enet_->guard ? enet_->guard->counts() : GuardCounts{}; }

void NetGame::Leave(ByeReason why, int linger_ms) {
    if (!enet_ || !enet_->host) return;
    if (enet_->peer) {
        if (token_ != 0 && state_ != State::Connecting) {
            Message bye;
            bye.kind = Kind::Bye;
            bye.token = token_;
            bye.bye = why;
            Send(bye);
        }
        enet_peer_disconnect_later(enet_->peer, 0);
        // Give the goodbye a moment to leave; the peer's own silence check covers the rest.
        ENetEvent ev;
        const auto since = Clock::now();
        while (MsSince(since) < linger_ms) {
            const int got = enet_host_service(enet_->host, &ev, 10);
            if (got < 0) break;
            if (got == 0) continue;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT && ev.peer == enet_->peer) break;
        }
        enet_->peer = nullptr;
    }
    enet_host_flush(enet_->host);
    enet_->guard.reset();
    enet_host_destroy(enet_->host);
    enet_->host = nullptr;
    if (state_ != State::Ended) End(why == ByeReason::Finished ? "the session is over" : "you left the session");
}

std::string NetGame::KeepRecord(std::string& error) const {
    return replay::Store(replay::ReplaysDir(), Record(), error);
}

replay::Replay NetGame::Record() const { return session_.MakeReplay(start_); }

std::string NetGame::StatusLine() const {
    switch (state_) {
        case State::Idle: return "Not connected";
        case State::Waiting: return "Waiting for a player on UDP port " + std::to_string(port_) + "...";
        case State::Connecting:
            return "Connecting to " + enet_->target + (welcomed_ ? "... measuring the line" : "...");
        case State::Running:
            if (waiting_)
                return "Waiting for the opponent... (" + std::to_string(silence_ms() / 1000) + " s)";
            return "Connected: " + std::to_string(rtt_ms()) + " ms round trip, input delay " +
                   std::to_string(input_delay_) + (lockstep_ ? " (lockstep)" : " (rollback)");
        case State::Ended: return end_message_;
    }
    return {};
}

}  // namespace quarvel::net
