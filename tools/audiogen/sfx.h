// Sound-effect synthesizer: chip-style voices described in a text file (assets/sfx/effects.txt)
// are rendered into 16-bit mono WAV files. The parameter language is described in README.md.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace audiogen {

constexpr int kSfxRate = 44100;

class SfxError : public std::runtime_error {
public:
    SfxError(const std::string& message, int line) : std::runtime_error(message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

enum class Wave { Square, Triangle, Saw, Sine, Noise };

struct SfxVoice {
    Wave wave = Wave::Square;
    double at = 0.0;        // start, seconds from the start of the effect
    double len = 0.1;       // how long the note is held before its release
    double attack = 0.002, decay = 0.05, sustain = 0.6, release = 0.05;
    double freq = 440.0;    // Hz; for noise the rate at which new random values are drawn
    double to = 0.0;        // slide target in Hz (0: no slide)
    double glide = 0.0;     // slide time (0: over the whole held length)
    std::vector<double> arp;  // semitone steps cycled through
    double arpStep = 0.05;
    double vib = 0.0, vibRate = 6.0, vibDelay = 0.0;  // vibrato depth in semitones
    double duty = 0.5, dutyTo = -1.0;
    double vol = 1.0;
    double lp = 0.0, lpTo = 0.0, resonance = 0.707;   // low-pass cutoff in Hz (0: off)
    double hp = 0.0;                                  // high-pass cutoff in Hz (0: off)
    int repeat = 1;          // the voice is played this many times ...
    double every = 0.1;      // ... this far apart,
    double fall = 1.0;       // each time this much quieter,
    double stepUp = 0.0;     // and this many semitones higher
    std::uint32_t seed = 1;  // noise is a fixed-seed generator: same file, same sound
};

struct SfxEffect {
    int id = 0;
    int frames = 0;          // protection time in 50 ms frames; the file lasts this long
    std::string name;
    double level = 0.7;      // peak level after normalizing (1.0 = full scale)
    double echoDelay = 0.0, echoFeedback = 0.0;
    double tone = 9000.0;    // gentle master low-pass so nothing is shrill
    std::vector<SfxVoice> voices;
    int line = 0;
};

// Reads the effect list; throws SfxError with the line of the mistake.
std::vector<SfxEffect> ParseEffects(const std::string& text);

// Renders one effect at kSfxRate as samples in -1..1 (normalized, faded at both ends).
std::vector<float> RenderEffect(const SfxEffect& effect);

// A complete 16-bit PCM mono WAV file.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int rate);

}  // namespace audiogen
