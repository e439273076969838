/*
 * Turns each lobby Message into its byte form and back. Encode writes the magic, the kind byte and
 * the fields through one Put per message type. Decode checks the magic and size, then GetKind
 * walks the variant's alternatives to find the type whose kKind matches, runs its Get, and refuses
 * the message unless every byte was used. Each Get chains small field readers with && so that the
 * first bad field stops the read. The file also sorts kinds by direction and by channel, and
 * checks and folds player names.
 */
#include "lobby/protocol.h"

#include <cstring>

#include "net/protocol.h"
#include "platform/le_bytes.h"

namespace quarvel::lobby {

namespace {

// The first four bytes of every message. Decode compares them before it looks at the kind byte.
constexpr uint8_t kMagic[4] = {'Q', '2', 'L', 'B'};

using Writer = LeWriter;
using Reader = LeReader;

// ---- the pieces fields are made of ----

void PutText(Writer& w, const std::string& s) {
    // The length goes in one byte, so a longer string is cut to its first 255 bytes. Such a string
    // still fails GetName or GetVersion on the reading side, because both limits are far below
    // 255.
    const size_t n = s.size() < 255 ? s.size() : 255;
    w.U8(uint8_t(n));
    w.Raw(reinterpret_cast<const uint8_t*>(s.data()), n);
}

// The bytes are taken before the name is checked. ValidName then refuses lengths outside 3..16 and
// any character other than letters, digits, - and _, so a zero length byte also fails here.
bool GetName(Reader& r, std::string& out) {
    const uint8_t n = r.U8();
    const uint8_t* p = r.Take(n);
    if (!p) return false;
    out.assign(reinterpret_cast<const char*>(p), n);
    return ValidName(out);
}

bool GetVersion(Reader& r, std::string& out) {
    const uint8_t n = r.U8();
    // The length is checked against the 32-character limit before any bytes are taken, so a
    // too-long version is refused without reading its text.
    if (n > kMaxVersionChars) return false;
    const uint8_t* p = r.Take(n);
    if (!p) return false;
    for (size_t i = 0; i < n; ++i)
        if (p[i] < 0x20 || p[i] > 0x7e) return false;  // shown to players: plain ASCII only
    out.assign(reinterpret_cast<const char*>(p), n);
    return true;
}

// Only 0 and 1 are accepted. A 2 leaves out false and refuses the message, so each flag has
// exactly one byte form.
bool GetBool(Reader& r, bool& out) {
    const uint8_t v = r.U8();
    out = v == 1;
    return v <= 1;
}

// Accepts first..last, both included. Most callers pass 1 as first, so a 0 byte, which names no
// value in those enums, is refused. Status is the exception and starts at 0.
template <class E>
bool GetEnum(Reader& r, E& out, uint8_t first, uint8_t last) {
    const uint8_t v = r.U8();
    out = E(v);
    return v >= first && v <= last;
}

// Ids are never 0 on the wire, so a zero id refuses the message. The same holds for 64-bit set ids
// and set tokens.
bool GetId32(Reader& r, uint32_t& out) {
    out = r.U32();
    return out != 0;
}

bool GetId64(Reader& r, uint64_t& out) {
    out = r.U64();
    return out != 0;
}

// A real character is 0..kCharacters-1. The kNoCharacter value is allowed only where may_be_none
// is set, which is in list entries whose characters are not shown yet. Choose and SetStart need
// real characters.
bool GetChara(Reader& r, uint8_t& out, bool may_be_none) {
    out = r.U8();
    return out < kCharacters || (may_be_none && out == kNoCharacter);
}

bool GetRating(Reader& r, uint16_t& out) {
    out = r.U16();
    return out <= kMaxRating;
}

void PutChange(Writer& w, const RatingChange& c) {
    w.U16(c.before);
    w.U16(c.after);
    w.U8(c.provisional ? 1 : 0);
}

bool GetChange(Reader& r, RatingChange& c) {
    return GetRating(r, c.before) && GetRating(r, c.after) && GetBool(r, c.provisional);
}

// The count is a 16-bit field, but it is refused above most. The callers resize only after this
// check, so a list never allocates more than its limit.
bool GetCount(Reader& r, size_t& n, size_t most) {
    n = r.U16();
    return n <= most;
}

// ---- one Put and one Get per message ----

// Hello and Welcome: a protocol and a game version.
template <class T>
void PutVersions(Writer& w, const T& m) {
    w.U16(m.protocol);
    PutText(w, m.game_version);
}
template <class T>
bool GetVersions(Reader& r, T& m) {
    m.protocol = r.U16();
    return GetVersion(r, m.game_version);
}

void Put(Writer& w, const Hello& m) { PutVersions(w, m); }
bool Get(Reader& r, Hello& m) { return GetVersions(r, m); }

void Put(Writer& w, const Register& m) { PutText(w, m.name); }
bool Get(Reader& r, Register& m) { return GetName(r, m.name); }

void Put(Writer& w, const SignIn& m) {
    PutText(w, m.name);
    w.Raw(m.secret.data(), m.secret.size());
}
// The secret is raw bytes with no length byte. Exactly kSecretBytes are copied.
bool Get(Reader& r, SignIn& m) {
    if (!GetName(r, m.name)) return false;
    const uint8_t* p = r.Take(kSecretBytes);
    if (!p) return false;
    std::memcpy(m.secret.data(), p, kSecretBytes);
    return true;
}

// These messages carry no fields. Their whole form is the magic and the kind byte, and GetKind's
// end check refuses any extra bytes.
void Put(Writer&, const QuickMatchJoin&) {}
bool Get(Reader&, QuickMatchJoin&) { return true; }
void Put(Writer&, const QuickMatchCancel&) {}
bool Get(Reader&, QuickMatchCancel&) { return true; }
void Put(Writer&, const ListSets&) {}
bool Get(Reader&, ListSets&) { return true; }
void Put(Writer&, const StopWatching&) {}
bool Get(Reader&, StopWatching&) { return true; }

void Put(Writer& w, const Challenge& m) { PutText(w, m.name); }
bool Get(Reader& r, Challenge& m) { return GetName(r, m.name); }

void Put(Writer& w, const ChallengeCancel& m) { w.U32(m.id); }
bool Get(Reader& r, ChallengeCancel& m) { return GetId32(r, m.id); }

void Put(Writer& w, const ChallengeAnswer& m) {
    w.U32(m.id);
    w.U8(m.accept ? 1 : 0);
}
bool Get(Reader& r, ChallengeAnswer& m) { return GetId32(r, m.id) && GetBool(r, m.accept); }

void Put(Writer& w, const Choose& m) {
    w.U64(m.set);
    w.U8(m.chara);
}
bool Get(Reader& r, Choose& m) { return GetId64(r, m.set) && GetChara(r, m.chara, false); }

void Put(Writer& w, const LeaveSet& m) { w.U64(m.set); }
bool Get(Reader& r, LeaveSet& m) { return GetId64(r, m.set); }
void Put(Writer& w, const GetReplay& m) { w.U64(m.set); }
bool Get(Reader& r, GetReplay& m) { return GetId64(r, m.set); }
void Put(Writer& w, const Watch& m) { w.U64(m.set); }
bool Get(Reader& r, Watch& m) { return GetId64(r, m.set); }
void Put(Writer& w, const Watching& m) { w.U64(m.set); }
bool Get(Reader& r, Watching& m) { return GetId64(r, m.set); }
void Put(Writer& w, const SetGone& m) { w.U64(m.set); }
bool Get(Reader& r, SetGone& m) { return GetId64(r, m.set); }

void Put(Writer& w, const Welcome& m) { PutVersions(w, m); }
bool Get(Reader& r, Welcome& m) { return GetVersions(r, m); }

void Put(Writer& w, const Refuse& m) {
    w.U8(uint8_t(m.reason));
    w.U16(m.protocol);
    PutText(w, m.game_version);
}
bool Get(Reader& r, Refuse& m) {
    // The reason is checked first. The protocol number is read without a range check, so that a
    // client can show which version the server speaks.
    if (!GetEnum(r, m.reason, 1, uint8_t(RefuseReason::Full))) return false;
    m.protocol = r.U16();
    return GetVersion(r, m.game_version);
}

// The secret is written only for a new name. Get mirrors this by reading it only when is_new is 1,
// so a sign-in's Identity is kSecretBytes shorter.
void Put(Writer& w, const Identity& m) {
    w.U8(m.is_new ? 1 : 0);
    PutText(w, m.name);
    if (m.is_new) w.Raw(m.secret.data(), m.secret.size());
    w.U16(m.rating.rating);
    w.U16(m.rating.deviation);
    w.U8(m.rating.provisional ? 1 : 0);
    w.U32(m.sets);
}
bool Get(Reader& r, Identity& m) {
    if (!GetBool(r, m.is_new) || !GetName(r, m.name)) return false;
    if (m.is_new) {
        const uint8_t* p = r.Take(kSecretBytes);
        if (!p) return false;
        std::memcpy(m.secret.data(), p, kSecretBytes);
    }
    if (!GetRating(r, m.rating.rating)) return false;
    m.rating.deviation = r.U16();
    // Deviation has no helper of its own, so its 0..kMaxDeviation range is checked here before the
    // provisional flag.
    if (m.rating.deviation > kMaxDeviation || !GetBool(r, m.rating.provisional)) return false;
    m.sets = r.U32();
    return true;
}

void Put(Writer& w, const Players& m) {
    w.U8(m.replace ? 1 : 0);
    w.U16(uint16_t(m.players.size()));
    for (const PlayerEntry& e : m.players) {
        PutText(w, e.name);
        w.U16(e.rating);
        w.U8(e.provisional ? 1 : 0);
        w.U8(uint8_t(e.status));
    }
}
bool Get(Reader& r, Players& m) {
    size_t n = 0;
    // The entries are read in order, and any bad field refuses the whole list. Status is the one
    // enum here that allows 0, which is Idle.
    if (!GetBool(r, m.replace) || !GetCount(r, n, kMaxListEntries)) return false;
    m.players.resize(n);
    for (PlayerEntry& e : m.players)
        if (!GetName(r, e.name) || !GetRating(r, e.rating) || !GetBool(r, e.provisional) ||
            !GetEnum(r, e.status, 0, uint8_t(Status::Watching)))
            return false;
    return true;
}

void Put(Writer& w, const PlayerGone& m) { PutText(w, m.name); }
bool Get(Reader& r, PlayerGone& m) { return GetName(r, m.name); }

void Put(Writer& w, const Sets& m) {
    w.U8(m.replace ? 1 : 0);
    w.U16(uint16_t(m.sets.size()));
    for (const SetEntry& e : m.sets) {
        w.U64(e.set);
        PutText(w, e.names[0]);
        PutText(w, e.names[1]);
        w.U8(e.chara[0]);
        w.U8(e.chara[1]);
        w.U8(e.started ? 1 : 0);
    }
}
bool Get(Reader& r, Sets& m) {
    size_t n = 0;
    if (!GetBool(r, m.replace) || !GetCount(r, n, kMaxListEntries)) return false;
    m.sets.resize(n);
    for (SetEntry& e : m.sets)
        if (!GetId64(r, e.set) || !GetName(r, e.names[0]) || !GetName(r, e.names[1]) ||
            !GetChara(r, e.chara[0], true) || !GetChara(r, e.chara[1], true) || !GetBool(r, e.started))
            return false;
    return true;
}

void Put(Writer& w, const ChallengeOffer& m) {
    w.U32(m.id);
    PutText(w, m.name);
    w.U16(m.rating);
    w.U8(m.provisional ? 1 : 0);
}
bool Get(Reader& r, ChallengeOffer& m) {
    return GetId32(r, m.id) && GetName(r, m.name) && GetRating(r, m.rating) && GetBool(r, m.provisional);
}

void Put(Writer& w, const ChallengeSent& m) {
    w.U32(m.id);
    PutText(w, m.name);
}
bool Get(Reader& r, ChallengeSent& m) { return GetId32(r, m.id) && GetName(r, m.name); }

void Put(Writer& w, const ChallengeClosed& m) {
    w.U32(m.id);
    w.U8(uint8_t(m.why));
}
bool Get(Reader& r, ChallengeClosed& m) {
    return GetId32(r, m.id) && GetEnum(r, m.why, 1, uint8_t(ChallengeEnd::Busy));
}

void Put(Writer& w, const MatchFound& m) {
    w.U64(m.set);
    w.U8(m.side);
    PutText(w, m.opponent);
    w.U16(m.rating);
    w.U8(m.provisional ? 1 : 0);
}
bool Get(Reader& r, MatchFound& m) {
    if (!GetId64(r, m.set)) return false;
    m.side = r.U8();
    // The side is 0 for left and 1 for right. The && order means the opponent's name is read only
    // after the side is valid.
    return m.side <= 1 && GetName(r, m.opponent) && GetRating(r, m.rating) && GetBool(r, m.provisional);
}

void Put(Writer& w, const SetStart& m) {
    w.U64(m.set);
    w.U8(m.chara[0]);
    w.U8(m.chara[1]);
}
bool Get(Reader& r, SetStart& m) {
    return GetId64(r, m.set) && GetChara(r, m.chara[0], false) && GetChara(r, m.chara[1], false);
}

void Put(Writer& w, const SetEnd& m) {
    w.U64(m.set);
    w.U8(uint8_t(m.result));
    w.U8(uint8_t(m.reason));
    PutChange(w, m.change[0]);
    PutChange(w, m.change[1]);
}
bool Get(Reader& r, SetEnd& m) {
    // Both enums start at 1. The upper bound is the enum's last value, so adding a value past
    // Abandoned or Stopped also means changing the bound here.
    return GetId64(r, m.set) && GetEnum(r, m.result, 1, uint8_t(SetResult::Abandoned)) &&
           GetEnum(r, m.reason, 1, uint8_t(SetReason::Stopped)) && GetChange(r, m.change[0]) &&
           GetChange(r, m.change[1]);
}

void Put(Writer& w, const SetList& m) {
    w.U16(uint16_t(m.sets.size()));
    for (const SetSummary& e : m.sets) {
        w.U64(e.set);
        w.U64(e.date);
        w.U8(e.side);
        PutText(w, e.opponent);
        w.U8(e.chara[0]);
        w.U8(e.chara[1]);
        w.U8(uint8_t(e.result));
        w.U8(uint8_t(e.reason));
        PutChange(w, e.mine);
        w.U8(e.replay ? 1 : 0);
    }
}
bool Get(Reader& r, SetList& m) {
    size_t n = 0;
    if (!GetCount(r, n, kMaxSetSummaries)) return false;
    m.sets.resize(n);
    for (SetSummary& e : m.sets) {
        if (!GetId64(r, e.set)) return false;
        e.date = r.U64();
        e.side = r.U8();
        // The date and side have no helpers, so they are range-checked inline alongside the
        // chained reads. The date is bounded by kMaxDate and the side must be 0 or 1.
        if (e.date > kMaxDate || e.side > 1 || !GetName(r, e.opponent) || !GetChara(r, e.chara[0], true) ||
            !GetChara(r, e.chara[1], true) || !GetEnum(r, e.result, 1, uint8_t(SetResult::Abandoned)) ||
            !GetEnum(r, e.reason, 1, uint8_t(SetReason::Stopped)) || !GetChange(r, e.mine) ||
            !GetBool(r, e.replay))
            return false;
    }
    return true;
}

void Put(Writer& w, const ReplayData& m) {
    w.U64(m.set);
    w.U32(m.total);
    w.U32(m.offset);
    w.U16(uint16_t(m.bytes.size()));
    w.Raw(m.bytes.data(), m.bytes.size());
}
bool Get(Reader& r, ReplayData& m) {
    if (!GetId64(r, m.set)) return false;
    m.total = r.U32();
    m.offset = r.U32();
    const size_t n = r.U16();
    // The length field is 16 bits, so a chunk of kMaxReplayChunk (32 KiB) or less always fits.
    if (m.total == 0 || m.total > kMaxReplayBytes || n == 0 || n > kMaxReplayChunk || m.offset >= m.total ||
        n > m.total - m.offset)
        return false;
    const uint8_t* p = r.Take(n);
    if (!p) return false;
    m.bytes.assign(p, p + n);
    return true;
}

void Put(Writer& w, const Error& m) { w.U8(uint8_t(m.code)); }
// The upper bound comes from kLastErrorCode, so a new ErrorCode placed after ServerTrouble also
// needs that constant moved.
bool Get(Reader& r, Error& m) { return GetEnum(r, m.code, 1, kLastErrorCode); }

void Put(Writer& w, const Goodbye& m) { w.U8(uint8_t(m.reason)); }
bool Get(Reader& r, Goodbye& m) { return GetEnum(r, m.reason, 1, uint8_t(GoodbyeReason::Misbehaved)); }

// ---- the set being played, and watching ----

bool GetTick(Reader& r, uint32_t& out, bool may_be_zero) {
    out = r.U32();
    return out <= kMaxTick && (may_be_zero || out != 0);
}

// Pads of ticks first .. first + n - 1: a count byte, then a byte each.
void PutPads(Writer& w, uint32_t first, const std::vector<uint8_t>& pads) {
    w.U32(first);
    w.U8(uint8_t(pads.size()));
    w.Raw(pads.data(), pads.size());
}
bool GetPads(Reader& r, uint32_t& first, std::vector<uint8_t>& pads) {
    if (!GetTick(r, first, false)) return false;
    const uint8_t n = r.U8();
    // The sum is taken in 64 bits so that a first near the 32-bit limit cannot wrap. With first =
    // kMaxTick, one pad is accepted and two are refused. An empty run is allowed, for when
    // everything has been acknowledged.
    if (n > kMaxPadsPerMessage || uint64_t(first) + n > uint64_t(kMaxTick) + 1) return false;
    const uint8_t* p = r.Take(n);
    if (!p) return false;
    for (size_t i = 0; i < n; ++i)
        if (p[i] > kPadBits) return false;
    pads.assign(p, p + n);
    return true;
}

bool GetToken(Reader& r, uint64_t& out) { return GetId64(r, out); }

void Put(Writer& w, const SetState& m) {
    w.U64(m.set);
    w.U64(m.token);
    w.U8(m.side);
    net::WriteStartState(w, m.start);
}
bool Get(Reader& r, SetState& m) {
    if (!GetId64(r, m.set) || !GetToken(r, m.token)) return false;
    m.side = r.U8();
    return m.side <= 1 && net::ReadStartState(r, m.start);
}

void Put(Writer& w, const SetReady& m) { w.U64(m.token); }
bool Get(Reader& r, SetReady& m) { return GetToken(r, m.token); }
void Put(Writer& w, const SetGo& m) { w.U64(m.token); }
bool Get(Reader& r, SetGo& m) { return GetToken(r, m.token); }

void Put(Writer& w, const Pads& m) {
    w.U64(m.token);
    w.U32(m.ack);
    w.U32(m.at);
    // The signed lead travels as its 16-bit pattern and is cast back on reading, so -5 is sent as
    // 65531 and read back as -5.
    w.U16(uint16_t(m.lead));
    PutPads(w, m.first, m.pads);
}
bool Get(Reader& r, Pads& m) {
    if (!GetToken(r, m.token) || !GetTick(r, m.ack, true) || !GetTick(r, m.at, true)) return false;
    m.lead = int16_t(r.U16());
    return GetPads(r, m.first, m.pads);
}

void Put(Writer& w, const RelayPads& m) {
    w.U64(m.token);
    w.U32(m.ack);
    w.U32(m.at);
    w.U16(uint16_t(m.lead));
    w.U16(m.quiet);
    PutPads(w, m.first, m.pads);
}
bool Get(Reader& r, RelayPads& m) {
    if (!GetToken(r, m.token) || !GetTick(r, m.ack, true) || !GetTick(r, m.at, true)) return false;
    m.lead = int16_t(r.U16());
    m.quiet = r.U16();
    return GetPads(r, m.first, m.pads);
}

void Put(Writer& w, const SetHash& m) {
    w.U64(m.token);
    w.U32(m.tick);
    w.U64(m.hash);
}
bool Get(Reader& r, SetHash& m) {
    if (!GetToken(r, m.token) || !GetTick(r, m.tick, false)) return false;
    m.hash = r.U64();
    // A hash is sent only for every tenth tick, so any other tick refuses the message. Tick 0 has
    // already been refused by GetTick.
    return m.tick % 10 == 0;
}

template <class T>
void PutPing(Writer& w, const T& m) {
    w.U64(m.token);
    w.U32(m.tick);
    w.U64(m.clock);
}
template <class T>
bool GetPing(Reader& r, T& m) {
    // The clock is not range-checked because it is only echoed back to its sender.
    if (!GetToken(r, m.token) || !GetTick(r, m.tick, true)) return false;
    m.clock = r.U64();
    return true;
}
void Put(Writer& w, const SetPing& m) { PutPing(w, m); }
bool Get(Reader& r, SetPing& m) { return GetPing(r, m); }
void Put(Writer& w, const SetPong& m) { PutPing(w, m); }
bool Get(Reader& r, SetPong& m) { return GetPing(r, m); }

void Put(Writer& w, const SetStop& m) {
    w.U64(m.token);
    w.U32(m.tick);
}
bool Get(Reader& r, SetStop& m) { return GetToken(r, m.token) && GetTick(r, m.tick, false); }

void Put(Writer& w, const SetDiffers& m) {
    w.U64(m.set);
    w.U32(m.tick);
    w.U64(m.yours);
    w.U64(m.server);
}
bool Get(Reader& r, SetDiffers& m) {
    if (!GetId64(r, m.set) || !GetTick(r, m.tick, false)) return false;
    m.yours = r.U64();
    m.server = r.U64();
    return true;
}

void Put(Writer& w, const SetFinal& m) {
    w.U64(m.set);
    w.U32(m.ticks);
    w.U64(m.hash);
}
bool Get(Reader& r, SetFinal& m) {
    if (!GetId64(r, m.set) || !GetTick(r, m.ticks, true)) return false;
    m.hash = r.U64();
    return true;
}

void Put(Writer& w, const WatchStart& m) {
    w.U64(m.set);
    PutText(w, m.names[0]);
    PutText(w, m.names[1]);
    net::WriteStartState(w, m.start);
}
bool Get(Reader& r, WatchStart& m) {
    return GetId64(r, m.set) && GetName(r, m.names[0]) && GetName(r, m.names[1]) && net::ReadStartState(r, m.start);
}

void Put(Writer& w, const WatchPads& m) {
    w.U64(m.set);
    w.U32(m.first);
    w.U16(uint16_t(m.pads.size()));
    for (const auto& p : m.pads) {
        w.U8(p[0]);
        w.U8(p[1]);
    }
}
bool Get(Reader& r, WatchPads& m) {
    if (!GetId64(r, m.set) || !GetTick(r, m.first, false)) return false;
    const size_t n = r.U16();
    // At least one tick is required, unlike Pads. The same 64-bit sum keeps first + n - 1 within
    // kMaxTick.
    if (n == 0 || n > kMaxWatchTicks || uint64_t(m.first) + n > uint64_t(kMaxTick) + 1) return false;
    // The pads come as pairs, the left pad then the right pad of each tick, so 2n bytes are taken
    // at once and split below.
    const uint8_t* p = r.Take(2 * n);
    if (!p) return false;
    m.pads.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (p[2 * i] > kPadBits || p[2 * i + 1] > kPadBits) return false;
        m.pads[i] = {p[2 * i], p[2 * i + 1]};
    }
    return true;
}

// Finds the message type of a kind among the variant's alternatives, and reads it.
template <size_t I = 0>
bool GetKind(Kind kind, Reader& r, Message& out) {
    if constexpr (I < std::variant_size_v<Message>) {
        using T = std::variant_alternative_t<I, Message>;
        if (T::kKind != kind) return GetKind<I + 1>(kind, r, out);
        T m;
        // The AtEnd check refuses trailing bytes, so a message must be exactly its fields. out is
        // assigned only on success, which leaves it untouched on failure.
        if (!Get(r, m) || !r.AtEnd()) return false;
        out = std::move(m);
        return true;
    } else {
        return false;
    }
}

}  // namespace

Kind KindOf(const Message& m) {
    // Each alternative's static kKind gives its kind, so the kind byte and the type can never
    // disagree.
    return std::visit([](const auto& x) { return std::decay_t<decltype(x)>::kKind; }, m);
}

std::vector<uint8_t> Encode(const Message& m) {
    Writer w;
    w.Raw(kMagic, 4);
    w.U8(uint8_t(KindOf(m)));
    std::visit([&](const auto& x) { Put(w, x); }, m);
    return std::move(w.bytes);
}

// Kinds 1..31 are all client requests, and the listed set kinds are what a player sends during a
// set. SetPing and SetPong appear here and in FromServer, because they are relayed.
bool FromClient(Kind k) {
    const uint8_t v = uint8_t(k);
    if (v >= 1 && v <= 31) return true;
    switch (k) {
        case Kind::SetReady:
        case Kind::Pads:
        case Kind::SetHash:
        case Kind::SetPing:
        case Kind::SetPong:
        case Kind::SetStop: return true;
        default: return false;
    }
}

bool FromServer(Kind k) {
    const uint8_t v = uint8_t(k);
    // Kinds 32..63 are all server messages, plus the set and watch kinds the server sends.
    if (v >= 32 && v <= 63) return true;
    switch (k) {
        case Kind::SetState:
        case Kind::SetGo:
        case Kind::RelayPads:
        case Kind::SetPing:
        case Kind::SetPong:
        case Kind::SetDiffers:
        case Kind::SetFinal:
        case Kind::WatchStart:
        case Kind::WatchPads: return true;
        default: return false;
    }
}

// These four repeat their contents in the next message, so a lost one costs nothing.
bool Unreliable(Kind k) {
    return k == Kind::Pads || k == Kind::RelayPads || k == Kind::SetPing || k == Kind::SetPong;
}

bool Decode(const uint8_t* data, size_t size, Message& out) {
    // A message needs at least the 4-byte magic and the kind byte. The Reader then covers only the
    // fields after those 5 bytes.
    if (!data || size < 5 || size > kMaxMessageBytes || std::memcmp(data, kMagic, 4) != 0) return false;
    Reader r(data + 5, size - 5);
    return GetKind(Kind(data[4]), r, out);
}

bool ValidName(std::string_view name) {
    // The length is checked before the characters, so an empty or overlong name is refused without
    // scanning it.
    if (name.size() < kMinNameChars || name.size() > kMaxNameChars) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string NameKey(std::string_view name) {
    std::string key(name);
    // The lowering runs first, so 'I' becomes 'i' and is then folded to 'l' in the same pass. For
    // example, "AIice" becomes "aiice" and then "alice", and "B0b" becomes "bob".
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c == '0') c = 'o';
        else if (c == '1' || c == 'i') c = 'l';
    }
    return key;
}

}  // namespace quarvel::lobby
