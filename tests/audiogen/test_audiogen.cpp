// The generated sound effects and music, read back the way a player would read them, and the
// notation compiler and synthesizer checked on small inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mml.h"
#include "sfx.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as raw bytes; a missing or unreadable file yields an empty vector, which
// the tests below treat as "missing" rather than as an exception.
Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the file in binary mode so line endings reach the parsers unchanged; a missing file gives
// an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Assembles an unsigned little-endian integer of n bytes (n up to 4) by walking from the highest
// byte down. For example, bytes 0x34 0x12 at `at` with n=2 give 0x1234. `at()` throws if the range
// runs past the buffer.
std::uint32_t LE(const Bytes& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
    return v;
}

// Big-endian counterpart of LE, used by the MIDI reader: bytes 0x07 0xA1 0x20 with n=3 give
// 0x07A120.
std::uint32_t BE(const Bytes& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b.at(at + i);
    return v;
}

// ---- WAV reading ---------------------------------------------------------------------------

struct Wav {
    // Stays 0 until a "fmt " chunk is read, so a zero rate tells callers that no format was found.
    int rate = 0;
    std::vector<double> samples;  // -1..1
};

// Walks the RIFF chunks; fails the test on anything but 16-bit PCM mono.
Wav ParseWav(const Bytes& b) {
    // Every check is a non-fatal EXPECT, so one broken field reports and parsing goes on to find
    // further problems; the early returns happen only where reading further would leave the
    // buffer.
    Wav w;
    EXPECT_GE(b.size(), 44u);
    if (b.size() < 44) return w;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
    // The RIFF size field counts everything after its own 8-byte "RIFF"+size prefix.
    EXPECT_EQ(LE(b, 4, 4), b.size() - 8);
    bool sawFmt = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        // Chunk ids are 4 ASCII bytes; the casts give the signed offset that iterator arithmetic
        // takes.
        std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        std::uint32_t size = LE(b, at + 4, 4);
        std::size_t body = at + 8;
        EXPECT_LE(body + size, b.size()) << "chunk " << id << " runs past the end";
        // Stops here so that a chunk whose stated size overruns the file is never read past the
        // end.
        if (body + size > b.size()) return w;
        if (id == "fmt ") {
            sawFmt = true;
            EXPECT_EQ(LE(b, body, 2), 1u) << "not PCM";
            EXPECT_EQ(LE(b, body + 2, 2), 1u) << "not mono";
            // The checks that follow pin 16-bit mono: byte rate = rate*2, block align 2, 16 bits
            // per sample. At 22050 Hz the byte rate must be 44100.
            w.rate = static_cast<int>(LE(b, body + 4, 4));
            EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
            EXPECT_EQ(LE(b, body + 8, 4), static_cast<std::uint32_t>(w.rate) * 2);
            EXPECT_EQ(LE(b, body + 12, 2), 2u);
            EXPECT_EQ(LE(b, body + 14, 2), 16u);
        } else if (id == "data") {
            EXPECT_TRUE(sawFmt) << "data before fmt";
            // Reads signed 16-bit samples in pairs of bytes; a trailing odd byte is ignored.
            // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                auto v = static_cast<std::int16_t>(LE(b, body + i, 2));
                w.samples.push_back(v / 32768.0);
            }
        }
        // RIFF pads odd-sized chunks to an even length, so a 5-byte chunk moves the cursor to
        // body+6, not body+5.
        at = body + size + (size & 1);
    }
    EXPECT_TRUE(sawFmt);
    return w;
}

// Effect ids are 1-based but file names are 0-based and two digits: id 1 gives "kez2se00.wav" and
// id 25 gives "kez2se24.wav".
std::string SeName(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "kez2se%02d.wav", id - 1);
    return name;
}

// Protection time of each effect in 50 ms frames, id 1..25.
constexpr int kSeFrames[25] = {11, 11, 34, 24, 12, 20, 12, 24, 25, 23, 16, 13, 33,
                               21, 12, 16, 77, 80, 46, 140, 14, 100, 20, 104, 80};

// The step sound plays on every step of a run, one step every kStepFrames frames.
constexpr int kStepEffect = 3;
// At 50 ms a frame, 4 frames give 0.2 s between steps.
constexpr int kStepFrames = 4;

// Parameterised by effect id, 1..25, which indexes kSeFrames as id-1.
class EffectFile : public ::testing::TestWithParam<int> {};

TEST_P(EffectFile, IsCleanPcmThatFillsItsProtectionTime) {
    const int id = GetParam();
    Bytes bytes = ReadBytes(std::string(QUARVEL_BINARY_DIR) + "/kez2se/" + SeName(id));
    ASSERT_FALSE(bytes.empty()) << SeName(id) << " missing";
    Wav w = ParseWav(bytes);
    ASSERT_GT(w.rate, 0);
    ASSERT_FALSE(w.samples.empty());

    // Length in seconds against the protection time, with 10 % allowed either way. For example,
    // effect 1 has 11 frames, which is 0.55 s, so anything from 0.495 s to 0.605 s passes.
    const double seconds = static_cast<double>(w.samples.size()) / w.rate;
    const double protection = kSeFrames[id - 1] * 0.05;
    EXPECT_NEAR(seconds, protection, protection * 0.1) << "effect " << id;

    // One pass collects peak, mean (the DC check), RMS, and the index of the last sample above
    // 0.005, which marks where the sound is still audible.
    double peak = 0, sum = 0, energy = 0;
    std::size_t lastAudible = 0;
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        double s = w.samples[i];
        peak = std::max(peak, std::fabs(s));
        sum += s;
        energy += s * s;
        if (std::fabs(s) > 0.005) lastAudible = i;
    }
    double rms = std::sqrt(energy / double(w.samples.size()));
    EXPECT_GT(peak, 0.3) << "too quiet";
    EXPECT_LT(peak, 0.96) << "no headroom: it would clip";
    EXPECT_GT(rms, 0.01) << "practically silent";
    EXPECT_LT(std::fabs(sum / double(w.samples.size())), 0.01) << "DC offset";
    // Fades at both ends: no click when the sound starts, ends or is cut.
    EXPECT_LT(std::fabs(w.samples.front()), 0.01);
    EXPECT_LT(std::fabs(w.samples.back()), 0.01);
    // The step effect is held to an absolute limit: its last audible sample must fall within
    // 4*0.05 = 0.2 s, whatever its protection time.
    if (id == kStepEffect) {
        // A run steps every 4 frames: each step's chime must be over before the next one starts.
        EXPECT_LE(static_cast<double>(lastAudible) / w.rate, kStepFrames * 0.05) << "the steps smear";
    } else {
        // It lasts about as long as it is protected, not a blip followed by silence.
        EXPECT_GT(static_cast<double>(lastAudible) / double(w.samples.size()), 0.4) << "effect " << id;
    }
}

// Range is half-open, so 1..26 runs the ids 1 to 25; the name generator turns each id into a test
// name such as "Effect7".
INSTANTIATE_TEST_SUITE_P(AllEffects, EffectFile, ::testing::Range(1, 26),
                         [](const auto& p) { return "Effect" + std::to_string(p.param); });

// The source text must give exactly 25 effects whose frame counts agree with kSeFrames. Each is
// rendered twice to prove the renderer is deterministic, then compared byte for byte with the file
// the build produced.
TEST(Effects, BuiltFilesMatchTheSourceByteForByte) {
    auto effects = audiogen::ParseEffects(ReadText(std::string(AUDIOGEN_ASSETS_DIR) + "/sfx/effects.txt"));
    ASSERT_EQ(effects.size(), 25u);
    for (const auto& e : effects) {
        EXPECT_EQ(e.frames, kSeFrames[e.id - 1]) << e.name;
        Bytes once = audiogen::EncodeWav(audiogen::RenderEffect(e), audiogen::kSfxRate);
        Bytes twice = audiogen::EncodeWav(audiogen::RenderEffect(e), audiogen::kSfxRate);
        EXPECT_EQ(once, twice) << e.name << " is not deterministic";
        EXPECT_EQ(once, ReadBytes(std::string(QUARVEL_BINARY_DIR) + "/kez2se/" + SeName(e.id))) << e.name;
    }
}

// One malformed effect source, the 1-based line the error must name, and a fragment that must
// appear in its message.
struct BadEffectCase {
    const char* text;
    int line;
    const char* words;
};

// Each text must be rejected with SfxError. An accepted text is reported but does not end the
// loop, so every case is always tried.
TEST(Effects, MistakesNameTheirLine) {
    const BadEffectCase cases[] = {
        {"effect 1 11 a\nvoice wave=organ\n", 2, "wave"},
        {"effect 2 11 a\nvoice wave=sine\n", 1, "numbered"},
        {"effect 1 11 a\nvoice freq=zz\n", 2, "freq"},
        {"voice wave=sine\n", 1, "before the first effect"},
        {"effect 1 11 a\nvoice wave=sine len=-1\n", 2, "len"},
        {"effect 1 11 a\nvoice seq=c5/2,q5\n", 2, "seq"},
        {"effect 1 11 a\n", 1, "no voice"},
        {"effect 1 11 a level=3\nvoice wave=sine\n", 1, "level"},
        {"effect 1 11 a\nvoice wave=sine repeat=1e30\n", 2, "repeat"},
        {"effect 1 11 a\nvoice wave=sine r=1e300\n", 2, "envelope"},
        {"effect 1 1e12 a\nvoice wave=sine\n", 1, "frames"},
    };
    for (const auto& c : cases) {
        try {
            audiogen::ParseEffects(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const audiogen::SfxError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.text;
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        }
    }
}

// Traced with beat 0.1 s: "a4/2" holds two beats (0.2 s) and sounds for gate 0.5 of that, 0.1 s;
// "r" adds a silent beat, so a5 starts at 0.2+0.1 = 0.3 s. Rests make no voice, which is why there
// are only two voices.
TEST(Effects, SeqPlaysNotesOneAfterAnother) {
    auto effects = audiogen::ParseEffects("effect 1 10 x\nvoice wave=sine seq=a4/2,r,a5 beat=0.1 gate=0.5\n");
    ASSERT_EQ(effects.size(), 1u);
    const auto& v = effects[0].voices;
    ASSERT_EQ(v.size(), 2u);
    EXPECT_DOUBLE_EQ(v[0].at, 0.0);
    EXPECT_NEAR(v[0].freq, 440.0, 1e-9);
    EXPECT_NEAR(v[0].len, 0.1, 1e-12);
    EXPECT_NEAR(v[1].at, 0.3, 1e-12);
    EXPECT_NEAR(v[1].freq, 880.0, 1e-9);
}

// ---- MIDI reading --------------------------------------------------------------------------

struct MidiEvent {
    // Absolute tick, the sum of all delta times so far in the track.
    long tick;
    // Kept as the real status even when the file used running status, so callers never see running
    // status.
    std::uint8_t status;  // 0xff for meta
    // Set only for meta events (0 otherwise): 0x2f end of track, 0x51 tempo, 0x58 time signature,
    // 0x59 key signature.
    std::uint8_t metaType;
    // Meta payload or channel data bytes; sysex events keep this empty because their body is
    // skipped.
    Bytes data;
};

struct MidiTrack {
    std::vector<MidiEvent> events;
    // Stays -1 when the track has no end-of-track event, which ParseMidi reports.
    long endTick = -1;  // tick of the end-of-track event
};

struct Midi {
    // -1 and 0 mark a header that failed to parse.
    int format = -1;
    // Ticks per quarter note; SecondsAt and the bar arithmetic divide by it.
    int division = 0;
    std::vector<MidiTrack> tracks;
};

// A complete reader for standard MIDI files (running status, sysex, meta); fails the test on
// anything malformed.
Midi ParseMidi(const Bytes& b) {
    // The header chunk must be "MThd" with length 6, then format, track count and division as
    // big-endian 16-bit values.
    Midi m;
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd" || BE(b, 4, 4) != 6) {
        ADD_FAILURE() << "no MThd header";
        return m;
    }
    m.format = static_cast<int>(BE(b, 8, 2));
    std::uint32_t count = BE(b, 10, 2);
    m.division = static_cast<int>(BE(b, 12, 2));
    std::size_t at = 14;
    for (std::uint32_t t = 0; t < count; ++t) {
        // Each track chunk must start where the previous one ended. A missing or overlong chunk
        // ends parsing, returning the tracks read so far.
        if (at + 8 > b.size() || std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) != "MTrk") {
            ADD_FAILURE() << "track " << t << " missing";
            return m;
        }
        std::size_t end = at + 8 + BE(b, at + 4, 4);
        if (end > b.size()) {
            ADD_FAILURE() << "track " << t << " runs past the end";
            return m;
        }
        MidiTrack track;
        std::size_t p = at + 8;
        long tick = 0;
        std::uint8_t running = 0;
        // Reads a MIDI variable-length number of 7 bits per byte, stopping at the first byte whose
        // top bit is clear. For example, 0x81 0x00 gives 128. More than 4 bytes is reported, and
        // the value read so far is returned.
        auto varLen = [&]() {
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                std::uint8_t c = b.at(p++);
                v = (v << 7) | (c & 0x7f);
                if (!(c & 0x80)) return v;
            }
            ADD_FAILURE() << "variable-length number too long";
            return v;
        };
        while (p < end) {
            // Once end of track has been seen, any further bytes in the chunk are an error.
            if (track.endTick >= 0) {
                ADD_FAILURE() << "events after the end of track " << t;
                break;
            }
            tick += static_cast<long>(varLen());
            std::uint8_t status = b.at(p);
            // A byte with the top bit set is a new status and is consumed. Otherwise the previous
            // channel status is reused, and the byte is left in place as the first data byte.
            if (status & 0x80) {
                ++p;
            } else {
                status = running;
                if (!status) {
                    ADD_FAILURE() << "running status with nothing to run";
                    return m;
                }
            }
            MidiEvent e{tick, status, 0, {}};
            // Meta events record their payload and do not change running status, since only the
            // channel branch below sets `running`.
            if (status == 0xff) {
                e.metaType = b.at(p++);
                std::uint32_t len = varLen();
                e.data.assign(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p + len));
                p += len;
                if (e.metaType == 0x2f) track.endTick = tick;
            } else if (status == 0xf0 || status == 0xf7) {
                // Sysex bodies are skipped by their length; the event is still recorded, with
                // empty data.
                p += varLen();
            } else {
                running = status;
                // Program change (0xC0) and channel pressure (0xD0) carry one data byte; the other
                // channel messages carry two.
                int n = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
                for (int i = 0; i < n; ++i) {
                    std::uint8_t d = b.at(p++);
                    EXPECT_LT(d, 0x80) << "data byte with the top bit set";
                    e.data.push_back(d);
                }
            }
            track.events.push_back(e);
        }
        EXPECT_GE(track.endTick, 0) << "track " << t << " has no end-of-track event";
        m.tracks.push_back(track);
        at = end;
    }
    return m;
}

struct NoteSpan {
    long on;
    long off;
    int channel;
    int key;
    int velocity;
    bool operator==(const NoteSpan&) const = default;
};

// Pairs note-ons with note-offs; fails the test on an off without an on.
std::vector<NoteSpan> Notes(const Midi& m) {
    std::vector<NoteSpan> notes;
    for (const MidiTrack& t : m.tracks) {
        // Per track, open notes are keyed by (channel, key); each entry holds indices into
        // `notes`, oldest first.
        std::map<std::pair<int, int>, std::vector<std::size_t>> open;
        for (const MidiEvent& e : t.events) {
            int kind = e.status & 0xf0;
            int ch = e.status & 0x0f;
            // A note-on with velocity 0 counts as a note-off, which the next branch handles
            // together with real 0x80 offs.
            if (kind == 0x90 && e.data[1] > 0) {
                open[{ch, e.data[0]}].push_back(notes.size());
                notes.push_back(NoteSpan{e.tick, -1, ch, e.data[0], e.data[1]});
            } else if (kind == 0x80 || kind == 0x90) {
                auto& stack = open[{ch, e.data[0]}];
                if (stack.empty()) {
                    ADD_FAILURE() << "note off without note on, key " << int(e.data[0]) << " at " << e.tick;
                    continue;
                }
                // Overlapping notes of one key close in the order they started, first in first
                // out. A note that is never closed keeps off = -1 for the caller to report.
                notes[stack.front()].off = e.tick;
                stack.erase(stack.begin());
            }
        }
    }
    return notes;
}

// Playing time up to `tick`, following the tempo changes of the first track.
double SecondsAt(const Midi& m, long tick) {
    // Before the first tempo event, the MIDI default of 500000 µs per quarter applies. At division
    // 480, tick 960 with no tempo change is 2 quarters, which is 1.0 s.
    double seconds = 0;
    long last = 0;
    double usec = 500000;
    for (const MidiEvent& e : m.tracks.at(0).events) {
        // Only tempo events at or before `tick` count. Each one closes the stretch at the old
        // tempo and starts a new one, so the time is summed stretch by stretch.
        if (e.status != 0xff || e.metaType != 0x51 || e.tick > tick) continue;
        seconds += static_cast<double>(e.tick - last) / m.division * usec / 1e6;
        last = e.tick;
        usec = BE(e.data, 0, 3);
    }
    return seconds + static_cast<double>(tick - last) / m.division * usec / 1e6;
}

// One built song: whether it has to loop seamlessly, and the range in seconds its length must fall
// in.
struct TrackCase {
    const char* file;
    bool loops;
    double minSeconds;
    double maxSeconds;
};

// Stage themes 1..8 and the select theme loop; the opening is an overture, the ending a close.
const TrackCase kTracks[] = {
    {"phew", true, 60, 150},  {"rami", true, 60, 150}, {"lezy", true, 60, 150}, {"acha", true, 60, 150},
    {"mimi", true, 60, 150},  {"goo", true, 60, 150},  {"boma", true, 60, 150}, {"gen", true, 60, 150},
    {"kez1", false, 40, 70},  {"kez2", true, 60, 150}, {"kez3", false, 15, 150},
};

// Parameterised over kTracks. Each test reads the built .mid for the track under
// QUARVEL_BINARY_DIR.
class MusicFile : public ::testing::TestWithParam<TrackCase> {};

TEST_P(MusicFile, IsAWholeArrangementThatEndsCleanly) {
    const TrackCase& track = GetParam();
    Bytes bytes = ReadBytes(std::string(QUARVEL_BINARY_DIR) + "/kez2bgm/" + track.file + ".mid");
    ASSERT_FALSE(bytes.empty()) << track.file << ".mid missing";
    Midi m = ParseMidi(bytes);
    ASSERT_EQ(m.format, 1);
    ASSERT_GT(m.division, 0);
    ASSERT_GE(m.tracks.size(), 5u) << "a tempo track and at least melody, harmony, bass and drums";

    // Every track ends at the same tick, which is the end of the last bar.
    long end = m.tracks[0].endTick;
    // Every track's endTick must equal the tempo track's. A track without an end event has -1 and
    // fails here as well.
    for (const MidiTrack& t : m.tracks) EXPECT_EQ(t.endTick, end);
    // Bar length comes from the last time-signature event in the tempo track, default 4/4. The
    // denominator is stored as a power of two, so data 2 means quarters. For example, 3/4 at
    // division 480 gives a bar of 480*4*3/4 = 1440 ticks.
    int num = 4, den = 4;
    bool sawTempo = false;
    for (const MidiEvent& e : m.tracks[0].events) {
        if (e.status == 0xff && e.metaType == 0x58) {
            num = e.data.at(0);
            den = 1 << e.data.at(1);
        }
        if (e.status == 0xff && e.metaType == 0x51) sawTempo = true;
    }
    EXPECT_TRUE(sawTempo);
    long bar = static_cast<long>(m.division) * 4 * num / den;
    EXPECT_EQ(end % bar, 0) << "the song stops inside a bar";

    // The length is measured through every tempo change up to the final tick, and then checked
    // against the range given for the track.
    double seconds = SecondsAt(m, end);
    EXPECT_GE(seconds, track.minSeconds);
    EXPECT_LE(seconds, track.maxSeconds);

    std::vector<NoteSpan> notes = Notes(m);
    ASSERT_FALSE(notes.empty());
    std::map<int, int> notesPerChannel;
    long firstOn = end, lastOff = 0;
    for (const NoteSpan& n : notes) {
        // off stays -1 for a note that Notes never closed, so this catches hanging notes.
        EXPECT_GE(n.off, 0) << "note " << n.key << " on channel " << n.channel + 1 << " is never released";
        EXPECT_LE(n.off, end) << "note sounds past the end";
        EXPECT_GT(n.off, n.on);
        EXPECT_GE(n.velocity, 20);
        ++notesPerChannel[n.channel];
        firstOn = std::min(firstOn, n.on);
        lastOff = std::max(lastOff, n.off);
    }
    // Channel index 9 is MIDI channel 10, the General MIDI drum channel.
    EXPECT_GT(notesPerChannel[9], 0) << "no drums on channel 10";
    EXPECT_GE(notesPerChannel.size(), 4u) << "melody, harmony, bass and drums";

    // Every melodic channel is given an instrument, and only one.
    std::map<int, std::vector<int>> programs;
    for (const MidiTrack& t : m.tracks) {
        for (const MidiEvent& e : t.events) {
            // Program changes are collected from every track, by channel, so a channel that is set
            // up twice shows up as two entries.
            if ((e.status & 0xf0) == 0xc0) programs[e.status & 0x0f].push_back(e.data[0]);
        }
    }
    for (const auto& [ch, count] : notesPerChannel) {
        // The drum channel is excluded, since its sounds are chosen by key rather than by program.
        if (ch == 9) continue;
        ASSERT_EQ(programs[ch].size(), 1u) << "channel " << ch + 1;
    }
    if (track.loops) {
        // Seamless loop: music from the first beat and still sounding into the last beat.
        EXPECT_LT(firstOn, m.division) << "a gap at the start of the loop";
        EXPECT_GT(lastOff, end - m.division) << "a gap at the end of the loop";
    }
}

// Compiles the .mml source in the process and requires the built .mid to match it exactly. The
// compiler's reported seconds must also agree with SecondsAt read from its own MIDI, which ties
// CompileMml's time arithmetic to this reader.
TEST_P(MusicFile, BuiltFileMatchesItsSource) {
    const TrackCase& track = GetParam();
    audiogen::CompiledSong song =
        audiogen::CompileMml(ReadText(std::string(AUDIOGEN_ASSETS_DIR) + "/music/" + track.file + ".mml"));
    EXPECT_EQ(song.midi, ReadBytes(std::string(QUARVEL_BINARY_DIR) + "/kez2bgm/" + track.file + ".mid"));
    EXPECT_NEAR(song.seconds, SecondsAt(ParseMidi(song.midi), song.endTick), 1e-6);
}

// The name generator uses the file name, so each test is named after its track.
INSTANTIATE_TEST_SUITE_P(AllTracks, MusicFile, ::testing::ValuesIn(kTracks),
                         [](const auto& p) { return std::string(p.param.file); });

struct SceneCase {
    const char* file;
    int sceneFrames;              // how long the scene that plays the track lasts, 50 ms frames
    std::vector<int> keyFrames;  // frames of the scene that the music marks with a drum hit
};

// The opening and the ending play their track once and the next scene stops it: everything the
// tune has to say, its last chord included, must fall inside the scene.
const SceneCase kScenes[] = {
    // The opening: the title logo's entrance, the split, the falling figure and its landing, the
    // logo drop, the end of the scroll.
    {"kez1", 879, {150, 280, 701, 710, 725, 837}},
    // The ending: the maker's logo appears for the last lines.
    {"kez3", 360, {313}},
};

// Parameterised over kScenes, the tracks that play once during a timed scene.
class SceneTrack : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneTrack, EndsWithinItsSceneOnItsLastChord) {
    const SceneCase& c = GetParam();
    Midi m = ParseMidi(ReadBytes(std::string(QUARVEL_BINARY_DIR) + "/kez2bgm/" + c.file + ".mid"));
    ASSERT_FALSE(m.tracks.empty());
    std::vector<NoteSpan> notes = Notes(m);
    ASSERT_FALSE(notes.empty());
    // Frames are 50 ms. The opening's 879 frames give 43.95 s, so its music must end between 0.85
    // of that (about 37.36 s) and 43.95 s.
    const double scene = c.sceneFrames * 0.05;
    const double end = SecondsAt(m, m.tracks[0].endTick);
    EXPECT_LE(end, scene) << "the scene stops the music before it ends";
    EXPECT_GE(end, scene * 0.85) << "the music stops long before the scene";
    // The last chord is what still sounds at the very end; it is struck in time to be heard.
    long lastOff = 0, lastChord = 0;
    for (const NoteSpan& n : notes) lastOff = std::max(lastOff, n.off);
    for (const NoteSpan& n : notes) {
        if (n.off == lastOff) lastChord = std::max(lastChord, n.on);
    }
    EXPECT_LE(SecondsAt(m, lastOff), scene);
    EXPECT_LE(SecondsAt(m, lastChord), scene - 1.0) << "the last chord has no time to sound";

    // Each key frame needs a drum-channel onset within 50 ms. Frame 150 is 7.5 s, so a hit
    // anywhere from 7.45 s to 7.55 s counts.
    for (int frame : c.keyFrames) {
        const double at = frame * 0.05;
        bool hit = false;
        for (const NoteSpan& n : notes) {
            if (n.channel == 9 && std::fabs(SecondsAt(m, n.on) - at) <= 0.05) hit = true;
        }
        EXPECT_TRUE(hit) << c.file << ": nothing marks frame " << frame << " (" << at << " s)";
    }
}

INSTANTIATE_TEST_SUITE_P(OnceThrough, SceneTrack, ::testing::ValuesIn(kScenes),
                         [](const auto& p) { return std::string(p.param.file); });

// The first eight kTracks entries are compared against each other. `emplace(...).second` is false
// when an earlier stage already has that value, and the message names that stage.
TEST(Music, EveryStageHasItsOwnKeyTempoAndSound) {
    std::map<std::uint32_t, std::string> tempos;
    std::map<std::pair<int, int>, std::string> keys;
    std::map<std::vector<int>, std::string> bands;
    for (int i = 0; i < 8; ++i) {
        const char* file = kTracks[i].file;
        Midi m = ParseMidi(ReadBytes(std::string(QUARVEL_BINARY_DIR) + "/kez2bgm/" + file + ".mid"));
        ASSERT_FALSE(m.tracks.empty()) << file;
        // Only the first tempo event counts. A file with none keeps 0, and two such files would
        // collide.
        std::uint32_t usec = 0;
        for (const MidiEvent& e : m.tracks[0].events) {
            if (e.status == 0xff && e.metaType == 0x51) {
                usec = BE(e.data, 0, 3);
                break;
            }
        }
        EXPECT_TRUE(tempos.emplace(usec, file).second) << file << " shares its tempo with " << tempos[usec];
        // The last key signature wins. Its two bytes are the signed count of sharps or flats and
        // the major/minor flag.
        Bytes key;
        for (const MidiEvent& e : m.tracks[0].events) {
            if (e.status == 0xff && e.metaType == 0x59) key = e.data;
        }
        ASSERT_EQ(key.size(), 2u) << file << " has no key signature";
        std::pair<int, int> sig{key[0], key[1]};
        EXPECT_TRUE(keys.emplace(sig, file).second) << file << " shares its key with " << keys[sig];
        // Programs are gathered in the order the tracks list them, so two stages share a sound
        // only if both the instruments and their order match.
        std::vector<int> programs;
        for (const MidiTrack& t : m.tracks) {
            for (const MidiEvent& e : t.events) {
                if ((e.status & 0xf0) == 0xc0) programs.push_back(e.data[0]);
            }
        }
        EXPECT_TRUE(bands.emplace(programs, file).second) << file << " sounds like " << bands[programs];
    }
}

// ---- the notation compiler -----------------------------------------------------------------

TEST(Notation, TinyFixtureGivesExactEvents) {
    // division 480 sets the tick sizes below: 240 is an eighth, 480 a quarter, and 1920 a 4/4 bar.
    Midi m = ParseMidi(audiogen::CompileMml(ReadText(std::string(AUDIOGEN_FIXTURES_DIR) + "/tiny.mml")).midi);
    ASSERT_EQ(m.format, 1);
    ASSERT_EQ(m.division, 480);
    ASSERT_EQ(m.tracks.size(), 2u);
    // Tempo 120 = 500000 microseconds a quarter.
    bool tempo = false;
    for (const MidiEvent& e : m.tracks[0].events) {
        if (e.status == 0xff && e.metaType == 0x51) {
            EXPECT_EQ(BE(e.data, 0, 3), 500000u);
            tempo = true;
        }
    }
    EXPECT_TRUE(tempo);
    // The note events with their delta times, exactly.
    std::vector<std::pair<long, std::vector<int>>> got;
    long last = 0;
    for (const MidiEvent& e : m.tracks[1].events) {
        if ((e.status & 0xf0) == 0x90 || (e.status & 0xf0) == 0x80) {
            // Records each note event's delta from the previous note event in the same track,
            // together with its status and data bytes. Note-offs are expected as 0x80 with
            // velocity 0.
            got.push_back({e.tick - last, {e.status, e.data[0], e.data[1]}});
            last = e.tick;
        }
        if ((e.status & 0xf0) == 0xc0) {
            EXPECT_EQ(e.data[0], 0);
        }
    }
    const std::vector<std::pair<long, std::vector<int>>> want = {
        {0, {0x90, 60, 100}}, {240, {0x80, 60, 0}}, {0, {0x90, 62, 100}}, {240, {0x80, 62, 0}},
        {0, {0x90, 64, 100}}, {480, {0x80, 64, 0}},
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(m.tracks[1].endTick, 1920);
    EXPECT_EQ(m.tracks[0].endTick, 1920);
}

struct NotationCase {
    const char* name;
    const char* head;   // song lines before the part
    const char* part;   // the part line
    const char* music;  // the notes
    std::vector<std::tuple<long, long, int>> want;  // on, off, key
};

TEST(Notation, CommandsLandOnTheRightTicksAndPitches) {
    // Gate 8 (a full-length gate in these cases) and accent 0, so tick spans and velocities come
    // straight from the notation.
    const char* lead = "part p ch=1 prog=0 q=8 accent=0";
    const NotationCase cases[] = {
        {"lengths", "", lead, "l8 c d e4 r2", {{0, 240, 60}, {240, 480, 62}, {480, 960, 64}}},
        {"dots", "", lead, "c4. c8 r2", {{0, 720, 60}, {720, 960, 60}}},
        {"triplets", "", lead, "l12 c d e r4 r2", {{0, 160, 60}, {160, 320, 62}, {320, 480, 64}}},
        {"tie", "", lead, "c4&8 r8 r2", {{0, 720, 60}}},
        {"tie repeating the letter", "", lead, "c4 & c8 r8 r2", {{0, 720, 60}}},
        {"octaves", "", lead, "o5 c4 < c4 > > c4 r4", {{0, 480, 72}, {480, 960, 60}, {960, 1440, 84}}},
        {"accidentals", "", lead, "c+4 d-4 e#4 b=4", {{0, 480, 61}, {480, 960, 61}, {960, 1440, 65}, {1440, 1920, 71}}},
        {"key signature", "key 1#\n", lead, "f4 f=4 f-4 r4", {{0, 480, 66}, {480, 960, 65}, {960, 1440, 64}}},
        {"flat key", "key 2b\n", lead, "b4 e4 a4 r4", {{0, 480, 70}, {480, 960, 63}, {960, 1440, 69}}},
        {"chord", "", lead, "(c e g)2 r2", {{0, 960, 60}, {0, 960, 64}, {0, 960, 67}}},
        {"gate", "", "part p ch=1 prog=0 q=8 accent=0", "q4 c4 r2.", {{0, 240, 60}}},
        {"repeat with last-pass break", "", lead, "[c4 : d4]3 r4 r2",
         {{0, 480, 60}, {480, 960, 62}, {960, 1440, 60}, {1440, 1920, 62}, {1920, 2400, 60}}},
        {"nested repeat", "", lead, "[[c8]2 d4]2", {{0, 240, 60}, {240, 480, 60}, {480, 960, 62},
                                                     {960, 1200, 60}, {1200, 1440, 60}, {1440, 1920, 62}}},
        {"macro and transposition", "def m = c8 e8\n", lead, "$m $m^7 r2",
         {{0, 240, 60}, {240, 480, 64}, {480, 720, 67}, {720, 960, 71}}},
        {"absolute transposition", "", lead, "t2 c4 t-1 c4 t0 c2", {{0, 480, 62}, {480, 960, 59}, {960, 1920, 60}}},
        {"drums", "", "part d ch=10 accent=0", "k8 s8 h4 r2", {{0, 120, 36}, {240, 360, 38}, {480, 600, 42}}},
        {"swing", "swing 66\n", lead, "l8 c d c d r2", {{0, 316, 60}, {316, 480, 62}, {480, 796, 60}, {796, 960, 62}}},
        {"three-four", "meter 3/4\n", lead, "c2. |", {{0, 1440, 60}}},
    };
    // Each case is prefixed with "tempo 100" and its head lines, then the part and its music.
    // Compile errors are reported with line and column, and the loop goes on to the next case.
    for (const NotationCase& c : cases) {
        std::string text = std::string("tempo 100\n") + c.head + c.part + "\n" + c.music + "\n";
        audiogen::CompiledSong song;
        try {
            song = audiogen::CompileMml(text);
        } catch (const audiogen::MmlError& e) {
            ADD_FAILURE() << c.name << ": " << e.what() << " at " << e.Line() << ":" << e.Column();
            continue;
        }
        std::vector<std::tuple<long, long, int>> got;
        // Both lists are sorted, so chord members and notes that start together may come out in
        // any order. Worked examples: l12 gives 1920/12 = 160 ticks; "q4 c4" sounds 4/8 of 480 =
        // 240; swing 66 cuts a 480-tick pair at 316.8, which lands on tick 316; `$m^7` raises c e
        // by 7 semitones to 67 and 71; t values set the transposition outright rather than adding
        // to it.
        for (const NoteSpan& n : Notes(ParseMidi(song.midi))) got.emplace_back(n.on, n.off, n.key);
        std::sort(got.begin(), got.end());
        auto want = c.want;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.name;
    }
}

TEST(Notation, VelocityFollowsTheBeatAndTheMarks) {
    // With l8, the six notes start at ticks 0, 240, 480, 720, 960 and 1200.
    auto song = audiogen::CompileMml("tempo 100\npart p ch=1 prog=0 v=100 accent=6\nl8 c d c d !c ?d r4\n");
    std::vector<int> got;
    for (const NoteSpan& n : Notes(ParseMidi(song.midi))) got.push_back(n.velocity);
    // Downbeat +6, other beats +3, off-beat eighths as written; ! adds 18, ? softens to 55 %.
    EXPECT_EQ(got, (std::vector<int>{106, 100, 103, 100, 121, 55}));
}

// In a key signature event, the first byte is a signed count, with negative values for flats, so
// three flats are -3 stored as 0xfd. The second byte is 1 for minor.
TEST(Notation, KeyLineWritesAKeySignature) {
    Midi m = ParseMidi(audiogen::CompileMml("tempo 100\nkey 3b minor\npart p ch=1\nc1\n").midi);
    Bytes key;
    for (const MidiEvent& e : m.tracks.at(0).events) {
        if (e.status == 0xff && e.metaType == 0x59) key = e.data;
    }
    EXPECT_EQ(key, (Bytes{0xfd, 1}));  // three flats, minor
}

// c1 at tempo 120 is 1920 ticks, or 2 s. After T60 the second c1 takes 4 s, and endTick is 2*1920
// = 3840.
TEST(Notation, SongLengthFollowsTempoChanges) {
    auto song = audiogen::CompileMml("tempo 120\npart p ch=1 prog=0\nc1 T60 c1\n");
    EXPECT_EQ(song.endTick, 3840);
    EXPECT_NEAR(song.seconds, 2.0 + 4.0, 1e-9);
}

struct NotationError {
    const char* text;
    int line;
    const char* words;
};

TEST(Notation, MistakesAreReportedWithTheirPlace) {
    const NotationError cases[] = {
        {"tempo 100\npart p ch=1\nc4 x4 r2\n", 3, "unexpected 'x'"},
        {"tempo 100\npart p ch=1\nc4 |\n", 3, "bar check"},
        {"tempo 100\npart p ch=1\n[c4 d4\n", 3, "never closed"},
        {"tempo 100\npart p ch=1\nc4 ]\n", 3, "without"},
        {"tempo 100\npart p ch=1\n$nope\n", 3, "unknown macro"},
        {"tempo 100\npart p ch=1\nc7 r2\n", 3, "does not divide"},
        {"tempo 100\npart p ch=1\nc4&d4 r2\n", 3, "different pitches"},
        {"tempo 100\npart p ch=1\no9 c4 > c4\n", 3, "octave"},
        {"part p ch=1\nc1\n", 1, "tempo"},
        {"tempo 100\nc1\n", 2, "outside a part"},
        {"tempo 100\npart p ch=17\nc1\n", 2, "ch"},
        {"tempo 100\npart p ch=1\nc4\n", 2, "bar line"},
        {"tempo 100\npart p ch=1\nc1\npart q ch=2\nc2\n", 4, "end together"},
        {"tempo 100\ndef a = $a\npart p ch=1\n$a\n", 2, "too deeply"},
        {"tempo 100\ndef a\nc4\n", 2, "no 'end'"},
        {"tempo 100\npart d ch=10\nk4 s4 i4 r4\n", 3, "not a drum letter"},
        {"tempo 100\nkey 2# dorian\npart p ch=1\nc1\n", 2, "key"},
        {"tempo 100\nkey 9#\npart p ch=1\nc1\n", 2, "key signature"},
    };
    // Every text must throw MmlError naming the expected line, with the fragment appearing in its
    // message.
    for (const NotationError& c : cases) {
        try {
            audiogen::CompileMml(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const audiogen::MmlError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.text << " -> " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        }
    }
}

TEST(Notation, CompilerExitsWithAClearErrorOnAMalformedFile) {
    std::string out = std::string(QUARVEL_BINARY_DIR) + "/test_audiogen_malformed.mid";
    std::string err = std::string(QUARVEL_BINARY_DIR) + "/test_audiogen_malformed.txt";
    // Removes any output left from an earlier run, so that the no-output check below tests this
    // run alone.
    std::remove(out.c_str());
    std::string input = std::string(AUDIOGEN_FIXTURES_DIR) + "/malformed.mml";
    // Runs the command-line compiler through the shell. Each path is quoted against spaces, and
    // stderr is redirected to a file so that the message can be read back.
    std::string cmd = std::string("\"") + AUDIOGEN_MMLC + "\" \"" + input + "\" \"" + out + "\" 2> \"" + err + "\"";
    int status = std::system(cmd.c_str());
    EXPECT_NE(status, 0);
    std::string message = ReadText(err);
    // The message must give file:line:column, 6:4 for this fixture.
    EXPECT_NE(message.find("malformed.mml:6:4: error: unexpected 'x'"), std::string::npos) << message;
    EXPECT_TRUE(ReadBytes(out).empty()) << "a failed compile must not leave an output file";
    std::remove(err.c_str());

    // The good fixture goes through the same program.
    std::string good = std::string("\"") + AUDIOGEN_MMLC + "\" \"" + AUDIOGEN_FIXTURES_DIR + "/tiny.mml\" \"" + out + "\"";
    // Running the good fixture through the same program must succeed and write exactly the bytes
    // that the in-process CompileMml gives.
    EXPECT_EQ(std::system(good.c_str()), 0);
    EXPECT_EQ(ReadBytes(out), audiogen::CompileMml(ReadText(std::string(AUDIOGEN_FIXTURES_DIR) + "/tiny.mml")).midi);
    std::remove(out.c_str());
}

}  // namespace
