// The audio host on SDL2_mixer: effects as WAV chunks on one channel, music as MIDI through
// FluidSynth.
#pragma once
#include <memory>

#include "host_api.h"

namespace quarvel::audio {

// The soundfont the project's own tests render music with (package timgm6mb-soundfont); the
// game itself searches several places (soundfont.h).
inline constexpr const char* SoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Opens the audio device; with no device at all the returned host is silent. Only one such
// host may exist at a time (SDL_mixer has one music stream per process).
std::unique_ptr<AudioHost> CreateSdlAudioHost();
// Whether the host made by CreateSdlAudioHost got a device (false for any other host).
bool HasAudioDevice(const AudioHost& host);

}  // namespace quarvel::audio
