// Finding a General MIDI soundfont for the music on any Linux system.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace quarvel::audio {

// The soundfonts to try, in order: each entry of sdl_soundfonts (the semicolon-separated
// $SDL_SOUNDFONTS, when set), Debian's default-GM alternative, TimGM6mb, FluidR3_GM, then the
// other folders distributions put soundfonts in.
std::vector<std::string> SoundFontCandidates(const char* sdl_soundfonts);

// A regular file that can be opened for reading. FluidSynth opens the soundfont itself, by its
// path (it may be a few hundred megabytes, read as it is needed), so this is the check it gets.
bool IsReadableRegularFile(const std::string& path);
// The first readable candidate; empty when none is. `readable` defaults to IsReadableRegularFile.
std::string FindSoundFont(const std::vector<std::string>& candidates,
                          const std::function<bool(const std::string&)>& readable = {});

// The one line said when no soundfont is found: which paths were tried.
std::string NoSoundFontMessage(const std::vector<std::string>& tried);

}  // namespace quarvel::audio
