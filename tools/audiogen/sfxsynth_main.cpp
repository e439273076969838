// sfxsynth: renders every effect of a parameter file into OUTDIR/kez2seNN.wav
// (effect id N is written as file N-1 with two digits).
//   sfxsynth EFFECTS.txt OUTDIR
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "sfx.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sfxsynth EFFECTS.txt OUTDIR\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": error: cannot open the file\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<audiogen::SfxEffect> effects;
    try {
        effects = audiogen::ParseEffects(text.str());
    } catch (const audiogen::SfxError& e) {
        std::cerr << argv[1] << ":" << e.Line() << ": error: " << e.what() << "\n";
        return 1;
    }
    for (const audiogen::SfxEffect& effect : effects) {
        char name[32];
        std::snprintf(name, sizeof name, "kez2se%02d.wav", effect.id - 1);
        std::string path = std::string(argv[2]) + "/" + name;
        auto wav = audiogen::EncodeWav(audiogen::RenderEffect(effect), audiogen::kSfxRate);
        std::string tmp = path + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
            if (!out) {
                std::cerr << path << ": error: cannot write the file\n";
                return 1;
            }
        }
        if (std::rename(tmp.c_str(), path.c_str()) != 0) {
            std::cerr << path << ": error: cannot write the file\n";
            return 1;
        }
    }
    return 0;
}
