/*
 * Turns a recorded match into a file and back, records matches as they are played, and plays a
 * recording back to check it. Encode writes magic, format version and header, then the
 * zlib-compressed body (start state, one flags byte per tick with only the fields that byte names,
 * checkpoint hashes), and ends with an XXH3 sum of everything before it. Decode and DecodeHeader
 * both go through CheckPrefix, and Decode then checks every value against its range before it
 * hands back a Replay. The Recorder is called with BeforeTick and AfterTick around each tick and
 * queues finished replays for TakeFinished. Verify runs a Player over a replay and compares its
 * hashes with the recorded ones.
 */
#include "replay/replay.h"

#define XXH_INLINE_ALL
#include <xxhash.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>

#include "platform/le_bytes.h"
#include "platform/read_file.h"
#include "platform/write_file.h"
#include "shell/frame.h"
#include "replay/state.h"
#include "world.h"

#ifndef QUARVEL_VERSION
// Used when the build gives no version text; it is then what GameVersion returns and what new
// headers record.
#define QUARVEL_VERSION "unknown"
#endif

namespace quarvel::replay {

namespace {

constexpr uint8_t kMagic[4] = {'Q', '2', 'R', 'P'};
// Magic, format version and the longest header (a 32-byte version text), with room to spare.
constexpr size_t kMaxHeaderBytes = 256;

// One bit per optional part of a tick's record. Bits 0x40 and 0x80 are unused, and Decode refuses
// a tick that sets either of them.
enum : uint8_t {
    TickPad0 = 1,
    TickPad1 = 2,
    TickMouse = 4,
    TickInactive = 8,
    TickAbout = 16,
    TickPanel = 32,
};

using Writer = LeWriter;
using Reader = LeReader;

// The five counters take one byte each and the two bit sets two bytes each, 9 bytes in all, in the
// order GetPanel reads them back.
void PutPanel(Writer& o, const PanelValues& v) {
    o.U8(v.Level), o.U8(v.Point), o.U8(v.Rate), o.U8(v.DeepLeft), o.U8(v.DeepRight);
    o.U16(v.checks), o.U16(v.enabled);
}

// All fields are read before anything is checked, so a bad value never leaves the reader part-way
// through the record. The result is false when the reader failed or any value is out of its range,
// for example a Point of 0 or a checks value of 1024 or more.
bool GetPanel(Reader& in, PanelValues& v) {
    v.Level = in.U8(), v.Point = in.U8(), v.Rate = in.U8(), v.DeepLeft = in.U8(), v.DeepRight = in.U8();
    v.checks = in.U16(), v.enabled = in.U16();
    return in.ok() && v.Level <= 4 && v.Point >= 1 && v.Point <= 3 && v.Rate <= 4 && v.DeepLeft <= 18 &&
           v.DeepRight <= 18 && v.checks < (1u << 10) && v.enabled < (1u << 11);
}

// The version text is cut to 32 bytes, so its length always fits the byte in front of it and
// GetHeader's limit of 32.
void PutHeader(Writer& o, const Header& h) {
    // Longer version texts are cut here rather than refused, so the header keeps a fixed upper
    // size (see kMaxHeaderBytes).
    const size_t n = std::min<size_t>(h.game_version.size(), 32);
    o.U8(uint8_t(n));
    o.Raw(reinterpret_cast<const uint8_t*>(h.game_version.data()), n);
    o.U16(h.rules_version);
    o.U64(uint64_t(h.date));
    o.U8(h.mode), o.U8(h.chara[0]), o.U8(h.chara[1]), o.U8(h.kind[0]), o.U8(h.kind[1]), o.U8(h.stage);
    PutPanel(o, h.rules);
    o.U8(h.winner);
    o.U32(h.length);
    o.U64(h.final_hash);
}

// Format 1 named the package, not the rules: the packages that wrote it, and their rules.
struct PackageRules {
    const char* game_version;
    uint16_t rules_version;
};
// A format 1 file written by "1.1.0" gets rules version 1. Any other version text gets 0, which
// CheckPrefix reports as rules this game does not know.
constexpr PackageRules kFormat1Packages[] = {{"1.0.0", 1}, {"1.1.0", 1}};

uint16_t RulesOfPackage(const std::string& game_version) {
    for (const PackageRules& p : kFormat1Packages)
        if (game_version == p.game_version) return p.rules_version;
    return 0;  // unknown
}

// This must read the fields in the order of the given format. Format 1 has no rules version (it is
// looked up by version text) and has one extra byte before the final hash.
bool GetHeader(Reader& in, uint16_t format, Header& h, std::string& error) {
    const uint8_t n = in.U8();
    const uint8_t* text = in.Take(n);
    if (!in.ok() || n > 32) {
        error = "the replay header is damaged";
        return false;
    }
    h.game_version.assign(reinterpret_cast<const char*>(text), n);
    // Only printable ASCII is accepted, since the text is later put into error messages.
    for (char c : h.game_version)
        if (c < 0x20 || c > 0x7e) {
            error = "the replay header is damaged";
            return false;
        }
    h.rules_version = format >= 2 ? in.U16() : RulesOfPackage(h.game_version);
    h.date = int64_t(in.U64());
    h.mode = in.U8(), h.chara[0] = in.U8(), h.chara[1] = in.U8(), h.kind[0] = in.U8(), h.kind[1] = in.U8();
    h.stage = in.U8();
    const bool rules_ok = GetPanel(in, h.rules);
    h.winner = in.U8();
    h.length = in.U32();
    if (format == 1) in.U8();  // reserved, always 0
    h.final_hash = in.U64();
    // The ranges are checked only after every field has been read, so a file cut short and a file
    // with bad values both give the same message.
    if (!in.ok() || !rules_ok || h.mode < Mode1P || h.mode > ModeDemo || h.chara[0] > 7 || h.chara[1] > 7 ||
        h.kind[0] > KindAbsent || h.kind[1] > KindAbsent || h.stage > 7 || h.winner > WinnerAbandoned ||
        h.length > kMaxTicks) {
        error = "the replay header is damaged";
        return false;
    }
    return true;
}

// Always 16 lowercase hex digits, padded with zeros, so hashes in messages line up.
std::string Hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The fixed part every file starts with: magic, format version, header. Leaves `in` at the body.
bool CheckPrefix(Reader& in, size_t size, Header& h, std::string& error) {
    if (size == 0) {
        error = "the replay file is empty";
        return false;
    }
    if (size > kMaxFileBytes) {
        error = "the replay file is too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    const uint8_t* magic = in.Take(4);
    if (!magic || std::memcmp(magic, kMagic, 4) != 0) {
        error = "not a Quarvel2 replay file";
        return false;
    }
    const uint16_t version = in.U16();
    if (!in.ok()) {
        error = "the replay file is cut short";
        return false;
    }
    if (version < kOldestFormatVersion || version > kFormatVersion) {
        error = "replay format version " + std::to_string(version) + " is not supported (this game reads versions " +
                std::to_string(kOldestFormatVersion) + " to " + std::to_string(kFormatVersion) + ")";
        return false;
    }
    if (!GetHeader(in, version, h, error)) return false;
    if (h.rules_version == 0) {
        error = "the replay was recorded by Quarvel2 " + h.game_version + ", whose rules this Quarvel2 (" +
                GameVersion() + ") does not know";
        return false;
    }
    // A replay only plays back under the rules it was recorded with, even when its format version
    // can be read.
    if (h.rules_version != kRulesVersion) {
        error = "the replay was recorded by Quarvel2 " + h.game_version + " with rules version " +
                std::to_string(h.rules_version) + "; this is Quarvel2 " + GameVersion() + " with rules version " +
                std::to_string(kRulesVersion);
        return false;
    }
    return true;
}

}  // namespace

const char* GameVersion() { return QUARVEL_VERSION; }

// Each tick costs one flags byte plus only the fields whose bit is set. A tick with both pads 0,
// the same mouse as before, active, not about and no panel change is stored as a single zero byte.
std::vector<uint8_t> Encode(const Replay& r) {
    Writer body;
    body.U32(uint32_t(r.start.size()));
    body.Raw(r.start.data(), r.start.size());
    body.U32(uint32_t(r.ticks.size()));
    // The mouse is stored only when it moves. Decode starts from the same {0, 0}, so a first tick
    // at {0, 0} needs no mouse field.
    std::array<int16_t, 2> mouse{};
    for (const TickInput& t : r.ticks) {
        uint8_t flags = 0;
        if (t.pad[0]) flags |= TickPad0;
        if (t.pad[1]) flags |= TickPad1;
        if (t.mouse != mouse) flags |= TickMouse;
        if (!t.active) flags |= TickInactive;
        if (t.about) flags |= TickAbout;
        if (t.has_panel) flags |= TickPanel;
        body.U8(flags);
        if (flags & TickPad0) body.U8(t.pad[0]);
        if (flags & TickPad1) body.U8(t.pad[1]);
        if (flags & TickMouse) body.U16(uint16_t(t.mouse[0])), body.U16(uint16_t(t.mouse[1]));
        if (flags & TickPanel) PutPanel(body, t.panel);
        mouse = t.mouse;
    }
    body.U32(uint32_t(r.checkpoints.size()));
    for (uint64_t h : r.checkpoints) body.U64(h);

    uLongf zlen = compressBound(uLong(body.bytes.size()));
    std::vector<uint8_t> z(zlen);
    // If compression fails, zlen becomes 0 and an empty body is written. Decode refuses such a
    // file, because it cannot decompress to raw_len bytes.
    if (compress2(z.data(), &zlen, body.bytes.data(), uLong(body.bytes.size()), 9) != Z_OK) zlen = 0;
    z.resize(zlen);

    Writer file;
    file.Raw(kMagic, 4);
    file.U16(kFormatVersion);
    PutHeader(file, r.header);
    file.U32(uint32_t(body.bytes.size()));
    file.U32(uint32_t(z.size()));
    file.Raw(z.data(), z.size());
    // The sum covers magic, header, lengths and compressed body, which are all the bytes before
    // it. Decode checks it over size - 8.
    file.U64(XXH3_64bits(file.bytes.data(), file.bytes.size()));
    return std::move(file.bytes);
}

// Reads only the fixed prefix, so it works on the first bytes of a file (see ReadReplayHeader).
// `out` is changed only when the prefix is accepted.
bool DecodeHeader(const uint8_t* data, size_t size, Header& out, std::string& error) {
    Reader in(data, size);
    Header h;
    if (!CheckPrefix(in, size, h, error)) return false;
    out = h;
    return true;
}

// Builds into a local Replay and moves it to `out` only at the end, so a refused file leaves `out`
// as it was.
bool Decode(const uint8_t* data, size_t size, Replay& out, std::string& error) {
    Reader in(data, size);
    Replay r;
    if (!CheckPrefix(in, size, r.header, error)) return false;
    const uint32_t raw_len = in.U32();
    const uint32_t z_len = in.U32();
    const uint8_t* z = in.Take(z_len);
    const uint64_t sum = in.U64();
    if (!in.ok()) {
        error = "the replay file is cut short";
        return false;
    }
    // The checksum must be the last 8 bytes. Any bytes after it make the file invalid rather than
    // being ignored.
    if (in.left() != 0) {
        error = "the replay file has bytes after its end";
        return false;
    }
    if (XXH3_64bits(data, size - 8) != sum) {
        error = "the replay file is damaged (checksum mismatch)";
        return false;
    }
    // The checksum is verified before raw_len is trusted. raw_len is also bounded before the
    // buffer is allocated, so a damaged length cannot cause a huge allocation.
    if (raw_len > kMaxBodyBytes) {
        error = "the replay file is damaged (body too large)";
        return false;
    }
    std::vector<uint8_t> body(raw_len);
    uLongf got = raw_len;
    // A body of 0 bytes is refused, since every body holds at least the state length and the tick
    // count. The size zlib reports must also equal raw_len exactly.
    if (raw_len == 0 || uncompress(body.data(), &got, z, z_len) != Z_OK || got != raw_len) {
        error = "the replay file is damaged (cannot decompress)";
        return false;
    }

    Reader b(body.data(), body.size());
    const uint32_t state_len = b.U32();
    // An oversized state length yields a null pointer, the same as a body cut short, so both cases
    // fail the check below.
    const uint8_t* state = state_len <= kMaxStateBytes ? b.Take(state_len) : nullptr;
    if (!state) {
        error = "the replay file is damaged (start state)";
        return false;
    }
    r.start.assign(state, state + state_len);
    SimSnapshot check;
    std::string why;
    // The start state is deserialized here only to be checked. The replay keeps the serialized
    // bytes for Player::Start.
    if (!DeserializeSim(r.start.data(), r.start.size(), check, why)) {
        error = "the replay file is damaged: " + why;
        return false;
    }
    // Pictures are not in the file: a replay must start at a set-up that draws them all from the
    // state. A match starts at its set-up; a network set at the character select's.
    if (check.shell.Scene != SceneMatchSetUp && check.shell.Scene != SceneCharaSelectSetUp) {
        error = "the replay file is damaged (it does not start at a match or character select set-up)";
        return false;
    }
    const uint32_t count = b.U32();
    // Every tick takes at least one byte, which bounds the count by the bytes left.
    if (!b.ok() || count > kMaxTicks || count > b.left() || count != r.header.length) {
        error = "the replay file is damaged (tick count)";
        return false;
    }
    r.ticks.resize(count);
    std::array<int16_t, 2> mouse{};
    for (TickInput& t : r.ticks) {
        const uint8_t flags = b.U8();
        // Asking for more bytes than any body holds makes the reader fail, so the check below
        // refuses this tick and names it.
        if (flags & 0xC0) b.Take(size_t(-1));  // unknown bits: fail
        if (flags & TickPad0) t.pad[0] = b.U8();
        if (flags & TickPad1) t.pad[1] = b.U8();
        if (flags & TickMouse) mouse = {int16_t(b.U16()), int16_t(b.U16())};
        t.mouse = mouse;
        t.active = !(flags & TickInactive);
        t.about = flags & TickAbout;
        t.has_panel = flags & TickPanel;
        // The same forced failure as above turns a panel record that is out of range into a
        // refused tick.
        if (t.has_panel && !GetPanel(b, t.panel)) b.Take(size_t(-1));
        // Pads use 5 bits (at most 31), and the mouse must lie within 0..319 by 0..223.
        if (!b.ok() || t.pad[0] > 31 || t.pad[1] > 31 || t.mouse[0] < 0 || t.mouse[0] > 319 || t.mouse[1] < 0 ||
            t.mouse[1] > 223) {
            error = "the replay file is damaged (input of tick " + std::to_string(&t - r.ticks.data() + 1) + ")";
            return false;
        }
    }
    const uint32_t n_check = b.U32();
    // Exactly one hash for each full kCheckpointEvery ticks, and the hashes must fill the rest of
    // the body. A partial last group of ticks has no hash; the header's final_hash covers it.
    if (!b.ok() || n_check != count / kCheckpointEvery || b.left() != size_t(n_check) * 8) {
        error = "the replay file is damaged (hashes)";
        return false;
    }
    r.checkpoints.resize(n_check);
    for (uint64_t& h : r.checkpoints) h = b.U64();
    out = std::move(r);
    return true;
}

namespace {

// Through the one bounded reader: a FIFO, a folder or a device at the path is refused at once.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit, std::string& error) {
    // kMaxFileBytes is used here as well as in CheckPrefix, so a file too large is refused before
    // it is read, with its own message.
    const FileRead r = ReadFileBounded(path, limit, bytes);
    if (r.ok()) return true;
    error = r.status == FileRead::TooLarge ? path + ": the replay file is too large"
                                           : "cannot open " + path + ": " + r.why;
    return false;
}

}  // namespace

bool ReadReplayFile(const std::string& path, Replay& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, kMaxFileBytes, error)) return false;
    if (!Decode(bytes.data(), bytes.size(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ReadReplayHeader(const std::string& path, Header& out, std::string& error) {
    // The header sits in the first bytes: a folder of thousands of replays lists quickly.
    std::vector<uint8_t> bytes;
    // Reads at most kMaxHeaderBytes. DecodeHeader needs only the prefix, which fits within that
    // bound.
    const FileRead r = ReadFileBounded(path, kMaxHeaderBytes, bytes, true);
    if (!r.ok()) {
        error = "cannot open " + path + ": " + r.why;
        return false;
    }
    if (!DecodeHeader(bytes.data(), bytes.size(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Only adds the path to the platform writer's reason, so messages match the other replay file
// errors.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::string why;
    if (quarvel::WriteFileAtomically(path, bytes, why)) return true;
    error = "cannot write " + path + ": " + why;
    return false;
}

namespace {

int64_t Now() { return int64_t(std::time(nullptr)); }

}  // namespace

// Called before each tick with the input that tick will get. A recording starts only at a match
// set-up in a real mode, with demos recorded only when record_demo is set. A recording is ended as
// abandoned when the scene leaves the match before AfterTick saw it end.
void Recorder::BeforeTick(const World& w, const TickInput& in) {
    const ShellState& s = w.shell;
    if (active_ && !InMatch(s.Scene)) Finish(WinnerAbandoned);  // a menu command left the match
    if (!active_) {
        if (s.Scene != SceneMatchSetUp || s.GameMode == ModeNone || (s.GameMode == ModeDemo && !record_demo)) return;
        active_ = true;
        current_ = Replay{};
        Header& h = current_.header;
        h.game_version = GameVersion();
        h.rules_version = kRulesVersion;
        h.date = clock ? clock() : Now();
        h.mode = s.GameMode;
        h.chara = {uint8_t(w.match.Chara[0] & 7), uint8_t(w.match.Chara[1] & 7)};
        h.kind = s.PlayerKind;
        h.stage = uint8_t(w.match.Stage & 7);
        h.rules = ReadPanel(w.panel);
        // The start state with the input of its first tick in it, as the tick will see it.
        SimSnapshot start;
        TakeSnapshot(w, start);
        // The snapshot is taken before the tick runs, so the tick's own pad and mouse are written
        // into it. Replaying from this state then sees what the live tick saw.
        start.input.Pad = in.pad;
        start.input.MousePos = {in.mouse[0], in.mouse[1]};
        SerializeSim(start, current_.start);
        current_.ticks.reserve(8192);
        last_panel_ = h.rules;
    }
    TickInput t = in;
    // These two fields are not in the file, so clearing them keeps a recorded tick equal to the
    // one Decode will return.
    t.maximized = false;  // not part of a replay
    t.music_ended = false;
    // A panel change made outside the input (for example through the rules panel itself) is
    // recorded as a panel record on the tick it was first seen. When the input already carries a
    // panel, only last_panel_ is updated.
    const PanelValues now = in.has_panel ? in.panel : ReadPanel(w.panel);
    if (in.has_panel) {
        last_panel_ = now;
    } else if (!(now == last_panel_)) {
        t.has_panel = true;
        t.panel = now;
        last_panel_ = now;
    }
    current_.ticks.push_back(t);
}

// After the tick with n recorded ticks, the hash is stored as a checkpoint when n is a multiple of
// kCheckpointEvery, as Decode and RunVerify expect. Recording ends when the scene leaves the match
// or kMaxTicks is reached.
void Recorder::AfterTick(const World& w) {
    if (!active_) return;
    last_hash_ = SimHash(w);
    const size_t n = current_.ticks.size();
    if (n % kCheckpointEvery == 0) current_.checkpoints.push_back(last_hash_);
    if (InMatch(w.shell.Scene) && n < kMaxTicks) return;
    const MatchState& m = w.match;
    uint8_t winner = WinnerNone;
    // Practice has no winner, and equal win counts give WinnerNone in every mode.
    if (w.shell.GameMode != ModePractice) {
        if (m.WinCount[0] > m.WinCount[1]) winner = WinnerLeft;
        else if (m.WinCount[1] > m.WinCount[0]) winner = WinnerRight;
    }
    Finish(winner);
}

void Recorder::Abandon() {
    if (active_) Finish(WinnerAbandoned);
}

// A recording with no ticks is dropped, because Decode would refuse its length. current_ is reset
// either way.
void Recorder::Finish(uint8_t winner) {
    active_ = false;
    Header& h = current_.header;
    h.winner = winner;
    h.length = uint32_t(current_.ticks.size());
    h.final_hash = last_hash_;
    if (h.length > 0) finished_.push_back(std::move(current_));
    current_ = Replay{};
}

// Finished replays come out oldest first.
bool Recorder::TakeFinished(Replay& out) {
    if (finished_.empty()) return false;
    out = std::move(finished_.front());
    finished_.erase(finished_.begin());
    return true;
}

// Only a pointer to r is kept, so r must outlive every later Step. The world is set up so that it
// looks up files next to the executable (with a trailing '/') and never saves.
bool Player::Start(World& w, const Replay& r, const std::string& exe_dir, std::string& error) {
    SimSnapshot start;
    if (!DeserializeSim(r.start.data(), r.start.size(), start, error)) return false;
    w.shell.ExeDir = exe_dir;
    if (w.shell.ExeDir.empty() || w.shell.ExeDir.back() != '/') w.shell.ExeDir += '/';
    w.shell.SaveDir.clear();  // a replay never writes the save file
    RestoreSnapshot(w, start);
    r_ = &r;
    tick_ = 0;
    return true;
}

// Each call feeds the next recorded tick, with the host's music stop added, to formtimer. It
// returns false once every tick has been fed.
bool Player::Step(World& w, bool music_ended) {
    if (done()) return false;
    TickInput t = r_->ticks[tick_];
    t.music_ended = music_ended;
    formtimer(w, t);
    ++tick_;
    return true;
}

namespace {

VerifyResult RunVerify(const Replay& r, World* w, Player& p) {
    VerifyResult v;
    while (p.Step(*w)) {
        if (w->painter && w->painter->CannotShow()) {
            v.message = "the game stopped at tick " + std::to_string(p.tick()) + " (see above)";
            return v;
        }
        if (p.tick() % kCheckpointEvery == 0) {
            // The hash after tick t is the checkpoint at t / kCheckpointEvery - 1, matching the
            // order AfterTick stored them in. For example, the second checkpoint (index 1) is
            // compared at tick 2 * kCheckpointEvery.
            const size_t i = p.tick() / kCheckpointEvery - 1;
            const uint64_t h = SimHash(*w);
            // A replay with fewer checkpoints than its ticks allow simply has the later ones
            // unchecked. Decode refuses such files, but Verify accepts any Replay.
            if (i < r.checkpoints.size() && h != r.checkpoints[i]) {
                v.ticks = p.tick();
                v.first_bad_tick = p.tick();
                v.message = "state differs at tick " + std::to_string(p.tick()) + " (recorded " +
                            Hex(r.checkpoints[i]) + ", replayed " + Hex(h) + ")";
                return v;
            }
        }
    }
    v.ticks = p.tick();
    const uint64_t h = SimHash(*w);
    // The final hash also covers the ticks after the last checkpoint.
    if (h != r.header.final_hash) {
        v.first_bad_tick = p.tick();
        v.message = "final state differs at tick " + std::to_string(p.tick()) + " (recorded " +
                    Hex(r.header.final_hash) + ", replayed " + Hex(h) + ")";
        return v;
    }
    v.ok = true;
    v.message = "replay verified: " + std::to_string(p.tick()) + " ticks, final hash " + Hex(h);
    return v;
}

}  // namespace

// Runs on `into` when it is given, or else on a World of its own. The painter is attached only
// while the replay runs, through the ShownBy scope.
VerifyResult Verify(const Replay& r, const std::string& exe_dir, World* into, Painter* painter) {
    std::unique_ptr<World> own;
    World* w = into;
    if (!w) {
        own = std::make_unique<World>();
        w = own.get();
    }
    Player p;
    std::string error;
    if (!p.Start(*w, r, exe_dir, error)) {
        VerifyResult v;
        v.message = error;
        return v;
    }
    VerifyResult v;
    {
        ShownBy shown(*w, painter);
        v = RunVerify(r, w, p);
    }
    w->out = HostRequests{};  // nobody carries a verification's requests out
    return v;
}

const char* ModeName(uint8_t mode) {
    switch (mode) {
        case Mode1P: return "1P";
        case ModeVs: return "VS";
        case ModePractice: return "Practice";
        case ModeDemo: return "Demo";
        default: return "-";
    }
}

const char* CharacterName(int chara) {
    // The characters' own names (the stems of their files), as a player knows them.
    static const char* const kNames[8] = {"Phew", "Ramy", "Lezy", "Acha", "Mimi", "Goo", "Boma", "Gen"};
    // The mask keeps any int, negatives included, inside the eight names.
    return kNames[chara & 7];
}

// The date is formatted in UTC, then the mode and the characters of the sides present. For
// example, a VS match gives "..._VS_Phew-vs-Ramy.q2r", and a 1P game with the right side absent
// gives "..._1P_Phew.q2r".
std::string FileNameFor(const Header& h) {
    const std::time_t t = std::time_t(h.date);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d_%H-%M-%S", &tm);
    std::string name = date;
    name += '_';
    name += ModeName(h.mode);
    name += '_';
    if (h.kind[0] != KindAbsent) name += CharacterName(h.chara[0]);
    // "-vs-" appears only when both sides are present, so a one-sided name has no dangling
    // separator.
    if (h.kind[0] != KindAbsent && h.kind[1] != KindAbsent) name += "-vs-";
    if (h.kind[1] != KindAbsent) name += CharacterName(h.chara[1]);
    return name + ".q2r";
}

}  // namespace quarvel::replay
