// Sound effects by priority and the music of each scene.
#pragma once
#include <string>

#include "world_fwd.h"

namespace quarvel {

void SoundTick(World& w);
void StartMusic(World& w);
void PauseMusic(World& w);
void StopMusic(World& w);
// The music device reports that a command finished (typically the end of the piece).
void MediPlayer1Notify(World& w);
// The music device could not open a piece (known when the host carries out the commands): no
// music for the rest of the run, and "BGM ON" unchecked and disabled.
void MusicDeviceFailed(World& w);
void menuseonclick(World& w);
void menubgmonclick(World& w);

// Full paths of effect id 1..25 ("kez2se00.wav" .. "kez2se24.wav") and of music track 1..11;
// empty for an id outside the table.
std::string SeFileName(const World& w, int id);
std::string BgmFileName(const World& w, int track);

}  // namespace quarvel
