// Chip-style synthesizer for the game's sound effects.
#include "sfx.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace audiogen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Strips spaces, tabs and carriage returns at both ends, so CRLF files parse like LF ones.
std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Takes the value only if strtod consumes all of it: '0.5' passes, while '0.5s', an empty value,
// 'inf' and 'nan' all throw SfxError naming the key.
double ParseNumber(const std::string& key, const std::string& value, int line) {
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !std::isfinite(v)) {
        throw SfxError(key + " needs a number, not '" + value + "'", line);
    }
    return v;
}

// A whole number within lo..hi (checked before any conversion, so nonsense cannot overflow).
long ParseWhole(const std::string& key, const std::string& value, long lo, long hi, int line) {
    double v = ParseNumber(key, value, line);
    // The bounds and the fraction test run on the double, so '2.5' or '1e30' is refused before the
    // cast.
    if (v < static_cast<double>(lo) || v > static_cast<double>(hi) || v != std::floor(v)) {
        throw SfxError(key + " must be a whole number " + std::to_string(lo) + ".." + std::to_string(hi), line);
    }
    return static_cast<long>(v);
}

// A frequency in Hz, or a note name like a4, c#5 or bb3 (a4 = 440 Hz).
double ParseFrequency(const std::string& key, const std::string& value, int line) {
    static const std::map<char, int> kSemitone{{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5}, {'g', 7}, {'a', 9}, {'b', 11}};
    // A value whose first character is a lowercase note letter is always read as a note name,
    // never as a number.
    if (!value.empty() && kSemitone.count(value[0])) {
        int semi = kSemitone.at(value[0]);
        std::size_t i = 1;
        if (i < value.size() && value[i] == '#') {
            ++semi;
            ++i;
        } else if (i < value.size() && value[i] == 'b' && i + 1 < value.size()) {
            --semi;
            ++i;
        }
        std::string octave = value.substr(i);
        // The octave must be exactly one digit 0..8. Example: 'c#5' gives semi 1, midi 12*6+1 =
        // 73, so 440 * 2^(4/12) ≈ 554.4 Hz; 'a4' gives midi 69, exactly 440 Hz.
        if (octave.size() == 1 && octave[0] >= '0' && octave[0] <= '8') {
            int midi = 12 * (octave[0] - '0' + 1) + semi;
            return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        }
        throw SfxError(key + " needs Hz or a note like c#5, not '" + value + "'", line);
    }
    double hz = ParseNumber(key, value, line);
    if (hz <= 0 || hz > 20000) throw SfxError(key + " must be 0..20000 Hz", line);
    return hz;
}

void Check(bool ok, const std::string& message, int line) {
    if (!ok) throw SfxError(message, line);
}

// One voice line. A line with seq=... stands for a melody: one copy of the voice per note.
std::vector<SfxVoice> ParseVoice(const std::vector<std::pair<std::string, std::string>>& fields, int line) {
    SfxVoice v;
    std::string seq;
    // beat and gate matter only when seq is given: by default each beat is 0.125 s and a note
    // sounds for 85% of its slot.
    double beat = 0.125, gate = 0.85;
    // Keys are applied left to right, so a repeated key keeps its last value, except arp, whose
    // steps are appended to the earlier ones.
    for (const auto& [key, value] : fields) {
        auto num = [&] { return ParseNumber(key, value, line); };
        if (key == "seq") {
            seq = value;
        } else if (key == "beat") {
            beat = num();
        } else if (key == "gate") {
            gate = num();
        } else if (key == "wave") {
            static const std::map<std::string, Wave> kWaves{{"square", Wave::Square},   {"pulse", Wave::Square},
                                                           {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
                                                           {"sine", Wave::Sine},         {"noise", Wave::Noise}};
            auto it = kWaves.find(value);
            Check(it != kWaves.end(), "wave must be square, pulse, triangle, saw, sine or noise", line);
            v.wave = it->second;
        } else if (key == "at") {
            v.at = num();
        } else if (key == "len") {
            v.len = num();
        } else if (key == "a") {
            v.attack = num();
        } else if (key == "d") {
            v.decay = num();
        } else if (key == "s") {
            v.sustain = num();
        } else if (key == "r") {
            v.release = num();
        } else if (key == "freq") {
            v.freq = ParseFrequency(key, value, line);
        } else if (key == "to") {
            v.to = ParseFrequency(key, value, line);
        } else if (key == "glide") {
            v.glide = num();
        } else if (key == "arp") {
            std::istringstream in(value);
            std::string step;
            while (std::getline(in, step, ',')) v.arp.push_back(ParseNumber(key, step, line));
            Check(!v.arp.empty(), "arp needs semitone steps like 0,4,7", line);
        } else if (key == "arpstep") {
            v.arpStep = num();
        } else if (key == "vib") {
            v.vib = num();
        } else if (key == "vibrate") {
            v.vibRate = num();
        } else if (key == "vibdelay") {
            v.vibDelay = num();
        } else if (key == "duty") {
            v.duty = num();
        } else if (key == "dutyto") {
            v.dutyTo = num();
        } else if (key == "vol") {
            v.vol = num();
        } else if (key == "lp") {
            v.lp = ParseFrequency(key, value, line);
        } else if (key == "lpto") {
            v.lpTo = ParseFrequency(key, value, line);
        } else if (key == "res") {
            v.resonance = num();
        } else if (key == "hp") {
            v.hp = ParseFrequency(key, value, line);
        } else if (key == "repeat") {
            v.repeat = static_cast<int>(ParseWhole(key, value, 1, 64, line));
        } else if (key == "every") {
            v.every = num();
        } else if (key == "fall") {
            v.fall = num();
        } else if (key == "stepup") {
            v.stepUp = num();
        } else if (key == "seed") {
            v.seed = static_cast<std::uint32_t>(ParseWhole(key, value, 1, 4294967295L, line));
        } else {
            throw SfxError("unknown voice setting '" + key + "'", line);
        }
    }
    // Ranges are checked only after every key is read, so settings may come in any order; with seq
    // these checks see the template voice.
    Check(v.at >= 0 && v.at <= 60 && v.len > 0 && v.len < 10, "at must be 0..60 s and len 0..10 s", line);
    Check(v.attack >= 0 && v.decay >= 0 && v.release >= 0 && v.attack <= 10 && v.decay <= 10 && v.release <= 10,
          "envelope times must be 0..10 s", line);
    Check(v.glide >= 0 && v.glide <= 60 && v.vibRate >= 0 && v.vibRate <= 100 && std::fabs(v.vib) <= 24 &&
              v.vibDelay >= 0,
          "glide 0..60 s, vib -24..24 semitones, vibrate 0..100 Hz, vibdelay >= 0", line);
    Check(std::all_of(v.arp.begin(), v.arp.end(), [](double a) { return std::fabs(a) <= 48; }) &&
              std::fabs(v.stepUp) <= 24,
          "arp steps must be -48..48 and stepup -24..24 semitones", line);
    Check(v.sustain >= 0 && v.sustain <= 1, "s (sustain) must be 0..1", line);
    Check(v.duty > 0.02 && v.duty < 0.98, "duty must be between 0.02 and 0.98", line);
    Check(v.dutyTo < 0 || (v.dutyTo > 0.02 && v.dutyTo < 0.98), "dutyto must be between 0.02 and 0.98", line);
    Check(v.vol >= 0 && v.vol <= 4, "vol must be 0..4", line);
    Check(v.repeat >= 1 && v.repeat <= 64, "repeat must be 1..64", line);
    Check(v.every > 0 && v.every <= 60 && v.fall > 0 && v.fall <= 1, "every must be 0..60 s and fall 0..1", line);
    // RenderVoice divides t by arpStep to choose the arp step, so this also keeps it away from
    // zero.
    Check(v.arpStep > 0.005, "arpstep must be at least 0.005 s", line);
    Check(v.resonance >= 0.5 && v.resonance <= 8, "res must be 0.5..8", line);
    Check(v.seed != 0, "seed must not be 0", line);
    if (seq.empty()) return {v};
    Check(beat > 0.01 && beat < 2 && gate > 0.05 && gate <= 4, "beat must be 0.01..2 s and gate 0.05..4", line);
    std::vector<SfxVoice> notes;
    std::istringstream in(seq);
    std::string item;
    // Example with beat 0.125, gate 0.85 and seq=c5/2,r,e5: c5 starts at at and lasts 0.2125 s,
    // the rest moves time on by 0.125, and e5 starts at at+0.375.
    double at = v.at;
    while (std::getline(in, item, ',')) {
        std::size_t slash = item.find('/');
        std::string pitch = item.substr(0, slash);
        double units = slash == std::string::npos ? 1.0 : ParseNumber("seq length", item.substr(slash + 1), line);
        Check(units > 0 && units <= 64, "seq lengths must be 0..64 beats", line);
        // 'r' and '-' are rests: they advance time but add no voice.
        if (pitch != "r" && pitch != "-") {
            SfxVoice n = v;
            n.freq = ParseFrequency("seq", pitch, line);
            n.at = at;
            n.len = units * beat * gate;
            notes.push_back(n);
        }
        at += units * beat;
    }
    Check(!notes.empty(), "seq needs notes like c5/2,e5,g5", line);
    return notes;
}

// RBJ biquad; coefficients are refreshed now and then while the cutoff sweeps.
class Biquad {
public:
    void LowPass(double cutoff, double q) { Set(cutoff, q, false); }
    void HighPass(double cutoff, double q) { Set(cutoff, q, true); }
    // Direct form I: the last two inputs and outputs stay in the object across Set calls, so
    // changing coefficients mid-sweep does not reset the filter's history.
    double Run(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    void Set(double cutoff, double q, bool high) {
        // The cutoff is clamped to 10 Hz .. 0.45*44100 = 19845 Hz, keeping w below the Nyquist
        // angle; callers pass q as 0.707 or a resonance checked to 0.5..8.
        cutoff = std::clamp(cutoff, 10.0, kSfxRate * 0.45);
        double w = 2 * kPi * cutoff / kSfxRate;
        double alpha = std::sin(w) / (2 * q);
        double c = std::cos(w);
        double a0 = 1 + alpha;
        if (high) {
            b0_ = (1 + c) / 2 / a0;
            b1_ = -(1 + c) / a0;
        } else {
            b0_ = (1 - c) / 2 / a0;
            b1_ = (1 - c) / a0;
        }
        b2_ = b0_;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Smooths the steps of square and saw waves so they do not alias into a harsh fizz.
double PolyBlep(double t, double dt) {
    // dt is the phase advance per sample. Just after a wrap the correction rises from -1 to 0,
    // just before one it rises from 0 to +1; elsewhere it is 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double Envelope(const SfxVoice& v, double t) {
    if (t < 0) return 0;
    auto held = [&](double u) {
        // With attack 0 this branch is never taken for u >= 0, and a zero decay likewise skips its
        // branch, so neither divides by zero.
        if (u < v.attack) return u / v.attack;
        u -= v.attack;
        if (u < v.decay) {
            double x = 1 - u / v.decay;
            // Decay falls on a quadratic curve: with sustain 0.6 and decay 0.05, halfway through
            // (x = 0.5) the level is 0.6 + 0.4*0.25 = 0.7.
            return v.sustain + (1 - v.sustain) * x * x;
        }
        return v.sustain;
    };
    if (t < v.len) return held(t);
    // The release starts from the level reached at len, so a note shorter than its attack fades
    // out from that partial level; a zero release returns 0 at once.
    double level = held(v.len);
    double u = t - v.len;
    if (u >= v.release) return 0;
    double x = 1 - u / v.release;
    return level * x * x;
}

void RenderVoice(const SfxVoice& v, double start, double gain, double shift, std::vector<double>& out) {
    auto first = static_cast<std::size_t>(std::lround(start * kSfxRate));
    auto count = static_cast<std::size_t>(std::ceil((v.len + v.release) * kSfxRate));
    std::uint32_t rng = v.seed;
    auto nextRandom = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        // xorshift32 step; dividing by 2^31 and subtracting 1 maps the 32-bit state to -1 .. just
        // under 1.
        return static_cast<double>(rng) / 2147483648.0 - 1.0;
    };
    double phase = 0;
    // Noise is sample-and-hold: this value is kept until the phase wraps, so freq sets how many
    // new random values come per second.
    double held = nextRandom();
    Biquad lp, hp;
    double glide = v.glide > 0 ? v.glide : v.len;
    // The loop stops at the end of out, so a voice reaching past the effect's frames is cut there,
    // and one starting after it adds nothing.
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSfxRate;
        double progress = std::min(t / glide, 1.0);
        double f = v.freq;
        // The slide is exponential in frequency: freq 200, to 800, halfway through glide gives 200
        // * 4^0.5 = 400 Hz.
        if (v.to > 0) f = v.freq * std::pow(v.to / v.freq, progress);
        double semis = shift;
        // The arp step index is floor(t / arpStep) mod the step count: arp 0,4,7 with arpStep 0.05
        // at t = 0.12 picks index 2, +7 semitones.
        if (!v.arp.empty()) semis += v.arp[static_cast<std::size_t>(t / v.arpStep) % v.arp.size()];
        if (v.vib > 0 && t > v.vibDelay) semis += v.vib * std::sin(2 * kPi * v.vibRate * (t - v.vibDelay));
        f *= std::pow(2.0, semis / 12.0);
        // Capping dt at 0.5 keeps PolyBlep's before-wrap and after-wrap regions from overlapping.
        double dt = std::min(f / kSfxRate, 0.5);
        double duty = v.dutyTo > 0 ? v.duty + (v.dutyTo - v.duty) * std::min(t / v.len, 1.0) : v.duty;
        double s = 0;
        switch (v.wave) {
            case Wave::Square: {
                s = phase < duty ? 1.0 : -1.0;
                s += PolyBlep(phase, dt);
                // The second correction sits at the falling edge: shifting the phase by 1 - duty
                // puts phase == duty at 0.
                s -= PolyBlep(std::fmod(phase + 1 - duty, 1.0), dt);
                break;
            }
            case Wave::Saw:
                s = 2 * phase - 1 - PolyBlep(phase, dt);
                break;
            case Wave::Triangle:
                s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
                break;
            case Wave::Sine:
                s = std::sin(2 * kPi * phase);
                break;
            case Wave::Noise:
                s = held;
                break;
        }
        phase += f / kSfxRate;
        // A loop rather than a single subtraction keeps phase in 0..1 even if one sample's step is
        // 1 or more, and each wrap draws a new noise value.
        while (phase >= 1) {
            phase -= 1;
            if (v.wave == Wave::Noise) held = nextRandom();
        }
        if (v.lp > 0) {
            if (i % 32 == 0) {
                // Coefficients are refreshed every 32 samples (about 0.73 ms); the cutoff moves
                // exponentially from lp to lpTo over the held length plus release.
                double cutoff = v.lpTo > 0 ? v.lp * std::pow(v.lpTo / v.lp, std::min(t / (v.len + v.release), 1.0)) : v.lp;
                lp.LowPass(cutoff, v.resonance);
            }
            s = lp.Run(s);
        }
        if (v.hp > 0) {
            if (i == 0) hp.HighPass(v.hp, 0.707);
            s = hp.Run(s);
        }
        // Voices and repeats are added into out, so overlapping sounds sum; RenderEffect
        // normalizes the total afterwards.
        out[first + i] += s * Envelope(v, t) * gain;
    }
}

}  // namespace

std::vector<SfxEffect> ParseEffects(const std::string& text) {
    std::vector<SfxEffect> effects;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        std::size_t semi = raw.find(';');
        if (semi != std::string::npos) raw.erase(semi);
        std::istringstream words(Trim(raw));
        std::string word;
        if (!(words >> word)) continue;
        std::vector<std::string> rest;
        for (std::string w; words >> w;) rest.push_back(w);
        std::vector<std::pair<std::string, std::string>> fields;
        // On an effect line the first three words are ID FRAMES NAME and only the rest are
        // settings; on a voice line every word is a setting.
        std::size_t firstField = word == "effect" ? 3 : 0;
        for (std::size_t i = firstField; i < rest.size(); ++i) {
            std::size_t eq = rest[i].find('=');
            if (eq == std::string::npos || eq == 0) throw SfxError("settings look like name=value, not '" + rest[i] + "'", line);
            fields.emplace_back(rest[i].substr(0, eq), rest[i].substr(eq + 1));
        }
        if (word == "effect") {
            Check(rest.size() >= 3, "effect needs: effect ID FRAMES NAME [settings]", line);
            SfxEffect e;
            e.line = line;
            e.id = static_cast<int>(ParseWhole("effect id", rest[0], 1, 255, line));
            e.frames = static_cast<int>(ParseWhole("frames", rest[1], 1, 255, line));
            e.name = rest[2];
            // Ids must run 1, 2, 3 ... without gaps, so each effect's id equals its position plus
            // one.
            Check(e.id == static_cast<int>(effects.size()) + 1,
                  "effects must be numbered 1, 2, 3 ... in order; expected " + std::to_string(effects.size() + 1), line);
            Check(e.frames >= 1 && e.frames <= 255, "frames must be 1..255", line);
            for (const auto& [key, value] : fields) {
                if (key == "level") {
                    e.level = ParseNumber(key, value, line);
                    Check(e.level > 0.05 && e.level <= 0.95, "level must be 0.05..0.95", line);
                } else if (key == "echo") {
                    std::size_t comma = value.find(',');
                    // echo=0.2,0.4 gives a 0.2 s delay with feedback 0.4; anything after a second
                    // comma stays in the feedback text and fails to parse.
                    Check(comma != std::string::npos, "echo needs DELAY,FEEDBACK", line);
                    e.echoDelay = ParseNumber(key, value.substr(0, comma), line);
                    e.echoFeedback = ParseNumber(key, value.substr(comma + 1), line);
                    Check(e.echoDelay > 0.01 && e.echoDelay < 1 && e.echoFeedback >= 0 && e.echoFeedback < 0.9,
                          "echo delay must be 0.01..1 s and feedback 0..0.9", line);
                } else if (key == "tone") {
                    e.tone = ParseFrequency(key, value, line);
                } else {
                    throw SfxError("unknown effect setting '" + key + "'", line);
                }
            }
            effects.push_back(e);
        } else if (word == "voice") {
            Check(!effects.empty(), "voice before the first effect", line);
            for (const SfxVoice& v : ParseVoice(fields, line)) effects.back().voices.push_back(v);
        } else {
            throw SfxError("lines start with 'effect' or 'voice', not '" + word + "'", line);
        }
    }
    for (const SfxEffect& e : effects) Check(!e.voices.empty(), "effect " + e.name + " has no voice", e.line);
    return effects;
}

std::vector<float> RenderEffect(const SfxEffect& effect) {
    // 50 ms frames: the sound lasts as long as it is protected from being cut off.
    const std::size_t total = static_cast<std::size_t>(effect.frames) * kSfxRate / 20;
    std::vector<double> mix(total, 0.0);
    for (const SfxVoice& v : effect.voices) {
        double gain = v.vol;
        // Repeat k starts at at + k*every, is k*stepUp semitones higher and has gain vol * fall^k:
        // repeat=3 fall=0.5 gives 1, 0.5, 0.25 times vol.
        for (int k = 0; k < v.repeat; ++k) {
            RenderVoice(v, v.at + k * v.every, gain, v.stepUp * k, mix);
            gain *= v.fall;
        }
    }
    if (effect.echoDelay > 0) {
        auto d = static_cast<std::size_t>(effect.echoDelay * kSfxRate);
        // Done in place, so mix[i - d] already holds earlier echoes and each delay repeats the
        // sound again, scaled by feedback each time; a 0.2 s delay is d = 8820.
        for (std::size_t i = d; i < total; ++i) mix[i] += mix[i - d] * effect.echoFeedback;
    }
    // Master: gentle low-pass, then a DC blocker.
    Biquad tone;
    tone.LowPass(effect.tone, 0.707);
    double prevIn = 0, prevOut = 0;
    for (double& s : mix) {
        double x = tone.Run(s);
        // DC blocker: subtracting the previous input removes any constant offset, and 0.9985 of
        // the previous output keeps the rest of the signal.
        double y = x - prevIn + 0.9985 * prevOut;
        prevIn = x;
        prevOut = y;
        s = y;
    }
    // Short fades at both ends so the file never starts or stops with a click.
    const std::size_t fadeIn = kSfxRate / 500, fadeOut = kSfxRate / 40;
    for (std::size_t i = 0; i < fadeIn && i < total; ++i) mix[i] *= static_cast<double>(i) / fadeIn;
    for (std::size_t i = 0; i < fadeOut && i < total; ++i) {
        double x = static_cast<double>(i) / fadeOut;
        // The fade-out is quadratic and the last sample (i = 0) is multiplied by 0, so the file
        // ends at exactly zero.
        mix[total - 1 - i] *= x * x;
    }
    double peak = 0;
    for (double s : mix) peak = std::max(peak, std::fabs(s));
    std::vector<float> out(total);
    // The loudest sample is scaled to effect.level; an all-silent mix gives scale 0 instead of a
    // division by zero.
    double scale = peak > 0 ? effect.level / peak : 0;
    for (std::size_t i = 0; i < total; ++i) out[i] = static_cast<float>(mix[i] * scale);
    return out;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int rate) {
    std::vector<std::uint8_t> out;
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
    };
    auto tag = [&out](const char* s) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(s[i]));
    };
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The RIFF size counts everything after these first 8 bytes: the remaining 36 header bytes
    // plus the samples.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate * 2), 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (float s : samples) {
        // Samples are clamped to -1..1 and scaled to ±32767, so -1.0 becomes -32767; the int16
        // cast and mask give the two's-complement bytes of negatives.
        long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
        put(static_cast<std::uint32_t>(static_cast<std::int16_t>(v)) & 0xffff, 2);
    }
    return out;
}

}  // namespace audiogen
