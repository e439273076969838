// Compiler for the music notation. See README.md beside this file for the language.
#include "mml.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

namespace audiogen {
namespace {

// 480 ticks per quarter makes a whole note 1920 ticks, and note lengths are accepted only as
// divisors of 1920. A length of 3 gives 640 ticks, 6 gives 320 and 7 is refused.
constexpr int kTpq = 480;           // ticks per quarter note
constexpr int kWhole = kTpq * 4;    // ticks per whole note
// This guard exists because a macro that calls itself, directly or through others, would otherwise
// recurse without end.
constexpr int kMaxMacroDepth = 32;
constexpr int kDrumChannel = 10;    // as musicians count (MIDI channel byte 9)

// One source line as it is parsed. Part and macro bodies keep the original file line numbers, so
// an error inside a macro points at the macro's own line in the file.
struct SrcLine {
    int no = 0;          // 1-based line number in the file
    std::string text;    // the line, comment removed, columns kept
};
using Body = std::vector<SrcLine>;

// A place in a Body, as a line index and a 0-based column. Ties look ahead by saving and restoring
// it, and repeats jump back by assigning it.
struct Pos {
    std::size_t line = 0;
    std::size_t col = 0;
};

// Walks over a body character by character; line ends read as '\n', the end as '\0'.
class Reader {
public:
    // The reader holds only a reference to the body, so the body must outlive it. The bodies
    // passed in belong to the Song's parts and macros, which last for the whole compile.
    explicit Reader(const Body& body) : body_(body) {}

    // The end of every line, including an empty one, reads as '\n', so callers see line breaks as
    // whitespace even though the stored text contains none.
    char Peek() const {
        if (pos.line >= body_.size()) return '\0';
        const std::string& t = body_[pos.line].text;
        if (pos.col >= t.size()) return '\n';
        return t[pos.col];
    }
    // At '\0' the position does not move, so further calls keep returning '\0'. Only the '\n' case
    // steps to the next line.
    char Get() {
        char c = Peek();
        if (c == '\0') return c;
        if (c == '\n') {
            ++pos.line;
            pos.col = 0;
        } else {
            ++pos.col;
        }
        return c;
    }
    // Commas count as spaces, so notes can be separated freely. Crossing line ends here lets a
    // statement continue on the next line.
    void SkipSpace() {
        for (;;) {
            char c = Peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',') {
                Get();
            } else {
                break;
            }
        }
    }
    // Gives a 1-based file line for messages. Past the end it reports the last line, so an error
    // at the end of input still points into the body.
    int Line() const {
        if (body_.empty()) return 0;
        if (pos.line >= body_.size()) return body_.back().no;
        return body_[pos.line].no;
    }
    // Columns are 1-based. Past the end the column is one past the last line's text, just after
    // its final character.
    int Col() const {
        if (pos.line >= body_.size()) return body_.empty() ? 0 : static_cast<int>(body_.back().text.size()) + 1;
        return static_cast<int>(pos.col) + 1;
    }
    // Every parse error leaves through MmlError, carrying the reader's current place. Nothing
    // inside the compiler catches it.
    [[noreturn]] void Fail(const std::string& message) const { throw MmlError(message, Line(), Col()); }

    Pos pos;

private:
    const Body& body_;
};

// A sounding note in straight (unswung) ticks. Swing is applied only when the MIDI events are
// written.
struct Note {
    long on = 0;
    long off = 0;
    int key = 0;
    int velocity = 0;
};

// Part holds the part header's settings plus the compiled result. A program of -1 means no program
// change is written, and key, when set, replaces the song key for this part only.
struct Part {
    std::string name;
    int line = 0;
    int channel = 1;
    int program = -1;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
    int octave = 4;
    int gate = 7;
    int velocity = 90;
    int accent = 6;
    std::optional<std::array<int, 7>> key;
    Body body;
    std::vector<Note> notes;
    // The tick where the part's last note or rest finishes, set by PartCompiler::Run and compared
    // across parts in CompileMml.
    long end = 0;
    // In drum parts, letters name drums instead of pitches, and drum notes use a short fixed
    // sounding length.
    bool Drums() const { return channel == kDrumChannel; }
};

// One tempo change, made by a T command or by the header tempo. The tick is the straight tick in
// the part where the T appeared.
struct TempoChange {
    long tick;
    double bpm;
};

// Song-wide settings read from the header lines. The tempos list collects T commands from every
// part together with the header tempo.
struct Song {
    std::string title;
    double tempo = 120.0;
    int meterNum = 4;
    int meterDen = 4;
    int swing = 50;
    bool loop = true;
    std::array<int, 7> key{};   // accidental per letter c d e f g a b
    int keySharps = 0;          // for the key signature event: sharps > 0, flats < 0
    bool keyMinor = false;
    bool keyGiven = false;
    std::map<std::string, Body> macros;
    std::vector<Part> parts;
    std::vector<TempoChange> tempos;
    // Bar length in ticks: 4/4 gives 4*1920/4 = 1920, while 3/4 and 6/8 both give 1440.
    long BarTicks() const { return static_cast<long>(meterNum) * kWhole / meterDen; }
};

// LetterIndex returns an index into kLetterSemitone and the key arrays. It returns -1 for any
// character that is not a note letter, and callers use this to test whether a pitch starts here.
int LetterIndex(char c) {
    switch (c) {
        case 'c': return 0;
        case 'd': return 1;
        case 'e': return 2;
        case 'f': return 3;
        case 'g': return 4;
        case 'a': return 5;
        case 'b': return 6;
        default: return -1;
    }
}
constexpr int kLetterSemitone[7] = {0, 2, 4, 5, 7, 9, 11};

// General MIDI percussion, one letter each.
int DrumKey(char c) {
    // Returns -1 for a character that is not a drum letter, so drum parts reject it and chords
    // refuse it.
    switch (c) {
        case 'k': return 36;  // bass drum
        case 'x': return 37;  // side stick
        case 's': return 38;  // snare
        case 'a': return 39;  // hand clap
        case 'f': return 41;  // low floor tom
        case 'h': return 42;  // closed hi-hat
        case 'p': return 44;  // pedal hi-hat
        case 'd': return 45;  // low tom
        case 'o': return 46;  // open hi-hat
        case 'm': return 47;  // low-mid tom
        case 'g': return 48;  // hi-mid tom
        case 'c': return 49;  // crash cymbal
        case 't': return 50;  // high tom
        case 'y': return 51;  // ride cymbal
        case 'b': return 53;  // ride bell
        case 'n': return 54;  // tambourine
        case 'e': return 55;  // splash cymbal
        case 'w': return 56;  // cowbell
        case 'z': return 60;  // high bongo
        case 'u': return 70;  // maracas
        case 'j': return 81;  // open triangle
        default: return -1;
    }
}

// Sets n letters of the table: n sharps mark the first n letters in sharp order with +1, and n
// flats mark the first n in flat order with -1. For example, "2#" sets f and c to +1, and "3b"
// sets b, e and a to -1.
std::array<int, 7> ParseKeySignature(const std::string& s, int line, int col) {
    std::array<int, 7> key{};
    if (s == "0" || s == "C" || s == "c") return key;
    if (s.size() != 2 || s[0] < '1' || s[0] > '7' || (s[1] != '#' && s[1] != 'b')) {
        throw MmlError("key signature must be 0 or a count of sharps or flats like 2# or 3b, not '" + s + "'",
                       line, col);
    }
    static constexpr int kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
    static constexpr int kFlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};   // B E A D G C F
    int n = s[0] - '0';
    for (int i = 0; i < n; ++i) {
        if (s[1] == '#') {
            key[kSharpOrder[i]] = 1;
        } else {
            key[kFlatOrder[i]] = -1;
        }
    }
    return key;
}

// The running state while a body is read. Macros share the caller's Voice, so octave, length,
// velocity and gate changes made inside a macro persist after it returns; only the ^ transposition
// is undone.
struct Voice {
    int octave = 4;
    long length = kTpq;
    int velocity = 90;
    int gate = 7;
    int transpose = 0;
    int accentNext = 0;   // 1 accent, -1 ghost, for the next note only
};

// Turns one part's body into Notes and tempo changes. tick_ counts straight ticks from 0 for this
// part alone, so each part is compiled by its own instance.
class PartCompiler {
public:
    PartCompiler(Song& song, Part& part) : song_(song), part_(part) {}

    // The voice starts from the part header's octave, gate and velocity, and its default length
    // starts at a quarter (480).
    void Run() {
        Voice v;
        v.octave = part_.octave;
        v.gate = part_.gate;
        v.velocity = part_.velocity;
        ParseBody(part_.body, v, 0);
        part_.end = tick_;
    }

private:
    // A part's own key signature replaces the song's for every letter, not only for the letters it
    // marks.
    const std::array<int, 7>& Key() const { return part_.key ? *part_.key : song_.key; }

    // Reads an optional sign and then digits. It returns nullopt when no digit follows, even if a
    // sign was already consumed. The 1000000 cap stops long digit runs before the long can
    // overflow.
    static std::optional<long> ReadNumber(Reader& r, bool allowSign) {
        bool negative = false;
        char c = r.Peek();
        if (allowSign && (c == '+' || c == '-')) {
            negative = c == '-';
            r.Get();
        }
        if (!std::isdigit(static_cast<unsigned char>(r.Peek()))) return std::nullopt;
        long n = 0;
        while (std::isdigit(static_cast<unsigned char>(r.Peek()))) {
            n = n * 10 + (r.Get() - '0');
            if (n > 1000000) r.Fail("number too large");
        }
        return negative ? -n : n;
    }

    // A number n becomes 1920/n ticks, and each dot adds half of the previous addition: "4." gives
    // 480+240 = 720 and "4.." gives 840. With no number, the fallback (the current l length) is
    // used; with no fallback, a number is required.
    static long ReadLength(Reader& r, std::optional<long> fallback) {
        long base;
        if (auto n = ReadNumber(r, false)) {
            if (*n <= 0 || kWhole % *n != 0) {
                r.Fail("note length " + std::to_string(*n) + " does not divide a whole note");
            }
            base = kWhole / *n;
        } else if (fallback) {
            base = *fallback;
        } else {
            r.Fail("a note length is expected here");
        }
        long total = base;
        long add = base / 2;
        while (r.Peek() == '.') {
            r.Get();
            // Dots stop once the next half rounds to zero. Length 128 is 15 ticks, so its
            // additions are 7, 3 and 1, and a fourth dot fails.
            if (add == 0) r.Fail("too many dots");
            total += add;
            add /= 2;
        }
        return total;
    }

    // Reads the accidentals after a letter; returns the pitch class offset.
    int ReadAccidentals(Reader& r, int letter) const {
        bool written = false;
        int acc = 0;
        for (;;) {
            char c = r.Peek();
            if (c == '+' || c == '#') {
                ++acc;
            } else if (c == '-') {
                --acc;
            } else if (c == '=') {
                // natural: cancels the key signature
            } else {
                break;
            }
            written = true;
            r.Get();
        }
        return written ? acc : Key()[letter];
    }

    // Callers check LetterIndex before calling, so the letter read here is always a note letter.
    // In octave 4, c gives 12*5+0 = 60 and a gives 69. Transpose is added after the accidental,
    // and the sum must stay within 0..127.
    int PitchOf(Reader& r, const Voice& v, int octave) const {
        char letter = r.Get();
        int li = LetterIndex(letter);
        int key = 12 * (octave + 1) + kLetterSemitone[li] + ReadAccidentals(r, li) + v.transpose;
        if (key < 0 || key > 127) r.Fail("pitch outside the MIDI range");
        return key;
    }

    // Adds "&length" continuations; a tie may repeat the note letter, which must match.
    long ReadTies(Reader& r, const Voice& v, long length, const std::vector<int>& keys) {
        // When no '&' follows, the saved position is restored, so nothing after the note is
        // consumed. "c4 & 8" gives 480+240 = 720 ticks. A repeated letter is read in the voice's
        // octave and is checked only for single pitched notes; chords and drums take only a length
        // after '&'.
        for (;;) {
            Pos before = r.pos;
            r.SkipSpace();
            if (r.Peek() != '&') {
                r.pos = before;
                return length;
            }
            r.Get();
            r.SkipSpace();
            if (!part_.Drums() && keys.size() == 1 && LetterIndex(r.Peek()) >= 0) {
                int line = r.Line(), col = r.Col();
                if (PitchOf(r, v, v.octave) != keys[0]) {
                    throw MmlError("a tie joins two different pitches", line, col);
                }
            }
            length += ReadLength(r, v.length);
        }
    }

    // Velocity adds a metric accent from the straight position in the bar. With velocity 90 and
    // accent 6 in 4/4: a downbeat gets 96, other beats 93, off-beat eighths 90, and anything finer
    // 87. Then '!' adds 18, or '?' scales to 55%, and the result is clamped to 1..127.
    int Velocity(Voice& v) {
        int vel = v.velocity;
        long bar = song_.BarTicks();
        long inBar = tick_ % bar;
        if (inBar == 0) {
            vel += part_.accent;
        } else if (inBar % kTpq == 0) {
            vel += part_.accent / 2;
        } else if (inBar % (kTpq / 2) != 0) {
            vel -= part_.accent / 2;
        }
        if (v.accentNext > 0) vel += 18;
        if (v.accentNext < 0) vel = vel * 55 / 100;
        // An accent or ghost mark affects only the one note that follows it.
        v.accentNext = 0;
        return std::clamp(vel, 1, 127);
    }

    void Emit(Voice& v, const std::vector<int>& keys, long length) {
        int vel = Velocity(v);
        // Drums sound for at most 120 ticks (a sixteenth). Pitched notes sound for gate eighths of
        // their length, so a quarter at q7 gives 480*7/8 = 420. The result is never less than 1.
        long sounding = part_.Drums() ? std::min<long>(length, kTpq / 4) : length * v.gate / 8;
        sounding = std::max<long>(sounding, 1);
        // Every key of a chord gets the same on, off and velocity. Time then moves by the full
        // written length, whatever the gate.
        for (int key : keys) part_.notes.push_back(Note{tick_, tick_ + sounding, key, vel});
        tick_ += length;
    }

    // Finds the ']' that closes the '[' just read and the repeat count after it.
    static std::pair<Pos, long> FindRepeatClose(Reader r) {
        // The Reader is taken by value, so this scan does not move the caller's position. Nested
        // brackets are counted by depth. The result is the position of the ']' itself and its
        // count: 2 when no number is written, -1 when the bracket is never closed.
        int depth = 1;
        for (;;) {
            char c = r.Get();
            if (c == '\0') return {Pos{}, -1};
            if (c == '[') ++depth;
            if (c == ']' && --depth == 0) {
                Pos close = r.pos;
                // After Get, the column is one past the ']'. Because ']' is never a line end,
                // stepping back one column lands exactly on it.
                close.col -= 1;
                auto n = ReadNumber(r, false);
                return {close, n ? *n : 2};
            }
        }
    }

    void ParseBody(const Body& body, Voice& v, int depth) {
        // The depth rises only through $ macro calls, so this is reached only by macro chains
        // deeper than 32.
        if (depth > kMaxMacroDepth) {
            throw MmlError("macros call each other too deeply (does one call itself?)",
                           body.empty() ? 0 : body.front().no, 1);
        }
        // A repeat records where its body starts (just after '['), where its ']' is, how many
        // passes it needs and which pass is running, counting from 1.
        struct Repeat {
            Pos start;
            Pos close;
            long count;
            long pass;
        };
        // Repeats are tracked per body, so brackets must balance within a single macro or part
        // body.
        std::vector<Repeat> repeats;
        Reader r(body);
        for (;;) {
            r.SkipSpace();
            char c = r.Peek();
            if (c == '\0') break;
            // The error position is taken before the command is consumed, so messages point at the
            // command's first character.
            int line = r.Line(), col = r.Col();
            bool drums = part_.Drums();
            if (c == 'r') {
                r.Get();
                tick_ += ReadLength(r, v.length);
            } else if (c == 'l') {
                r.Get();
                v.length = ReadLength(r, std::nullopt);
            } else if (c == 'v') {
                r.Get();
                // A signed value is relative: v+10 from 90 gives 100, while v100 sets 100
                // directly.
                bool relative = r.Peek() == '+' || r.Peek() == '-';
                auto n = ReadNumber(r, true);
                if (!n) r.Fail("v needs a velocity");
                int vel = relative ? v.velocity + static_cast<int>(*n) : static_cast<int>(*n);
                if (vel < 1 || vel > 127) throw MmlError("velocity must be 1..127", line, col);
                v.velocity = vel;
            } else if (c == 'q') {
                r.Get();
                auto n = ReadNumber(r, false);
                if (!n || *n < 1 || *n > 8) throw MmlError("q needs a gate of 1..8 eighths", line, col);
                v.gate = static_cast<int>(*n);
            } else if (c == 'T') {
                r.Get();
                auto n = ReadNumber(r, false);
                if (!n || *n < 20 || *n > 300) throw MmlError("T needs a tempo of 20..300", line, col);
                // The tempo is recorded at this part's current tick in the shared song list.
                // CompileMml later sorts the list and merges changes that fall on the same tick.
                song_.tempos.push_back(TempoChange{tick_, static_cast<double>(*n)});
            } else if (c == '|') {
                r.Get();
                // The bar check measures from this part's tick 0 in straight ticks. With a
                // 1920-tick bar, a '|' at tick 2400 fails with an offset of 480.
                long off = tick_ % song_.BarTicks();
                if (off != 0) {
                    throw MmlError("bar check: " + std::to_string(off) + " ticks past a bar line (a bar is " +
                                       std::to_string(song_.BarTicks()) + ")",
                                   line, col);
                }
            } else if (c == '!') {
                r.Get();
                v.accentNext = 1;
            } else if (c == '?') {
                r.Get();
                v.accentNext = -1;
            } else if (c == '$') {
                r.Get();
                std::string name;
                while (std::isalnum(static_cast<unsigned char>(r.Peek())) || r.Peek() == '_') name += r.Get();
                if (name.empty()) throw MmlError("$ needs a macro name", line, col);
                // The shift is added for the duration of the call and removed afterwards, so
                // nested shifts add up: $a^2 calling $b^3 plays b five semitones up.
                int shift = 0;
                if (r.Peek() == '^') {
                    r.Get();
                    auto n = ReadNumber(r, true);
                    if (!n || *n < -48 || *n > 48) r.Fail("^ needs a transposition in semitones");
                    shift = static_cast<int>(*n);
                }
                auto it = song_.macros.find(name);
                if (it == song_.macros.end()) throw MmlError("unknown macro $" + name, line, col);
                v.transpose += shift;
                ParseBody(it->second, v, depth + 1);
                v.transpose -= shift;
            } else if (c == '[') {
                r.Get();
                // The bracket is validated and its closing point recorded up front. The body
                // itself is then read normally, and ']' sends the reader back to the start.
                auto [close, count] = FindRepeatClose(r);
                if (count < 0) throw MmlError("'[' is never closed", line, col);
                if (count < 1 || count > 64) throw MmlError("repeat count must be 1..64", line, col);
                repeats.push_back(Repeat{r.pos, close, count, 1});
            } else if (c == ':') {
                r.Get();
                if (repeats.empty()) throw MmlError("':' outside a repeat", line, col);
                // On the last pass, ':' jumps to the ']', which then ends the repeat. So "[c d :
                // e]3" plays c d e c d e c d.
                if (repeats.back().pass == repeats.back().count) r.pos = repeats.back().close;
            } else if (c == ']') {
                r.Get();
                // The count was already taken by FindRepeatClose; reading the number again here
                // only skips past it.
                ReadNumber(r, false);
                if (repeats.empty()) throw MmlError("']' without '['", line, col);
                Repeat& rep = repeats.back();
                if (rep.pass < rep.count) {
                    ++rep.pass;
                    r.pos = rep.start;
                } else {
                    repeats.pop_back();
                }
            } else if (c == '(') {
                r.Get();
                std::vector<int> keys;
                // Octave changes inside a chord use this local copy, so they end at ')'. "(c > c)"
                // gives keys 60 and 72 while the voice stays in octave 4.
                int octave = v.octave;
                for (;;) {
                    r.SkipSpace();
                    char d = r.Peek();
                    if (d == ')') break;
                    if (d == '\0') throw MmlError("'(' chord is never closed", line, col);
                    if (d == '<' || d == '>') {
                        r.Get();
                        octave += d == '>' ? 1 : -1;
                    } else if (drums && DrumKey(d) >= 0) {
                        keys.push_back(DrumKey(r.Get()));
                    } else if (!drums && LetterIndex(d) >= 0) {
                        keys.push_back(PitchOf(r, v, octave));
                    } else {
                        r.Fail(std::string("'") + d + "' cannot stand in a chord");
                    }
                }
                r.Get();
                if (keys.empty()) throw MmlError("empty chord", line, col);
                // Keys are sorted and duplicates removed, so "(c c e)" sounds two notes.
                std::sort(keys.begin(), keys.end());
                keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
                long length = ReadTies(r, v, ReadLength(r, v.length), keys);
                Emit(v, keys, length);
            } else if (drums) {
                int key = DrumKey(c);
                if (key < 0) r.Fail(std::string("'") + c + "' is not a drum letter or command");
                r.Get();
                std::vector<int> keys{key};
                Emit(v, keys, ReadTies(r, v, ReadLength(r, v.length), keys));
            } else if (c == 'o') {
                r.Get();
                auto n = ReadNumber(r, false);
                // The number is read without a sign, so only 0..9 can pass this check.
                if (!n || *n > 9) throw MmlError("o needs an octave 0..9", line, col);
                v.octave = static_cast<int>(*n);
            } else if (c == '<' || c == '>') {
                r.Get();
                v.octave += c == '>' ? 1 : -1;
                // The octave is moved first and checked afterwards; going out of range is an
                // error, not a clamp.
                if (v.octave < 0 || v.octave > 9) throw MmlError("octave out of range", line, col);
            } else if (c == 't') {
                r.Get();
                auto n = ReadNumber(r, true);
                if (!n || *n < -48 || *n > 48) throw MmlError("t needs a transposition in semitones", line, col);
                // t sets an absolute transposition, unlike ^ after a macro name, which adds to the
                // current one.
                v.transpose = static_cast<int>(*n);
            } else if (LetterIndex(c) >= 0) {
                std::vector<int> keys{PitchOf(r, v, v.octave)};
                Emit(v, keys, ReadTies(r, v, ReadLength(r, v.length), keys));
            } else {
                r.Fail(std::string("unexpected '") + c + "'");
            }
        }
        if (!repeats.empty()) throw MmlError("'[' is never closed", r.Line(), r.Col());
    }

    Song& song_;
    Part& part_;
    long tick_ = 0;
};

// ---- reading the file ----------------------------------------------------------------------

std::string Trim(const std::string& s) {
    // Trim removes only spaces, tabs and carriage returns; a line made only of these gives "".
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A valid name uses the same characters the $ command reads, so every defined macro can be called.
bool IsName(const std::string& s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Requiring used == size rejects trailing text such as "5x". The errors stoi throws for missing
// digits or overflow are caught and turned into the same range message.
int ParseIntField(const std::string& value, int lo, int hi, const std::string& what, int line, int col) {
    try {
        std::size_t used = 0;
        int n = std::stoi(value, &used);
        if (used == value.size() && n >= lo && n <= hi) return n;
    } catch (const std::exception&) {
    }
    throw MmlError(what + " must be a whole number " + std::to_string(lo) + ".." + std::to_string(hi) + ", not '" +
                       value + "'",
                   line, col);
}

// ReadSong works in two steps: first it splits the text into numbered lines with comments removed,
// then it sorts each line into a header setting, a macro or part definition, or a note line for
// the current part. Nothing is compiled here, so a macro may be used before its def.
Song ReadSong(const std::string& text) {
    Song song;
    std::vector<SrcLine> lines;
    {
        std::istringstream in(text);
        std::string line;
        int no = 0;
        while (std::getline(in, line)) {
            ++no;
            std::size_t semi = line.find(';');
            // A ';' starts a comment anywhere on the line, including inside a title.
            if (semi != std::string::npos) line.erase(semi);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(SrcLine{no, line});
        }
    }
    Part* current = nullptr;
    bool sawTempo = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SrcLine& src = lines[i];
        std::string trimmed = Trim(src.text);
        if (trimmed.empty()) continue;
        // The column comes from the untrimmed text, so messages point at the real first character
        // of the line.
        int col = static_cast<int>(src.text.find_first_not_of(" \t")) + 1;
        std::istringstream words(trimmed);
        std::string word;
        // The first word selects the setting, and everything after it, trimmed, is its value.
        words >> word;
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);
        if (word == "title") {
            song.title = rest;
        } else if (word == "tempo") {
            char* endp = nullptr;
            double bpm = std::strtod(rest.c_str(), &endp);
            // The endp check rejects trailing text, so "120bpm" is refused as well as values
            // outside 20..300.
            if (rest.empty() || *endp != '\0' || bpm < 20 || bpm > 300) {
                throw MmlError("tempo must be 20..300 beats a minute", src.no, col);
            }
            song.tempo = bpm;
            sawTempo = true;
        } else if (word == "meter") {
            int n = 0, d = 0;
            char slash = 0;
            std::istringstream m(rest);
            if (!(m >> n >> slash >> d) || slash != '/' || n < 1 || n > 16 || (d != 2 && d != 4 && d != 8)) {
                throw MmlError("meter must look like 4/4, 3/4 or 6/8", src.no, col);
            }
            song.meterNum = n;
            song.meterDen = d;
        } else if (word == "swing") {
            song.swing = ParseIntField(rest, 50, 75, "swing", src.no, col);
        } else if (word == "key") {
            std::istringstream k(rest);
            std::string sig, mode, extra;
            k >> sig >> mode >> extra;
            if (!extra.empty() || (!mode.empty() && mode != "major" && mode != "minor")) {
                throw MmlError("key looks like: key 2# major, key 1b minor or key 0", src.no, col);
            }
            song.key = ParseKeySignature(sig, src.no, col);
            // The signed count feeds the key signature event: "2#" gives 2, "3b" gives -3, and "0"
            // or "C" gives 0.
            song.keySharps = sig.size() == 2 ? (sig[1] == '#' ? 1 : -1) * (sig[0] - '0') : 0;
            song.keyMinor = mode == "minor";
            song.keyGiven = true;
        } else if (word == "loop") {
            if (rest != "yes" && rest != "no") throw MmlError("loop must be yes or no", src.no, col);
            song.loop = rest == "yes";
        } else if (word == "def") {
            std::size_t eq = rest.find('=');
            std::string name = Trim(eq == std::string::npos ? rest : rest.substr(0, eq));
            if (!IsName(name)) throw MmlError("def needs a macro name of letters, digits and _", src.no, col);
            if (song.macros.count(name)) throw MmlError("macro " + name + " is defined twice", src.no, col);
            Body body;
            if (eq != std::string::npos) {
                std::size_t at = src.text.find('=');
                // The body is padded with spaces up to the '=' so that columns inside the macro
                // match the file's columns in error messages.
                SrcLine one{src.no, std::string(at + 1, ' ') + src.text.substr(at + 1)};
                body.push_back(one);
            } else {
                bool closed = false;
                // Advancing i here consumes the macro lines up to "end", so they are never added
                // to a part body.
                for (++i; i < lines.size(); ++i) {
                    if (Trim(lines[i].text) == "end") {
                        closed = true;
                        break;
                    }
                    body.push_back(lines[i]);
                }
                if (!closed) throw MmlError("def " + name + " has no 'end' line", src.no, col);
            }
            song.macros[name] = body;
        } else if (word == "part") {
            std::istringstream fields(rest);
            Part part;
            part.line = src.no;
            // The name comes first and may not contain '=', which keeps a setting from being taken
            // as the name.
            if (!(fields >> part.name) || part.name.find('=') != std::string::npos) {
                throw MmlError("part needs a name", src.no, col);
            }
            std::string field;
            while (fields >> field) {
                std::size_t eq = field.find('=');
                if (eq == std::string::npos) throw MmlError("part settings look like name=value, not '" + field + "'", src.no, col);
                std::string k = field.substr(0, eq);
                std::string value = field.substr(eq + 1);
                if (k == "ch") {
                    part.channel = ParseIntField(value, 1, 16, k, src.no, col);
                } else if (k == "prog") {
                    part.program = ParseIntField(value, 0, 127, k, src.no, col);
                } else if (k == "vol") {
                    part.volume = ParseIntField(value, 0, 127, k, src.no, col);
                } else if (k == "pan") {
                    part.pan = ParseIntField(value, 0, 127, k, src.no, col);
                } else if (k == "rev") {
                    part.reverb = ParseIntField(value, 0, 127, k, src.no, col);
                } else if (k == "cho") {
                    part.chorus = ParseIntField(value, 0, 127, k, src.no, col);
                } else if (k == "oct") {
                    part.octave = ParseIntField(value, 0, 9, k, src.no, col);
                } else if (k == "q") {
                    part.gate = ParseIntField(value, 1, 8, k, src.no, col);
                } else if (k == "v") {
                    part.velocity = ParseIntField(value, 1, 127, k, src.no, col);
                } else if (k == "accent") {
                    part.accent = ParseIntField(value, 0, 40, k, src.no, col);
                } else if (k == "key") {
                    part.key = ParseKeySignature(value, src.no, col);
                } else {
                    throw MmlError("unknown part setting '" + k + "'", src.no, col);
                }
            }
            for (const Part& other : song.parts) {
                if (other.name == part.name) throw MmlError("part " + part.name + " is defined twice", src.no, col);
            }
            song.parts.push_back(part);
            // current points into song.parts and is reset after every push_back, so growth of the
            // vector never leaves it stale when it is used.
            current = &song.parts.back();
        } else {
            // Any line that is not a header setting is a line of notes for the most recent part.
            if (!current) throw MmlError("notes outside a part (start one with 'part NAME ch=N')", src.no, col);
            current->body.push_back(src);
        }
    }
    if (!sawTempo) throw MmlError("the song needs a 'tempo' line", 1, 1);
    if (song.parts.empty()) throw MmlError("the song has no parts", 1, 1);
    return song;
}

// ---- writing the MIDI file -----------------------------------------------------------------

void PutVarLen(std::vector<std::uint8_t>& out, unsigned long v) {
    // Writes a MIDI variable-length number: seven bits per byte, built low first and written in
    // reverse, with the high bit set on all but the last byte. For example, 480 = 3*128+96 is
    // written as 0x83 0x60.
    std::uint8_t buf[5];
    int n = 0;
    buf[n++] = v & 0x7f;
    while ((v >>= 7) != 0) buf[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7f));
    while (n > 0) out.push_back(buf[--n]);
}

// Writes the value most significant byte first, as the MIDI headers require.
void PutBE(std::vector<std::uint8_t>& out, unsigned long v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

struct RawEvent {
    long tick;
    int order;  // setup 0, note off 1, note on 2: an off never cuts a note that starts at the same tick
    std::vector<std::uint8_t> bytes;
};

// Builds one MIDI track chunk. Events are stably sorted by tick and then by order, each is written
// with a delta from the previous one, and the track ends at endTick. Callers keep every event tick
// at or below endTick so the final delta is not negative.
std::vector<std::uint8_t> TrackChunk(std::vector<RawEvent> events, long endTick, const std::string& name) {
    std::stable_sort(events.begin(), events.end(), [](const RawEvent& a, const RawEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> data;
    // Every track starts with a track name meta event at delta 0.
    PutVarLen(data, 0);
    data.push_back(0xff);
    data.push_back(0x03);
    PutVarLen(data, name.size());
    data.insert(data.end(), name.begin(), name.end());
    long last = 0;
    for (const RawEvent& e : events) {
        PutVarLen(data, static_cast<unsigned long>(e.tick - last));
        last = e.tick;
        data.insert(data.end(), e.bytes.begin(), e.bytes.end());
    }
    PutVarLen(data, static_cast<unsigned long>(endTick - last));
    data.push_back(0xff);
    data.push_back(0x2f);
    data.push_back(0x00);
    // The chunk is the 'MTrk' tag, then a 4-byte length, then the event data.
    std::vector<std::uint8_t> chunk{'M', 'T', 'r', 'k'};
    PutBE(chunk, data.size(), 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

class Swinger {
public:
    // The off-beat eighth moves to percent of a quarter: 50 keeps it at 240 (straight time), and
    // 66 moves it to 480*66/100 = 316.
    explicit Swinger(int percent) : offbeat_(static_cast<long>(kTpq) * percent / 100) {}
    // Delays the off-beat eighth of every beat, stretching and squeezing the halves around it.
    long operator()(long t) const {
        long beat = t / kTpq * kTpq;
        long f = t % kTpq;
        constexpr long half = kTpq / 2;
        // The mapping is linear on each half, so it keeps order and leaves beat starts fixed. With
        // 66: f=120 goes to 158, f=240 to 316, and f=360 to 316+120*164/240 = 398.
        long nf = f <= half ? f * offbeat_ / half : offbeat_ + (f - half) * (kTpq - offbeat_) / half;
        return beat + nf;
    }

private:
    long offbeat_;
};

}  // namespace

// CompileMml reads the song, compiles each part, checks that the ending lands on a bar line (and,
// when looping, that every part ends together), then writes a format 1 MIDI file. Bar checks and
// velocities use straight ticks; swing is applied only to the ticks that are written.
CompiledSong CompileMml(const std::string& text) {
    Song song = ReadSong(text);
    // The header tempo is added before any part runs, so after the stable sort it is the first
    // entry at tick 0.
    song.tempos.push_back(TempoChange{0, song.tempo});
    for (Part& part : song.parts) {
        PartCompiler(song, part).Run();
    }
    long endTick = 0;
    for (const Part& part : song.parts) endTick = std::max(endTick, part.end);
    if (endTick == 0) throw MmlError("the song has no notes", 1, 1);
    // A song shorter than a whole number of bars is rejected whether or not it loops.
    if (endTick % song.BarTicks() != 0) {
        throw MmlError("the song ends " + std::to_string(endTick % song.BarTicks()) +
                           " ticks into a bar; it must end on a bar line",
                       song.parts.front().line, 1);
    }
    // Without looping, parts may end early, as long as the longest one ends on a bar line.
    if (song.loop) {
        for (const Part& part : song.parts) {
            if (part.end != endTick) {
                throw MmlError("part " + part.name + " ends " + std::to_string(endTick - part.end) +
                                   " ticks before the others; a looping song needs all parts to end together",
                               part.line, 1);
            }
        }
    }
    Swinger swing(song.swing);
    // Tempo changes written later at the same tick win; the first entry is the song's own tempo.
    std::stable_sort(song.tempos.begin(), song.tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    std::vector<TempoChange> tempos;
    for (const TempoChange& t : song.tempos) {
        // A T at tick 0 replaces the header tempo, and among several changes at one tick the last
        // written wins.
        if (t.tick == 0 && !tempos.empty() && tempos.back().tick == 0) {
            // An explicit T at the very start replaces the header tempo.
            tempos.back() = t;
            continue;
        }
        if (!tempos.empty() && tempos.back().tick == t.tick) {
            tempos.back() = t;
        } else {
            tempos.push_back(t);
        }
    }

    CompiledSong out;
    out.endTick = endTick;
    out.ticksPerQuarter = kTpq;
    // Play time is summed over the swung tempo segments; the last segment runs to endTick, a bar
    // line that swing leaves fixed. At 120 bpm the quarter is 500000 microseconds, so 1920 ticks
    // take 4*0.5 = 2 seconds.
    for (std::size_t i = 0; i < tempos.size(); ++i) {
        long from = swing(tempos[i].tick);
        long to = i + 1 < tempos.size() ? swing(tempos[i + 1].tick) : endTick;
        // The file stores whole microseconds per quarter; count time the way a player will.
        double usec = static_cast<double>(std::lround(60000000.0 / tempos[i].bpm));
        out.seconds += static_cast<double>(to - from) / kTpq * usec / 1e6;
    }

    std::vector<std::uint8_t>& midi = out.midi;
    midi = {'M', 'T', 'h', 'd'};
    // The header has a 6-byte body: format 1, one track per part plus the conductor track, and 480
    // ticks per quarter.
    PutBE(midi, 6, 4);
    PutBE(midi, 1, 2);
    PutBE(midi, song.parts.size() + 1, 2);
    PutBE(midi, kTpq, 2);

    // The conductor track: time signature and tempo.
    {
        std::vector<RawEvent> events;
        // The MIDI time signature stores the denominator as a power of two, giving 1, 2 or 3 for
        // 2, 4 or 8. It is followed by 24 clocks per click and 8 thirty-second notes per quarter.
        int denPow = song.meterDen == 2 ? 1 : song.meterDen == 4 ? 2 : 3;
        events.push_back(RawEvent{0, 0, {0xff, 0x58, 0x04, static_cast<std::uint8_t>(song.meterNum),
                                         static_cast<std::uint8_t>(denPow), 24, 8}});
        if (song.keyGiven) {
            // The sharps count is written as a signed byte, so 3 flats (-3) become 0xFD.
            events.push_back(RawEvent{0, 0, {0xff, 0x59, 0x02, static_cast<std::uint8_t>(song.keySharps & 0xff),
                                             static_cast<std::uint8_t>(song.keyMinor ? 1 : 0)}});
        }
        for (const TempoChange& t : tempos) {
            auto usec = static_cast<unsigned long>(std::lround(60000000.0 / t.bpm));
            // Each tempo event sits at its swung tick and carries 3 bytes of microseconds per
            // quarter.
            RawEvent e{swing(t.tick), 0, {0xff, 0x51, 0x03}};
            PutBE(e.bytes, usec, 3);
            events.push_back(e);
        }
        auto chunk = TrackChunk(events, endTick, song.title.empty() ? "Quarvel2" : song.title);
        midi.insert(midi.end(), chunk.begin(), chunk.end());
    }
    for (const Part& part : song.parts) {
        // Channels count from 1 in the text but from 0 in the status byte, so drum channel 10
        // becomes 9.
        auto ch = static_cast<std::uint8_t>(part.channel - 1);
        std::vector<RawEvent> events;
        // All setup events sit at tick 0 with order 0, so they come before any note at tick 0.
        auto cc = [&](std::uint8_t number, int value) {
            events.push_back(RawEvent{0, 0, {static_cast<std::uint8_t>(0xb0 | ch), number, static_cast<std::uint8_t>(value)}});
        };
        cc(121, 0);  // reset controllers: a looping player starts from a known state every time
        if (part.program >= 0) {
            events.push_back(RawEvent{0, 0, {static_cast<std::uint8_t>(0xc0 | ch), static_cast<std::uint8_t>(part.program)}});
        }
        cc(7, part.volume);
        cc(10, part.pan);
        cc(91, part.reverb);
        cc(93, part.chorus);
        for (const Note& n : part.notes) {
            long on = swing(n.on);
            // Swing could squeeze a note to zero length, so the off is kept at least one tick
            // after the on. It is also capped at endTick so the track never runs past its end.
            long off = std::max(swing(n.off), on + 1);
            off = std::min(off, endTick);
            events.push_back(RawEvent{on, 2, {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(n.key),
                                              static_cast<std::uint8_t>(n.velocity)}});
            // Note offs sort before note ons at the same tick, so a repeated key is released
            // before it sounds again.
            events.push_back(RawEvent{off, 1, {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(n.key), 0}});
        }
        auto chunk = TrackChunk(events, endTick, part.name);
        midi.insert(midi.end(), chunk.begin(), chunk.end());
    }
    return out;
}

}  // namespace audiogen
