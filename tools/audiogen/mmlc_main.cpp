// mmlc: compiles one music notation file into a standard MIDI file.
//   mmlc INPUT.mml OUTPUT.mid
#include <iostream>

#include "mml.h"
#include "tool_io.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mmlc INPUT.mml OUTPUT.mid\n";
        // Exit code 2 marks wrong usage; every file or notation failure below returns 1 instead.
        return 2;
    }
    const auto text = audiogen::ReadTextFile(argv[1]);
    if (!text) {
        std::cerr << argv[1] << ": error: cannot open the file\n";
        return 1;
    }
    audiogen::CompiledSong song;
    try {
        song = audiogen::CompileMml(*text);
    } catch (const audiogen::MmlError& e) {
        // Reports the MmlError's 1-based line and column after the input path, then its message.
        std::cerr << argv[1] << ":" << e.Line() << ":" << e.Column() << ": error: " << e.what() << "\n";
        return 1;
    }
    // Reached only after a successful compile, so a notation error leaves any existing OUTPUT
    // untouched.
    if (!audiogen::WriteFileAtomically(argv[2], song.midi)) {
        std::cerr << argv[2] << ": error: cannot write the file\n";
        return 1;
    }
    return 0;
}
