// How loud the effects and the music play: the player's volume sliders. Only an audio host with
// a real device has it; headless runs and tests play at no volume at all.
#pragma once
#include "host_api.h"

namespace quarvel::audio {

class VolumeControl {
public:
    virtual ~VolumeControl() = default;
    // Each 0..100 percent (values outside are clamped); heard at once, also by the music that
    // plays now, and by every effect and track after it.
    virtual void SetVolume(int effects_percent, int music_percent) = 0;
};

// The volume control of an audio host, or null when it has none.
inline VolumeControl* VolumeOf(AudioHost& host) { return dynamic_cast<VolumeControl*>(&host); }

}  // namespace quarvel::audio
