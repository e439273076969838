// What the lobby and the sets being played need of the network: messages to a connection, reliable
// or not, and closing it. The ENet loop (server.h) is one; the tests have another.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarvel::server {

using ConnId = uint64_t;

class Link {
public:
    virtual ~Link() = default;
    // One message to one connection (reliable, in order).
    virtual void Send(ConnId conn, const std::vector<uint8_t>& bytes) = 0;
    // One message of a set's pad line: unreliable and unsequenced, on a channel of its own, so
    // that a lost one holds nothing up (the next one repeats what it carried).
    virtual void SendUnreliable(ConnId conn, const std::vector<uint8_t>& bytes) = 0;
    // Closes the connection once what was sent to it has gone out. The lobby forgets the
    // connection at once; a later Disconnected for it is ignored.
    virtual void Close(ConnId conn) = 0;
    // Bytes sent to the connection and not yet acknowledged by it.
    virtual size_t Backlog(ConnId conn) const = 0;
    // The connection plays a set (or no longer does). A player's silences are judged by the set,
    // which waits for its pads for seconds before it forfeits; the network must not give up on it
    // sooner.
    virtual void Playing(ConnId conn, bool playing) = 0;
    // The message being handled brought this many new pads of a set, and they were just handed on
    // to the other player: the network side may time that relay (from the message's arrival to
    // its sending on).
    virtual void Relayed(uint64_t pads) { (void)pads; }
};

}  // namespace quarvel::server
