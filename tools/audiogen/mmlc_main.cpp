// mmlc: compiles one music notation file into a standard MIDI file.
//   mmlc INPUT.mml OUTPUT.mid
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "mml.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mmlc INPUT.mml OUTPUT.mid\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": error: cannot open the file\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    audiogen::CompiledSong song;
    try {
        song = audiogen::CompileMml(text.str());
    } catch (const audiogen::MmlError& e) {
        std::cerr << argv[1] << ":" << e.Line() << ":" << e.Column() << ": error: " << e.what() << "\n";
        return 1;
    }
    // Write to a temporary name first so a failed write never leaves a half file that looks current.
    std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(song.midi.data()), static_cast<std::streamsize>(song.midi.size()));
        if (!out) {
            std::cerr << argv[2] << ": error: cannot write the file\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::cerr << argv[2] << ": error: cannot write the file\n";
        return 1;
    }
    return 0;
}
