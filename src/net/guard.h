// Keeps a listening ENet host's peer slots for real players while strangers send it whatever they
// like. ENet gives a slot to every CONNECT datagram and holds it for many seconds when the
// handshake is never finished, so a few datagrams a second could keep a host full. The guard:
//
// - looks at every datagram before ENet does (ENet's intercept hook). An address (IP) that holds
//   no trusted peer may send only so many datagrams and so many CONNECTs a second; the rest are
//   dropped unread. The addresses it remembers are bounded (the least recently heard is forgotten).
// - limits the slots one IP address may hold at once (ENet's duplicatePeers);
// - takes back every slot whose peer has not been admitted: a half-open connection (a CONNECT
//   whose handshake is not finished) once its address has been silent for unadmitted_ms (a real
//   caller whose handshake datagrams were lost keeps resending; a flood's CONNECT never does), a
//   connection that does not say what it wants within unadmitted_ms of its handshake finishing;
// - when a CONNECT comes from an address that holds all the slots it may, frees the oldest of them
//   not admitted (the same caller trying again, or a stranger replacing its own); when it finds
//   every slot taken, frees the slot held longest by a peer not admitted.
//
// The program admits a peer once it has proved itself (for a game: a hello of the right form);
// a trusted peer is never limited or taken back by the guard, so a running set is never disturbed.
// Made for any listening host: the direct game's host and the online server alike.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

struct _ENetEvent;
struct _ENetHost;
struct _ENetPeer;

namespace quarvel::net {

struct GuardLimits {
    size_t peers_per_address = 2;        // slots one IP address may hold at once
    double connects_per_second = 4;      // new connection attempts per address, sustained...
    double connect_burst = 8;            // ...and at once
    double datagrams_per_second = 200;   // from an address with no trusted peer, sustained...
    double datagram_burst = 400;         // ...and at once
    int unadmitted_ms = 1000;            // a slot not admitted within this is taken back
    size_t addresses = 512;              // addresses remembered at once
};

struct GuardCounts {
    uint64_t datagrams_dropped = 0;  // over an address's datagram budget
    uint64_t connects_dropped = 0;   // over an address's CONNECT budget
    uint64_t expired = 0;            // slots taken back: not admitted in time
    uint64_t evicted = 0;            // slots freed for a new CONNECT when all were taken
};

class ConnectionGuard {
public:
    using Clock = std::chrono::steady_clock;

    // Watches `host` (which must outlive the guard) until destroyed.
    ConnectionGuard(_ENetHost* host, const GuardLimits& limits = {});
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // The peer keeps its slot for keep_ms more (0: for as long as it stays connected) and, when
    // trusted, its address is no longer limited.
    void Admit(_ENetPeer* peer, int keep_ms = 0, bool trusted = true);
    // Takes back slots not admitted in time. Run after each service of the host.
    void Sweep();

    const GuardCounts& counts() const { return counts_; }

private:
    struct Slot {
        bool seen = false;
        uint32_t connect_id = 0;
        Clock::time_point since{};
        Clock::time_point deadline{};  // taken back after this, unless kept for good
        bool connected = false;        // ENet's handshake finished (the deadline was set then)
        bool admitted = false;         // the program vouched for it (never freed for a newcomer)
        bool kept = false;             // kept for as long as it stays connected
        bool trusted = false;          // its address is not limited
    };
    struct Address {
        uint32_t ip = 0;
        double datagrams = 0, connects = 0;  // tokens left
        Clock::time_point refilled{};
    };
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    int OnDatagram();
    Slot& Track(size_t index, Clock::time_point now);
    Address& Find(uint32_t ip, Clock::time_point now);
    void TakeBack(_ENetPeer* peer);

    _ENetHost* host_;
    GuardLimits limits_;
    std::vector<Slot> slots_;
    std::vector<Address> addresses_;
    GuardCounts counts_;
};

}  // namespace quarvel::net
