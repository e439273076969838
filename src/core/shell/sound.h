// Sound effects by priority and the music of each scene.
#pragma once
#include "world.h"

namespace quarvel {

void SoundTick(World& w);
void StartMusic(World& w);
void PauseMusic(World& w);
void StopMusic(World& w);
// The music device reports that a command finished (typically the end of the piece).
void MediPlayer1Notify(World& w);
void menuseonclick(World& w);
void menubgmonclick(World& w);

}  // namespace quarvel
