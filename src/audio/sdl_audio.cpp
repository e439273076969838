// Silent until the SDL host is written.
#include "sdl_audio.h"

namespace quarvel::audio {

std::unique_ptr<AudioHost> CreateSdlAudioHost() { return std::make_unique<NullAudioHost>(); }
void PollAudio(AudioHost&, World&) {}

}  // namespace quarvel::audio
