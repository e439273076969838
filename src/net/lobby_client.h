// The game's side of a connection to quarvel2-server: ENet to the server's port, the lobby's
// messages in and out. It only moves messages: what to send and what to make of the answers is
// its user's (the window's lobby in src/app/online.*, the tests; the headless online client
// next). What the server sends is checked by the same strict decoder as everything else from the
// network.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "lobby/protocol.h"

namespace quarvel::net {

class LobbyClient {
public:
    enum class State { Idle, Connecting, Connected, Closed };

    LobbyClient();
    ~LobbyClient();  // closes at once
    LobbyClient(const LobbyClient&) = delete;
    LobbyClient& operator=(const LobbyClient&) = delete;

    // Starts connecting to a server by name or address; false with one line in error.
    bool Connect(const std::string& host, uint16_t port, std::string& error);
    // The local address to send from ("" : any); set before Connect. The load generator gives each
    // of its many clients an address of its own on 127.0.0.0/8.
    std::string local_address;
    // The UDP socket, to wait on many clients at once (-1 before Connect).
    int socket_fd() const;
    // Handles the network for up to timeout_ms (returns early when something arrived).
    void Pump(int timeout_ms);
    // Sends a message: reliable and in order on channel 0 (held until the connection is made), or,
    // for a set's pads and pings (lobby::Unreliable), at once on channel 1 and unreliable.
    void Send(const lobby::Message& m);
    // Puts what was sent out on the wire now instead of at the next Pump.
    void FlushNow();
    // Sends raw bytes, as they are: for tests of what the server does with anything else.
    void SendBytes(const std::vector<uint8_t>& bytes);
    // Says goodbye and waits up to linger_ms for it to go out.
    void Close(int linger_ms = 200);

    State state() const { return state_; }
    // What the server sent, oldest first.
    std::deque<lobby::Message>& inbox() { return inbox_; }
    // Messages from the server that did not decode (dropped).
    uint64_t dropped() const { return dropped_; }
    uint64_t sent() const { return sent_; }  // messages
    uint64_t bytes_sent() const;            // on the wire, ENet's headers included
    uint32_t enet_rtt_ms() const;
    // The default hello: this game's protocol and version.
    static lobby::Hello MakeHello();

private:
    struct Enet;
    std::unique_ptr<Enet> enet_;
    State state_ = State::Idle;
    std::deque<lobby::Message> inbox_;
    std::deque<std::vector<uint8_t>> pending_;
    uint64_t dropped_ = 0;
    uint64_t sent_ = 0;
    void Flush();
};

}  // namespace quarvel::net
