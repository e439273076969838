// The audio host on SDL2_mixer: effects as WAV chunks on one channel, music as MIDI through
// FluidSynth.
#pragma once
#include <memory>

#include "world.h"

namespace quarvel::audio {

// Opens the audio device; with no device at all the returned host is silent.
std::unique_ptr<AudioHost> CreateSdlAudioHost();
// Called by the frame timer on the user-interface thread before each tick: delivers a pending
// end-of-piece report to the game.
void PollAudio(AudioHost& host, World& w);

}  // namespace quarvel::audio
