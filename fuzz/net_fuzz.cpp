// libFuzzer target for what arrives from the network: the input is cut into messages (a length
// byte pair before each), every one goes through the decoder, and those that decode are handed to
// a running session as the peer's pads, acknowledgements and hashes (and to the round trip and
// time keeping as its pongs and leads), with ticks run in between. Nothing a peer sends may
// crash, hang or grow the session without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/link.h"
#include "net/protocol.h"
#include "net/session.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarvel;
    static std::vector<uint8_t> start = [] {
        auto game = std::make_unique<World>();
        std::vector<uint8_t> s;
        net::MakeStartState(*game, s);
        return s;
    }();
    // One world for every run, put back on the start state each time (building one is slow).
    static auto w = std::make_unique<World>();
    static auto other = std::make_unique<World>();
    std::string error;
    if (!net::EnterStartState(*w, start, QUARVEL_BINARY_DIR, error)) __builtin_trap();
    net::Session session;
    session.Start(*w, {1, 0, false});
    net::RoundTrip rtt;
    net::TimeSync sync;
    size_t pos = 0;
    int messages = 0;
    while (pos + 2 <= size && messages++ < 64) {
        const size_t n = size_t(data[pos]) | size_t(data[pos + 1]) << 8;
        pos += 2;
        const size_t take = n < size - pos ? n : size - pos;
        net::Message m;
        if (net::Decode(data + pos, take, m)) {
            if (m.kind == net::Kind::Inputs) {
                if (session.OnInputsMessage(m)) sync.Remote(m.advantage / 100.0);
            } else if (m.kind == net::Kind::Hash) {
                session.OnHash(m.tick, m.value);
            } else if (m.kind == net::Kind::Ping) {
                rtt.Sent(m.value);
            } else if (m.kind == net::Kind::Pong) {
                rtt.Echo(m.value, m.value + m.tick);
                sync.Local(double(int32_t(m.tick)) / 7.0);
                sync.Recommend();
            } else if (m.kind == net::Kind::Welcome) {
                net::EnterStartState(*other, m.start, QUARVEL_BINARY_DIR, error);
            }
            if (session.tick() < 12) session.Advance(uint8_t(m.tick));
        }
        pos += take;
    }
    std::vector<net::Message> out;
    session.TakeHashes(1, out);
    net::Message pads;
    session.MakeInputs(1, pads);
    if (pads.pads.size() > net::kMaxInputsPerMessage || rtt.median_ms() > 60'000) __builtin_trap();
    return 0;
}
