#include "net/guard.h"

#include <enet/enet.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace quarvel::net {

namespace {

// ENet's intercept hook carries no pointer of ours: the guards find themselves by their host.
std::mutex g_mutex;
std::vector<std::pair<ENetHost*, ConnectionGuard*>> g_guards;

// A datagram that asks ENet for a new slot: addressed to no peer, its first command a CONNECT.
bool IsConnect(const uint8_t* d, size_t n) {
    if (!d || n < 2) return false;
    const unsigned header = unsigned(d[0]) << 8 | d[1];
    if ((header & ENET_PROTOCOL_MAXIMUM_PEER_ID) != ENET_PROTOCOL_MAXIMUM_PEER_ID) return false;
    if (header & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return false;  // no compressor: ENet drops it
    const size_t at = (header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    return n >= at + 4 && (d[at] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
}

double Seconds(ConnectionGuard::Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

ConnectionGuard::ConnectionGuard(ENetHost* host, const GuardLimits& limits)
    : host_(host), limits_(limits), slots_(host ? host->peerCount : 0) {
    if (!host_) return;
    host_->duplicatePeers = std::max<size_t>(1, limits_.peers_per_address);
    host_->intercept = &ConnectionGuard::Intercept;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_guards.emplace_back(host_, this);
}

ConnectionGuard::~ConnectionGuard() {
    if (!host_) return;
    host_->intercept = nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_guards.erase(std::remove(g_guards.begin(), g_guards.end(), std::make_pair(host_, this)), g_guards.end());
}

int ConnectionGuard::Intercept(ENetHost* host, ENetEvent*) {
    ConnectionGuard* guard = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (const auto& [h, g] : g_guards)
            if (h == host) guard = g;
    }
    return guard ? guard->OnDatagram() : 0;
}

ConnectionGuard::Slot& ConnectionGuard::Track(size_t index, Clock::time_point now) {
    Slot& s = slots_[index];
    const ENetPeer& p = host_->peers[index];
    if (!s.seen || s.connect_id != p.connectID) {
        s = Slot{};
        s.seen = true;
        s.connect_id = p.connectID;
        s.since = now;
        s.deadline = now + std::chrono::milliseconds(limits_.unadmitted_ms);
    }
    return s;
}

ConnectionGuard::Address& ConnectionGuard::Find(uint32_t ip, Clock::time_point now) {
    auto it = std::find_if(addresses_.begin(), addresses_.end(), [&](const Address& a) { return a.ip == ip; });
    if (it == addresses_.end()) {
        Address fresh;
        fresh.ip = ip;
        fresh.datagrams = limits_.datagram_burst;
        fresh.connects = limits_.connect_burst;
        fresh.refilled = now;
        if (addresses_.size() < std::max<size_t>(1, limits_.addresses)) {
            addresses_.push_back(fresh);
            return addresses_.back();
        }
        // Full: the address heard from least recently makes room.
        it = std::min_element(addresses_.begin(), addresses_.end(),
                              [](const Address& a, const Address& b) { return a.refilled < b.refilled; });
        *it = fresh;
        return *it;
    }
    const double dt = Seconds(now - it->refilled);
    it->refilled = now;
    it->datagrams = std::min(limits_.datagram_burst, it->datagrams + dt * limits_.datagrams_per_second);
    it->connects = std::min(limits_.connect_burst, it->connects + dt * limits_.connects_per_second);
    return *it;
}

int ConnectionGuard::OnDatagram() {
    const ENetAddress from = host_->receivedAddress;
    const auto now = Clock::now();
    for (size_t i = 0; i < slots_.size(); ++i) {
        const ENetPeer& p = host_->peers[i];
        Slot& s = slots_[i];
        if (p.state == ENET_PEER_STATE_DISCONNECTED || p.address.host != from.host || p.address.port != from.port ||
            !s.seen || s.connect_id != p.connectID)
            continue;
        if (s.trusted) return 0;  // a trusted peer's datagrams go to ENet untouched
        // A half-open connection's caller is still at it.
        if (!s.connected && !s.admitted) s.deadline = now + std::chrono::milliseconds(limits_.unadmitted_ms);
    }
    Address& a = Find(from.host, now);
    if (a.datagrams < 1) {
        ++counts_.datagrams_dropped;
        return 1;
    }
    a.datagrams -= 1;
    if (!IsConnect(host_->receivedData, host_->receivedDataLength)) return 0;
    if (a.connects < 1) {
        ++counts_.connects_dropped;
        return 1;
    }
    a.connects -= 1;
    // Room for it: when its address holds all the slots it may, the oldest of them nobody vouched
    // for goes (the same caller trying again, or a stranger replacing its own); when every slot is
    // taken, the one held longest by a peer nobody vouched for goes.
    size_t oldest = slots_.size(), oldest_here = slots_.size(), here = 0;
    bool full = true;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const ENetPeer& p = host_->peers[i];
        if (p.state == ENET_PEER_STATE_DISCONNECTED) {
            full = false;
            continue;
        }
        const Slot& s = Track(i, now);
        if (p.address.host == from.host) ++here;
        if (s.admitted) continue;
        if (oldest == slots_.size() || s.since < slots_[oldest].since) oldest = i;
        if (p.address.host == from.host && (oldest_here == slots_.size() || s.since < slots_[oldest_here].since))
            oldest_here = i;
    }
    const size_t go = here >= limits_.peers_per_address ? oldest_here : full ? oldest : slots_.size();
    if (go < slots_.size()) {
        enet_peer_reset(&host_->peers[go]);  // silently: a stranger's address is not answered
        slots_[go] = Slot{};
        ++counts_.evicted;
    }
    return 0;
}

void ConnectionGuard::Admit(ENetPeer* peer, int keep_ms, bool trusted) {
    if (!host_ || !peer || peer < host_->peers || peer >= host_->peers + host_->peerCount) return;
    const auto now = Clock::now();
    Slot& s = Track(size_t(peer - host_->peers), now);
    s.admitted = true;
    s.kept = keep_ms <= 0;
    s.deadline = now + std::chrono::milliseconds(std::max(0, keep_ms));
    s.trusted = trusted;
}

void ConnectionGuard::TakeBack(ENetPeer* peer) {
    // A peer that finished ENet's handshake is told at once (a real player whose hello was lost
    // tries again); a half-open one is only forgotten: its address may not be the sender's, and
    // a caller whose handshake stalled tries a fresh connection by itself.
    if (peer->state == ENET_PEER_STATE_CONNECTED || peer->state == ENET_PEER_STATE_DISCONNECT_LATER)
        enet_peer_disconnect_now(peer, 0);
    else
        enet_peer_reset(peer);
}

void ConnectionGuard::Sweep() {
    if (!host_) return;
    const auto now = Clock::now();
    for (size_t i = 0; i < slots_.size(); ++i) {
        ENetPeer& p = host_->peers[i];
        if (p.state == ENET_PEER_STATE_DISCONNECTED) {
            slots_[i] = Slot{};
            continue;
        }
        Slot& s = Track(i, now);
        if (!s.connected && p.state == ENET_PEER_STATE_CONNECTED) {
            // Half-open no more: it has as long again to say what it wants.
            s.connected = true;
            if (!s.admitted) s.deadline = now + std::chrono::milliseconds(limits_.unadmitted_ms);
        }
        if (s.kept || now <= s.deadline) continue;
        TakeBack(&p);
        slots_[i] = Slot{};
        ++counts_.expired;
    }
}

}  // namespace quarvel::net
