// Music notation compiler: turns the text notation under assets/music/ into a
// standard MIDI file (format 1). The notation is described in README.md beside this file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace audiogen {

// A mistake in a notation file, with the 1-based line and column where it was noticed.
class MmlError : public std::runtime_error {
public:
    MmlError(const std::string& message, int line, int column)
        : std::runtime_error(message), line_(line), column_(column) {}
    int Line() const { return line_; }
    int Column() const { return column_; }

private:
    int line_;
    int column_;
};

struct CompiledSong {
    std::vector<std::uint8_t> midi;  // the whole .mid file
    long endTick = 0;                // where every track ends (a whole number of bars)
    double seconds = 0.0;            // playing time up to the end, following the tempo changes
    int ticksPerQuarter = 480;
};

// Compiles the notation in `text`. Throws MmlError on any mistake.
CompiledSong CompileMml(const std::string& text);

}  // namespace audiogen
