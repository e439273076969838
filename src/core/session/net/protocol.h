// The messages two games exchange in a network VS session, and their byte form. The transport
// (ENet, in the net host module) only moves these bytes; everything here is plain code so the
// decoder can be fuzzed and tested without sockets. Every byte from the network is untrusted:
// Decode checks the magic, the kind, the exact length and the range of every value, and a
// message that fails any check is dropped whole.
//
// Byte form, little-endian: "Q2NP" magic (4 bytes), kind (1 byte), then the kind's fields. Hello
// and Refuse keep their byte form from one protocol version to the next, so that a game of another
// version is always told which version this one is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/le_bytes.h"
#include "rules_version.h"

namespace quarvel::net {

// 2: pads acknowledged both ways, a three-way start; the hello and the refusal end with the rules
// version (a game of protocol 1 sends none).
inline constexpr uint16_t kProtocolVersion = 2;
inline constexpr uint16_t kDefaultPort = 7423;
inline constexpr size_t kMaxVersionChars = 32;
inline constexpr size_t kMaxInputsPerMessage = 64;
inline constexpr uint32_t kMaxTick = 100'000'000;  // far past any session (two months of play)
inline constexpr size_t kMaxMessageBytes = size_t(64) << 10;  // on the wire
inline constexpr size_t kMaxStartBytes = size_t(1) << 20;     // a start state, inflated
inline constexpr uint8_t kMaxInputDelay = 3;
inline constexpr uint8_t kPadMask = 31;  // the five pad bits

// Inputs, Ping and Pong travel unreliable (a lost one is made good by the next); every other kind
// is delivered reliably and in order.
enum class Kind : uint8_t {
    Hello = 1,    // guest -> host: protocol, rules and game version
    Welcome = 2,  // host -> guest: session token, how to play, the state both start from
    Refuse = 3,   // host -> guest: why not (another protocol or rules, a session already running)
    Ready = 4,    // guest -> host: the start state is in place and the round trip measured
    Inputs = 5,   // either way: the pads the other has not acknowledged, and acknowledgements
    Hash = 6,     // either way: the state hash after a confirmed tick
    Ping = 7,     // either way: measures the round trip (the clock comes back in a Pong)
    Pong = 8,
    Bye = 9,      // either way: the sender leaves
    Start = 10,   // host -> guest: the Ready arrived; the set begins
    Started = 11, // guest -> host: the Start arrived; the host begins
};

enum class RefuseReason : uint8_t { Version = 1, Busy = 2 };
enum class ByeReason : uint8_t { Quit = 1, Desync = 2, Finished = 3 };

struct Message {
    Kind kind = Kind::Hello;
    uint64_t token = 0;  // every kind but Hello and Refuse: the session's token
    // Hello, Refuse: two games play together when protocol and rules are the same; the game
    // (package) version is told to the player.
    uint16_t protocol = kProtocolVersion;
    uint16_t rules = kRulesVersion;
    std::string game_version;
    RefuseReason refuse = RefuseReason::Version;
    // Welcome
    bool lockstep = false;
    uint8_t lockstep_delay = 0;  // 0..kMaxInputDelay
    std::vector<uint8_t> start;  // SerializeSim of the state both games start from
    // Inputs (pads of ticks tick .. tick + pads.size() - 1), Hash, Ping/Pong
    uint32_t tick = 0;         // Inputs: the first tick; Hash: the tick; Ping/Pong: the sender's tick
    std::vector<uint8_t> pads;  // Inputs: 0..kMaxInputsPerMessage pad bytes
    uint32_t ack = 0;           // Inputs: the receiver's pads the sender holds, ticks 1..ack
    uint32_t at = 0;            // Inputs: the tick the sender has run up to
    int16_t advantage = 0;      // Inputs: how far the sender runs ahead, in hundredths of a tick
    uint64_t value = 0;         // Hash: the hash; Ping/Pong: the sender's clock, echoed
    ByeReason bye = ByeReason::Quit;
};

// A start state in its compressed form (length, compressed length, zlib bytes), as a Welcome
// carries it; the server's protocol carries it the same way. Reading inflates only up to the stated
// length (at most kMaxStartBytes), and only when deflate could reach it from so few bytes.
void WriteStartState(LeWriter& w, const std::vector<uint8_t>& start);
bool ReadStartState(LeReader& r, std::vector<uint8_t>& out);

std::vector<uint8_t> Encode(const Message& m);
// False (and `out` untouched) for anything that is not exactly one well-formed message of this
// protocol. A Welcome's start state travels compressed; it is inflated only up to its stated size,
// which may not pass kMaxMessageBytes.
bool Decode(const uint8_t* data, size_t size, Message& out);

}  // namespace quarvel::net
