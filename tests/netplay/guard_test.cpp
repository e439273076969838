// The connection guard on a real ENet host on 127.0.0.1, with clients and raw senders from other
// loopback addresses: silent connections lose their slot within about a second, one address
// holds only so many slots, a full host makes room for a newcomer, strangers' datagrams are
// rationed while an admitted peer's never are.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "net/guard.h"

namespace quarvel::test {
namespace {

using Clock = std::chrono::steady_clock;

struct EnetOnce {
    EnetOnce() { enet_initialize(); }
};

ENetAddress Address(const char* ip, uint16_t port) {
    ENetAddress a{};
    enet_address_set_host(&a, ip);
    a.port = port;
    return a;
}

// A listening host with a guard, serviced by the test as the game would service it.
struct Server {
    explicit Server(size_t slots, const net::GuardLimits& limits = {}) {
        static EnetOnce once;
        ENetAddress a = Address("127.0.0.1", 0);
        host = enet_host_create(&a, slots, 1, 0, 0);
        guard = std::make_unique<net::ConnectionGuard>(host, limits);
    }
    ~Server() {
        guard.reset();
        enet_host_destroy(host);
    }
    uint16_t port() const { return host->address.port; }
    void Service() {
        ENetEvent ev;
        while (enet_host_service(host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                ++received;
                enet_packet_destroy(ev.packet);
            }
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected.push_back(ev.peer);
        }
        guard->Sweep();
    }
    size_t PeersFrom(const char* ip) const {
        const ENetAddress a = Address(ip, 0);
        size_t n = 0;
        for (size_t i = 0; i < host->peerCount; ++i)
            n += host->peers[i].state != ENET_PEER_STATE_DISCONNECTED && host->peers[i].address.host == a.host;
        return n;
    }
    ENetHost* host = nullptr;
    std::unique_ptr<net::ConnectionGuard> guard;
    std::vector<ENetPeer*> connected;
    size_t received = 0;
};

// A client host on another loopback address with `peers` connections to the server.
struct Client {
    Client(const char* from, uint16_t port, size_t peers) {
        ENetAddress self = Address(from, 0);
        host = enet_host_create(&self, peers, 1, 0, 0);
        const ENetAddress to = Address("127.0.0.1", port);
        for (size_t i = 0; i < peers; ++i) enet_host_connect(host, &to, 1, 0);
    }
    ~Client() { enet_host_destroy(host); }
    void Service() {
        ENetEvent ev;
        while (enet_host_service(host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) ++connects;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) ++disconnects;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
    }
    ENetHost* host = nullptr;
    int connects = 0, disconnects = 0;
};

bool RunUntil(const std::function<void()>& service, const std::function<bool()>& done, double seconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (!done()) {
        if (Clock::now() > until) return false;
        service();
        usleep(2000);
    }
    return true;
}

// Raw ENet connection requests from one socket on another loopback address, never followed up:
// half-open connections. Request n carries connection id n: sent again, it is a resend.
class Stranger {
public:
    explicit Stranger(const char* from) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        inet_pton(AF_INET, from, &self.sin_addr);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&self), sizeof self) == 0;
    }
    ~Stranger() { ::close(fd_); }
    bool bound() const { return bound_; }
    void Connect(uint16_t port, uint8_t n) const {
        const uint8_t connect[52] = {0x8f, 0xff, 0, 0, 0x82, 0xff, 0, 1, 0, n, 0xff, 0xff,
                                     0, 0, 5, 0x70, 0, 1, 0, 0, 0, 0, 0, 1,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x13, 0x88,
                                     0, 0, 0, 2, 0, 0, 0, 2, 0x5a, 0x17, n, uint8_t(n * 7),
                                     0, 0, 0, 0};
        Send(port, connect, sizeof connect);
    }
    void Send(uint16_t port, const uint8_t* data, size_t size) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        ::sendto(fd_, data, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

void SendConnects(const char* from, uint16_t port, int count) {
    Stranger s(from);
    ASSERT_TRUE(s.bound());
    for (int i = 0; i < count; ++i) s.Connect(port, uint8_t(i));
}

TEST(ConnectionGuard, SilentConnectionsLoseTheirSlotWithinASecond) {
    Server server(8);
    Client client("127.0.0.5", server.port(), 2);
    auto both = [&] {
        server.Service();
        client.Service();
    };
    ASSERT_TRUE(RunUntil(both, [&] { return client.connects == 2; }, 5));
    const auto connected = Clock::now();
    // Connected, and then not a word: the host says goodbye to both.
    ASSERT_TRUE(RunUntil(both, [&] { return client.disconnects == 2; }, 5));
    EXPECT_LT(Clock::now() - connected, std::chrono::milliseconds(2500));
    EXPECT_EQ(server.guard->counts().expired, 2u);
    EXPECT_EQ(server.PeersFrom("127.0.0.5"), 0u);
    // Half-open ones (the handshake never finished) are forgotten as well.
    SendConnects("127.0.0.6", server.port(), 2);
    ASSERT_TRUE(RunUntil([&] { server.Service(); }, [&] { return server.PeersFrom("127.0.0.6") == 2; }, 5));
    ASSERT_TRUE(RunUntil([&] { server.Service(); }, [&] { return server.PeersFrom("127.0.0.6") == 0; }, 5));
    EXPECT_EQ(server.guard->counts().expired, 4u);
    // A caller still at its handshake (its request resent, as ENet does when the answer is lost)
    // keeps its slot; once it falls silent, it goes.
    Stranger caller("127.0.0.8");
    ASSERT_TRUE(caller.bound());
    for (int i = 0; i < 6; ++i) {
        caller.Connect(server.port(), 1);
        RunUntil([&] { server.Service(); }, [] { return false; }, 0.3);
    }
    EXPECT_EQ(server.PeersFrom("127.0.0.8"), 1u) << "1.8 s in, heard from all along";
    ASSERT_TRUE(RunUntil([&] { server.Service(); }, [&] { return server.PeersFrom("127.0.0.8") == 0; }, 5));
}

TEST(ConnectionGuard, AnAddressHoldsOnlySoManySlotsAndAnAdmittedPeerKeepsItsOwn) {
    net::GuardLimits limits;
    limits.peers_per_address = 2;
    Server server(8, limits);
    Client client("127.0.0.7", server.port(), 5);
    size_t most = 0;
    auto both = [&] {
        server.Service();
        client.Service();
        most = std::max(most, server.PeersFrom("127.0.0.7"));
        // The first connection proves itself: it stays.
        if (!server.connected.empty()) server.guard->Admit(server.connected.front());
    };
    RunUntil(both, [] { return false; }, 2.5);
    EXPECT_LE(most, 2u);
    EXPECT_GE(client.connects, 1);
    ASSERT_FALSE(server.connected.empty());
    EXPECT_EQ(server.connected.front()->state, ENET_PEER_STATE_CONNECTED) << "admitted: kept past a second";
}

TEST(ConnectionGuard, AFullHostMakesRoomForANewcomer) {
    Server server(4);
    // Four strangers from four addresses take every slot with half-open connections.
    for (const char* from : {"127.0.0.10", "127.0.0.11", "127.0.0.12", "127.0.0.13"}) SendConnects(from, server.port(), 1);
    ASSERT_TRUE(RunUntil([&] { server.Service(); },
                         [&] {
                             size_t n = 0;
                             for (const char* from : {"127.0.0.10", "127.0.0.11", "127.0.0.12", "127.0.0.13"})
                                 n += server.PeersFrom(from);
                             return n == 4;
                         },
                         5));
    Client client("127.0.0.14", server.port(), 1);
    ASSERT_TRUE(RunUntil(
        [&] {
            server.Service();
            client.Service();
        },
        [&] { return client.connects == 1; }, 0.9))
        << "a slot freed at once, not when a stranger's second is up";
    EXPECT_GE(server.guard->counts().evicted, 1u);
}

TEST(ConnectionGuard, ACallerTryingAgainReplacesItsOwnStaleAttempts) {
    Server server(8);
    // Two attempts whose handshakes stalled hold all the slots the address may have...
    SendConnects("127.0.0.9", server.port(), 2);
    ASSERT_TRUE(RunUntil([&] { server.Service(); }, [&] { return server.PeersFrom("127.0.0.9") == 2; }, 5));
    // ...and the third gets in at once, not when the others' second is up.
    Client client("127.0.0.9", server.port(), 1);
    ASSERT_TRUE(RunUntil(
        [&] {
            server.Service();
            client.Service();
        },
        [&] { return client.connects == 1; }, 0.9));
    EXPECT_GE(server.guard->counts().evicted, 1u);
    EXPECT_LE(server.PeersFrom("127.0.0.9"), 2u);
}

TEST(ConnectionGuard, StrangersDatagramsAreRationedAnAdmittedPeersNever) {
    net::GuardLimits limits;
    limits.datagrams_per_second = 50;
    limits.datagram_burst = 100;
    Server server(4, limits);
    Client player("127.0.0.20", server.port(), 1);
    auto both = [&] {
        server.Service();
        player.Service();
    };
    ASSERT_TRUE(RunUntil(both, [&] { return !server.connected.empty() && player.connects == 1; }, 5));
    server.guard->Admit(server.connected.front());
    ENetPeer* to_server = &player.host->peers[0];
    for (int i = 0; i < 1000; ++i) {
        const uint8_t byte = uint8_t(i);
        enet_peer_send(to_server, 0, enet_packet_create(&byte, 1, ENET_PACKET_FLAG_UNSEQUENCED));
        enet_host_flush(player.host);  // a datagram each
        if (i % 50 == 0) server.Service();
    }
    ASSERT_TRUE(RunUntil(both, [&] { return server.received >= 1000; }, 5)) << server.received;
    EXPECT_EQ(server.guard->counts().datagrams_dropped, 0u);
    // A stranger's burst: far over its budget, most of it never reaches ENet.
    Stranger stranger("127.0.0.21");
    ASSERT_TRUE(stranger.bound());
    const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 1000; ++i) {
        stranger.Send(server.port(), junk, sizeof junk);
        if (i % 50 == 0) server.Service();
    }
    RunUntil([&] { server.Service(); }, [] { return false; }, 0.2);
    EXPECT_GT(server.guard->counts().datagrams_dropped, 500u);
    EXPECT_EQ(server.connected.front()->state, ENET_PEER_STATE_CONNECTED);
}

}  // namespace
}  // namespace quarvel::test
