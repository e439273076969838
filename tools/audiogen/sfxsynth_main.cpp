// sfxsynth: renders every effect of a parameter file into OUTDIR/kez2seNN.wav
// (effect id N is written as file N-1 with two digits).
//   sfxsynth EFFECTS.txt OUTDIR
#include <cstdio>
#include <iostream>

#include "sfx.h"
#include "tool_io.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sfxsynth EFFECTS.txt OUTDIR\n";
        return 2;
    }
    const auto text = audiogen::ReadTextFile(argv[1]);
    if (!text) {
        std::cerr << argv[1] << ": error: cannot open the file\n";
        return 1;
    }
    std::vector<audiogen::SfxEffect> effects;
    try {
        effects = audiogen::ParseEffects(*text);
    } catch (const audiogen::SfxError& e) {
        std::cerr << argv[1] << ":" << e.Line() << ": error: " << e.what() << "\n";
        return 1;
    }
    for (const audiogen::SfxEffect& effect : effects) {
        char name[32];
        std::snprintf(name, sizeof name, "kez2se%02d.wav", effect.id - 1);
        std::string path = std::string(argv[2]) + "/" + name;
        if (!audiogen::WriteFileAtomically(path, audiogen::EncodeWav(audiogen::RenderEffect(effect), audiogen::kSfxRate))) {
            std::cerr << path << ": error: cannot write the file\n";
            return 1;
        }
    }
    return 0;
}
