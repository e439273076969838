/*
 * Messages are turned into bytes and back. Encode writes the magic, the kind byte and then that
 * kind's fields. Decode reads the same fields in the same order, checks every value's range, and
 * requires that no bytes are left over. Version strings travel with a length prefix and must be
 * printable ASCII. A start state travels zlib-compressed; it is inflated only into a buffer of its
 * stated size, and only when that size is reachable from the compressed length.
 */
#include "net/protocol.h"

#include <zlib.h>

#include <cstring>

#include "platform/le_bytes.h"

namespace quarvel::net {

namespace {

// These four bytes open every message, and Decode compares them byte for byte.
constexpr uint8_t kMagic[4] = {'Q', '2', 'N', 'P'};

using Writer = LeWriter;
using Reader = LeReader;

void WriteVersion(Writer& w, const std::string& v) {
    // The version is truncated to kMaxVersionChars, so its length byte never exceeds what
    // ReadVersion accepts.
    const size_t n = v.size() < kMaxVersionChars ? v.size() : kMaxVersionChars;
    w.U8(uint8_t(n));
    w.Raw(reinterpret_cast<const uint8_t*>(v.data()), n);
}

bool ReadVersion(Reader& r, std::string& out) {
    const uint8_t n = r.U8();
    // The length is checked before any bytes are taken, so a version longer than the limit is
    // refused outright.
    if (n > kMaxVersionChars) return false;
    const uint8_t* p = r.Take(n);
    if (!p) return false;
    for (size_t i = 0; i < n; ++i)
        if (p[i] < 0x20 || p[i] > 0x7e) return false;  // printed in messages: plain ASCII only
    out.assign(reinterpret_cast<const char*>(p), n);
    return true;
}

// The rules version ends a hello or a refusal; a game of protocol 1 sends none (0: unknown).
uint16_t ReadRules(Reader& r) { return r.AtEnd() ? 0 : r.U16(); }

}  // namespace

// The start state compresses to a single datagram (a few kB of mostly zeros), so a lost one costs a
// resend of one datagram rather than of several fragments.
void WriteStartState(Writer& w, const std::vector<uint8_t>& start) {
    // compressBound gives the worst-case deflated size, so compress2 always has enough room.
    uLongf zlen = compressBound(uLong(start.size()));
    std::vector<uint8_t> z(zlen);
    // If compress2 fails, zlen becomes 0. ReadStartState refuses a compressed length of 0, so a
    // failed compression is never read as an empty state.
    if (compress2(z.data(), &zlen, start.data(), uLong(start.size()), 6) != Z_OK) zlen = 0;
    // The inflated length comes first so that the reader can allocate exactly that much and no
    // more.
    w.U32(uint32_t(start.size()));
    w.U32(uint32_t(zlen));
    w.Raw(z.data(), zlen);
}

// Inflated only into a buffer of the stated size, and only when deflate could have reached that size
// from so few bytes (it packs at most about 1032 to 1): a small message cannot make the reader
// allocate much, and anything that does not inflate to exactly the stated size is refused.
bool ReadStartState(Reader& r, std::vector<uint8_t>& out) {
    const uint32_t n = r.U32();
    const uint32_t zn = r.U32();
    // For example, 100 compressed bytes allow at most 100 × 1032 + 64 = 103,264 inflated bytes, so
    // a claim of 1 MiB from 100 bytes is refused before anything is allocated.
    if (n == 0 || n > kMaxStartBytes || zn == 0 || uint64_t(n) > uint64_t(zn) * 1032 + 64) return false;
    const uint8_t* z = r.Take(zn);
    if (!z) return false;
    std::vector<uint8_t> start(n);
    // got starts as the buffer size. Output that would exceed it makes uncompress fail, and output
    // that falls short fails the got != n check.
    uLongf got = n;
    if (uncompress(start.data(), &got, z, zn) != Z_OK || got != n) return false;
    // out is only replaced on success.
    out = std::move(start);
    return true;
}

std::vector<uint8_t> Encode(const Message& m) {
    Writer w;
    w.bytes.reserve(32 + m.start.size() + m.pads.size());
    w.Raw(kMagic, 4);
    // The kind byte follows the magic directly, which is why Decode reads it from data[4].
    w.U8(uint8_t(m.kind));
    switch (m.kind) {
        case Kind::Hello:
            w.U16(m.protocol);
            WriteVersion(w, m.game_version);
            // The rules version is written last. ReadRules reads it only when bytes remain, so a
            // hello without it still decodes.
            w.U16(m.rules);
            break;
        case Kind::Refuse:
            w.U8(uint8_t(m.refuse));
            w.U16(m.protocol);
            WriteVersion(w, m.game_version);
            w.U16(m.rules);
            break;
        case Kind::Welcome:
            w.U64(m.token);
            w.U8(m.lockstep ? 1 : 0);
            w.U8(m.lockstep_delay);
            WriteStartState(w, m.start);
            break;
        case Kind::Ready:
        case Kind::Start:
        case Kind::Started:
            w.U64(m.token);
            break;
        case Kind::Inputs:
            w.U64(m.token);
            w.U32(m.ack);
            w.U32(m.at);
            // The signed advantage travels as its 16-bit pattern and is cast back on reading. For
            // example, -150 is sent as 0xFF6A and read back as -150.
            w.U16(uint16_t(m.advantage));
            w.U32(m.tick);
            // The count is one byte. PadOutbox::Fill keeps it within kMaxInputsPerMessage.
            w.U8(uint8_t(m.pads.size()));
            w.Raw(m.pads.data(), m.pads.size());
            break;
        case Kind::Hash:
        case Kind::Ping:
        case Kind::Pong:
            w.U64(m.token);
            w.U32(m.tick);
            w.U64(m.value);
            break;
        case Kind::Bye:
            w.U64(m.token);
            w.U8(uint8_t(m.bye));
            break;
    }
    return std::move(w.bytes);
}

bool Decode(const uint8_t* data, size_t size, Message& out) {
    // At least the magic and the kind byte must be present, and nothing larger than
    // kMaxMessageBytes is looked at.
    if (!data || size < 5 || size > kMaxMessageBytes || std::memcmp(data, kMagic, 4) != 0) return false;
    Reader r(data + 5, size - 5);
    Message m;
    // A kind byte outside the enumerators falls to the default branch and is refused.
    m.kind = Kind(data[4]);
    switch (m.kind) {
        case Kind::Hello:
            m.protocol = r.U16();
            if (!ReadVersion(r, m.game_version)) return false;
            m.rules = ReadRules(r);
            break;
        case Kind::Refuse: {
            const uint8_t why = r.U8();
            if (why != uint8_t(RefuseReason::Version) && why != uint8_t(RefuseReason::Busy)) return false;
            m.refuse = RefuseReason(why);
            m.protocol = r.U16();
            if (!ReadVersion(r, m.game_version)) return false;
            m.rules = ReadRules(r);
            break;
        }
        case Kind::Welcome: {
            m.token = r.U64();
            const uint8_t lockstep = r.U8();
            m.lockstep_delay = r.U8();
            // The lockstep flag must be exactly 0 or 1, and the delay at most kMaxInputDelay.
            if (lockstep > 1 || m.lockstep_delay > kMaxInputDelay) return false;
            m.lockstep = lockstep == 1;
            if (!ReadStartState(r, m.start)) return false;
            break;
        }
        case Kind::Ready:
        case Kind::Start:
        case Kind::Started:
            m.token = r.U64();
            break;
        case Kind::Inputs: {
            m.token = r.U64();
            m.ack = r.U32();
            m.at = r.U32();
            m.advantage = int16_t(r.U16());
            m.tick = r.U32();
            const uint8_t n = r.U8();
            // The last tick carried, tick + n - 1, may not pass kMaxTick. For example, tick
            // 100,000,000 with one pad passes, but with two pads it is refused. The sum is
            // computed in 64 bits.
            if (m.ack > kMaxTick || m.at > kMaxTick || m.tick == 0 || n > kMaxInputsPerMessage ||
                uint64_t(m.tick) + n > uint64_t(kMaxTick) + 1)
                return false;
            const uint8_t* p = r.Take(n);
            if (!p) return false;
            for (size_t i = 0; i < n; ++i)
                if (p[i] & ~kPadMask) return false;
            m.pads.assign(p, p + n);
            break;
        }
        case Kind::Hash:
        case Kind::Ping:
        case Kind::Pong:
            m.token = r.U64();
            m.tick = r.U32();
            m.value = r.U64();
            // Ping and Pong may carry tick 0, sent before any tick has run. A Hash always names a
            // tick from 1 on.
            if (m.tick > kMaxTick || (m.kind == Kind::Hash && m.tick == 0)) return false;
            break;
        case Kind::Bye: {
            m.token = r.U64();
            const uint8_t why = r.U8();
            // Only Quit through Finished are accepted.
            if (why < uint8_t(ByeReason::Quit) || why > uint8_t(ByeReason::Finished)) return false;
            m.bye = ByeReason(why);
            break;
        }
        default:
            return false;
    }
    // Bytes left after the kind's fields fail the whole message, so only the exact length is
    // accepted.
    if (!r.AtEnd()) return false;
    // out is written only after every check has passed.
    out = std::move(m);
    return true;
}

}  // namespace quarvel::net
