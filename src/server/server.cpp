#include "server.h"

#include <enet/enet.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quarvel::server {

namespace {

// Bytes handed to ENet for one connection and not yet acknowledged: ENet frees a reliable packet
// once the peer has acknowledged it, and the packet's free callback takes its bytes off.
struct Outstanding {
    size_t bytes = 0;
};

void PacketFreed(ENetPacket* packet) {
    auto* counter = static_cast<std::shared_ptr<Outstanding>*>(packet->userData);
    if (!counter) return;
    (*counter)->bytes -= packet->dataLength;
    delete counter;
    packet->userData = nullptr;
}

std::string HostText(const ENetAddress& a) {
    char text[64] = "?";
    enet_address_get_host_ip(&a, text, sizeof text);
    return text;
}

// Not kept longer than this after the server closed a connection and its goodbye went out.
constexpr Millis kClosingMs = 3000;
// A connection that stops answering is gone after 5..10 s; a player in a set after 20 s, by which
// time the set has long been forfeited (it waits 10 s for a player's pads).
constexpr enet_uint32 kLobbyTimeoutMinMs = 5000, kLobbyTimeoutMaxMs = 10000;
constexpr enet_uint32 kPlayingTimeoutMs = 20000;

// Pads relayed before they are sent on in the middle of a burst: each sending costs a pass over
// every connection, so not after each, but a burst's first pads need not wait for its last.
constexpr size_t kRelayChunk = 8;
// How often the lobby's own work is done: the referees' ticks, the line's resends, the watchers'
// stream, forfeits by silence. Nothing there is due sooner, and it takes a pass over every set,
// which each datagram's turn of the loop cannot afford under load.
constexpr Millis kLobbyTickMs = 2;
// With no set in play, the lobby's work (housekeeping, its updates) is due far less often: the loop
// waits for the socket this long at most, and an idle server wakes some 50 times a second.
constexpr Millis kIdleWaitMs = 20;
// The loop's turns begin at least this far apart. Each turn costs passes over every connection
// (in ENet's service and in each sending) and a wake-up, whatever it brings: under load, turns of
// a datagram or two apiece cost more than the relaying they do (at 500 sets, three times the turns
// and 10 to 15 % of a core more), for a wait of a fraction of a millisecond spared.
constexpr std::chrono::microseconds kTurnSpacing{400};
// How often the connections the server closed are looked at (a pass over all of them).
constexpr Millis kSweepEveryMs = 100;

using Clock = std::chrono::steady_clock;

uint64_t MicrosBetween(Clock::time_point from, Clock::time_point to) {
    return uint64_t(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::microseconds>(to - from).count()));
}

int64_t RealNanos() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The datagrams of one call of ENet's service, handled before the loop goes back to the socket:
// when the first was read (the earliest any of them was, so the relay's time is never
// understated), when each connection's first of them reached the socket (the kernel's stamp), and
// the new pads they brought that were passed on, with that arrival.
struct Batch {
    uint64_t number = 0;
    bool read = false;
    Clock::time_point first_read;
    Clock::time_point returned{};  // when ENet's service call that read them returned; none yet
    struct Arrival {
        uint64_t batch = 0;  // the batch it belongs to; older ones are stale
        int64_t nanos = 0;   // CLOCK_REALTIME, as the kernel stamps
    };
    std::vector<Arrival> arrivals;  // by ENet's peer index, sized once
    int64_t arrival = -1;           // of the message being handled; -1: not known
    struct Relayed {
        int64_t arrival;
        uint64_t pads;
    };
    std::array<Relayed, kRelayChunk> relayed{};  // sent on (and emptied) once full: see Run
    size_t relayed_count = 0;
    uint64_t pads = 0, messages = 0;
};

// ENet tells of each datagram it reads through its intercept hook, which carries no pointer of
// ours: the batch of the loop running on this thread.
thread_local Batch* t_batch = nullptr;

int NoteRead(ENetHost* host, ENetEvent*) {
    Batch* b = t_batch;
    if (!b) return 0;
    if (!b->read) {
        b->read = true;
        b->first_read = Clock::now();
    }
    // The connection is named in the datagram's first two bytes (as ENet reads them); a stranger's
    // bytes may name any, so only a slot that exists is written, and a wrong one only makes a
    // figure pessimistic.
    if (host->receivedDataLength < sizeof(enet_uint16)) return 0;
    enet_uint16 raw = 0;
    std::memcpy(&raw, host->receivedData, sizeof raw);
    const size_t peer = ENET_NET_TO_HOST_16(raw) & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peer >= b->arrivals.size() || b->arrivals[peer].batch == b->number) return 0;  // its first of the batch counts
    timespec ts{};
    if (ioctl(host->socket, SIOCGSTAMPNS, &ts) != 0) return 0;
    b->arrivals[peer] = {b->number, int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec};
    return 0;  // ENet handles the datagram as always
}

}  // namespace

struct Server::Peer {
    ConnId id = 0;
    ENetPeer* peer = nullptr;
    std::shared_ptr<Outstanding> outstanding = std::make_shared<Outstanding>();
    Millis closing_since = -1;  // the server closed it (the lobby forgot it)
};

struct Server::Enet {
    ENetHost* host = nullptr;
    std::unordered_map<ConnId, std::unique_ptr<Peer>> peers;
    ConnId next_id = 1;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    Batch batch;
    ~Enet() {
        if (host) enet_host_destroy(host);
        enet_deinitialize();
    }
};

Server::Server(Storage& storage, std::string data_dir, ServerOptions options, Lobby::Log log)
    : storage_(storage), data_dir_(std::move(data_dir)), options_(std::move(options)), log_(std::move(log)) {}

Server::~Server() {
    lobby_.reset();
    enet_.reset();
}

Millis Server::Now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - enet_->start)
        .count();
}

bool Server::Open(std::string& error) {
    if (enet_initialize() != 0) {
        error = "the network library could not start";
        return false;
    }
    enet_ = std::make_unique<Enet>();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = options_.port;
    if (!options_.host.empty() && enet_address_set_host_ip(&address, options_.host.c_str()) != 0 &&
        enet_address_set_host(&address, options_.host.c_str()) != 0) {
        error = "cannot listen on '" + options_.host + "': not an address of this machine";
        return false;
    }
    // Two channels: the lobby's messages, and (for the relay of a set) the pads.
    enet_->host = enet_host_create(&address, options_.max_clients, 2, 0, 0);
    if (!enet_->host) {
        error = "cannot listen on UDP " + (options_.host.empty() ? std::string("port ") : options_.host + ":") +
                std::to_string(options_.port) + " (is it in use?)";
        return false;
    }
    ENetHost* host = enet_->host;
    host->duplicatePeers = options_.per_address;
    host->maximumPacketSize = lobby::kMaxMessageBytes;
    // What a peer may make the server hold while its fragments come in.
    host->maximumWaitingData = 2 * lobby::kMaxMessageBytes;
    lobby_ = std::make_unique<Lobby>(storage_, *this, data_dir_, options_.limits, log_, options_.game_dir);
    return true;
}

std::string Server::Where() const {
    if (!enet_ || !enet_->host) return "";
    const ENetAddress& a = enet_->host->address;
    return (a.host == ENET_HOST_ANY ? std::string("*") : HostText(a)) + ":" + std::to_string(a.port);
}

void Server::Send(ConnId conn, const std::vector<uint8_t>& bytes) {
    const auto it = enet_->peers.find(conn);
    if (it == enet_->peers.end() || it->second->closing_since >= 0) return;
    Peer& p = *it->second;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    packet->userData = new std::shared_ptr<Outstanding>(p.outstanding);
    packet->freeCallback = PacketFreed;
    p.outstanding->bytes += bytes.size();
    if (enet_peer_send(p.peer, 0, packet) != 0) enet_packet_destroy(packet);
}

void Server::SendUnreliable(ConnId conn, const std::vector<uint8_t>& bytes) {
    const auto it = enet_->peers.find(conn);
    if (it == enet_->peers.end() || it->second->closing_since >= 0) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_UNSEQUENCED);
    if (packet && enet_peer_send(it->second->peer, 1, packet) != 0) enet_packet_destroy(packet);
}

void Server::Playing(ConnId conn, bool playing) {
    const auto it = enet_->peers.find(conn);
    if (it == enet_->peers.end()) return;
    ENetPeer* peer = it->second->peer;
    if (playing) {
        // The set waits for a silent player's pads for seconds; ENet must not give up on it first.
        // Nor may its throttle drop the pads when the round trip grows, just when they matter most.
        enet_peer_timeout(peer, 0, kPlayingTimeoutMs, kPlayingTimeoutMs);
        enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
        // ... from now: the lobby's time may have lowered it already.
        peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
    } else {
        enet_peer_timeout(peer, 0, kLobbyTimeoutMinMs, kLobbyTimeoutMaxMs);
        enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION,
                                     ENET_PEER_PACKET_THROTTLE_DECELERATION);
    }
}

void Server::Close(ConnId conn) {
    const auto it = enet_->peers.find(conn);
    if (it == enet_->peers.end() || it->second->closing_since >= 0) return;
    it->second->closing_since = Now();
    enet_peer_disconnect_later(it->second->peer, 0);
}

void Server::Relayed(uint64_t pads) {
    Batch& b = enet_->batch;
    b.pads += pads;
    ++b.messages;
    if (b.relayed_count < b.relayed.size()) {
        b.relayed[b.relayed_count++] = {b.arrival, pads};
    } else {
        // More than it holds before the loop sends them on (a message relays once, so not
        // expected): folded into the last, with the earlier arrival.
        Batch::Relayed& last = b.relayed.back();
        if (b.arrival < 0 || (last.arrival >= 0 && b.arrival < last.arrival)) last.arrival = b.arrival;
        last.pads += pads;
    }
}

void Server::ResetTimings() {
    relay_.Reset();
    busy_.Reset();
    arrival_.Reset();
    relay_messages_ = 0;
    unstamped_ = 0;
    timings_since_ = Now();
}

void Server::LogTimings() {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", double(Now() - timings_since_) / 1000);
    log_("relay: " + relay_.Describe("pads") + " (" + std::to_string(relay_messages_) + " messages); loop busy: " +
         busy_.Describe("stretches") + "; the two 99ths summed " +
         std::to_string(relay_.Percentile(0.99) + busy_.Percentile(0.99)) + " µs; a pad from its arrival at the socket: " +
         arrival_.Describe("pads") + " (" + std::to_string(unstamped_) +
         " without the kernel's stamp, counted from their read); over " + seconds + " s");
}

size_t Server::Backlog(ConnId conn) const {
    const auto it = enet_->peers.find(conn);
    return it == enet_->peers.end() ? 0 : it->second->outstanding->bytes;
}

void Server::OnEvent(void* e) {
    ENetEvent& event = *static_cast<ENetEvent*>(e);
    const Millis now = Now();
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            auto p = std::make_unique<Peer>();
            p->id = enet_->next_id++;
            p->peer = event.peer;
            enet_peer_timeout(event.peer, 0, kLobbyTimeoutMinMs, kLobbyTimeoutMaxMs);
            const std::string address = HostText(event.peer->address);
            log_("#" + std::to_string(p->id) + " " + address + ":" + std::to_string(event.peer->address.port) +
                 " connected");
            if (!lobby_->Connected(p->id, address, now)) {
                enet_peer_disconnect_now(event.peer, 0);
                return;
            }
            event.peer->data = p.get();
            enet_->peers[p->id] = std::move(p);
            return;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            auto* p = static_cast<Peer*>(event.peer->data);
            // Channel 0 carries the lobby's messages, channel 1 a set's pads and pings; the lobby
            // tells them apart by kind.
            if (p && p->closing_since < 0 && event.channelID <= 1) {
                Batch& b = enet_->batch;
                const size_t index = size_t(event.peer - enet_->host->peers);
                b.arrival = index < b.arrivals.size() && b.arrivals[index].batch == b.number ? b.arrivals[index].nanos : -1;
                lobby_->Received(p->id, event.packet->data, event.packet->dataLength, now);
            }
            enet_packet_destroy(event.packet);
            return;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            auto* p = static_cast<Peer*>(event.peer->data);
            if (!p) return;
            event.peer->data = nullptr;
            const ConnId id = p->id;
            if (p->closing_since < 0) lobby_->Disconnected(id, now);
            enet_->peers.erase(id);
            return;
        }
        case ENET_EVENT_TYPE_NONE: return;
    }
}

void Server::SendRelayed() {
    enet_host_flush(enet_->host);
    Batch& batch = enet_->batch;
    if (batch.pads == 0) return;
    const int64_t sent = RealNanos();
    const uint64_t relay = MicrosBetween(batch.read ? batch.first_read : batch.returned, Clock::now());
    relay_.Add(relay, batch.pads);
    for (size_t i = 0; i < batch.relayed_count; ++i) {
        const Batch::Relayed& r = batch.relayed[i];
        if (r.arrival >= 0) {
            arrival_.Add(uint64_t(std::max<int64_t>(0, sent - r.arrival) / 1000), r.pads);
        } else {
            arrival_.Add(relay, r.pads);
            unstamped_ += r.pads;
        }
    }
    relay_messages_ += batch.messages;
    batch.pads = batch.messages = 0;
    batch.relayed_count = 0;
}

// Connections the server closed that are still there after their goodbye: dropped.
void Server::SweepClosed(Millis now) {
    for (auto it = enet_->peers.begin(); it != enet_->peers.end();) {
        Peer& p = *it->second;
        if (p.closing_since >= 0 && now - p.closing_since > kClosingMs) {
            p.peer->data = nullptr;
            enet_peer_reset(p.peer);
            it = enet_->peers.erase(it);
        } else {
            ++it;
        }
    }
}

void Server::Run(const RunSignals& signals) {
    ENetHost* host = enet_->host;
    ENetEvent event;
    Batch& batch = enet_->batch;
    batch.arrivals.assign(host->peerCount, {});
    {
        // The first asking turns the kernel's stamps on, for the datagrams that come after it.
        timespec ts{};
        (void)ioctl(host->socket, SIOCGSTAMPNS, &ts);
    }
    t_batch = &batch;
    host->intercept = NoteRead;
    std::sig_atomic_t resets_seen = signals.reset_timings, logs_seen = signals.log_timings;
    ResetTimings();
    bool away = false;
    Millis swept = Now(), ticked = -kLobbyTickMs;
    Clock::time_point turn_began{};
    while (!signals.stop) {
        if (signals.reset_timings != resets_seen) {
            resets_seen = signals.reset_timings;
            ResetTimings();
            log_("relay: timings counted afresh from now");
            away = false;  // the stretch that saw the signal is not the relay's
        }
        if (signals.log_timings != logs_seen) {
            logs_seen = signals.log_timings;
            LogTimings();
        }
        {
            // Counted as the loop's busy time: datagrams wait in the socket meanwhile.
            const auto since = Clock::now() - turn_began;
            if (since < kTurnSpacing) std::this_thread::sleep_for(kTurnSpacing - since);
            turn_began = Clock::now();
        }
        if (away) busy_.Add(MicrosBetween(batch.returned, Clock::now()));
        // The loop waits for the socket itself, no longer than the lobby's next turn, and then
        // has ENet read what came: one call of ENet's service a turn (each costs passes over
        // every connection), and what it read before a wait never has the wait counted in.
        int got = 0;
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
        const Millis most = lobby_->sets().empty() ? kIdleWaitMs : kLobbyTickMs;
        const Millis wait = std::clamp<Millis>(ticked + most - Now(), 0, most);
        if (enet_socket_wait(host->socket, &condition, enet_uint32(wait)) != 0) {
            got = -1;
        } else {
            batch.read = false;
            ++batch.number;
            got = enet_host_service(host, &event, 0);
        }
        batch.returned = Clock::now();
        away = true;
        if (got < 0) {
            // A socket error: a pause, no busy loop, and no work of the loop's to count.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            away = false;
        }
        const bool handled = got > 0;
        while (got > 0) {
            OnEvent(&event);
            // A burst of datagrams is relayed a few at a time: the first pads of it go out while
            // the rest are handled, instead of all waiting for the last.
            if (batch.relayed_count >= kRelayChunk) SendRelayed();
            got = enet_host_check_events(host, &event);
        }
        // The pads just relayed go before the referees run: their trip waits for no game.
        if (handled) SendRelayed();
        const Millis now = Now();
        if (now - ticked >= kLobbyTickMs) {
            ticked = now;
            lobby_->Tick(now);
            if (now - swept >= kSweepEveryMs) {
                SweepClosed(now);
                swept = now;
            }
            enet_host_flush(host);
        }
    }
    LogTimings();
    host->intercept = nullptr;
    t_batch = nullptr;
    lobby_->Shutdown(Now());
    enet_host_flush(host);
    // A moment for the goodbyes to arrive; then whoever is left is cut off.
    const Millis until = Now() + 1000;
    while (!enet_->peers.empty() && Now() < until) {
        int got = enet_host_service(host, &event, 20);
        while (got > 0) {
            OnEvent(&event);
            got = enet_host_check_events(host, &event);
        }
    }
    for (auto& [id, p] : enet_->peers) {
        p->peer->data = nullptr;
        enet_peer_reset(p->peer);
    }
    enet_->peers.clear();
}

}  // namespace quarvel::server
