// The simulation as one value: everything the rules and the scenes read (the world's
// aggregates and the random generator), apart from the presentation (window, audio device,
// menu check marks, the sound switches' bookkeeping). A snapshot can be taken, restored and
// hashed; replays, desync checks and network play are built on these three operations.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/front_state.h"
#include "match/cpu_state.h"
#include "match/match_state.h"
#include "matchview/digits_state.h"
#include "matchview/shots_state.h"
#include "matchview/view_state.h"
#include "platform/random.h"
#include "shell/input_state.h"
#include "shell/panel_state.h"
#include "shell/save_state.h"
#include "shell/screen_state.h"
#include "shell/shown_state.h"
#include "shell/sound_state.h"
#include "replay/world_hash.h"
#include "world_fwd.h"

namespace quarvel {

// The shell values that belong to the simulation. The rest of ShellState is the host's:
// paths, the timer interval, the About box, the menu marks.
struct ShellSim {
    uint8_t Scene = 0;
    uint16_t SceneTimer = 0;
    uint8_t GameMode = 0;
    std::array<uint8_t, 2> PlayerKind{};
    uint8_t CurPlayer = 0;
    int32_t SceneWorkA = 0, SceneWorkB = 0, SceneWorkC = 0;
};

// The front end's values without the canvas, which is a file read once.
struct FrontSim {
    std::array<uint8_t, 8> TitleKeys{};
    std::array<uint8_t, 2> SelectSlot{};
    std::array<uint8_t, 2> SelectExtra{};
    uint16_t OpeningTimer = 0;
    std::array<OpeningSpark, 5> OpeningSparks{};
};

// One moment of a game: copies of the plain aggregates, no pictures. What the pictures show is
// kept as the simulation records it (ShownState: the tiles of the fields, the set-ups of the
// scratch pictures), so a view brings its pictures back to a restored game by itself.
struct SimSnapshot {
    Random rng;
    ShellSim shell;
    InputState input;
    SoundState sound;
    PanelState panel;
    SaveState save;
    ScreenState screen;
    MatchState match;
    CpuState cpu;
    MatchViewState view;
    DigitsState digits;
    ShotsState shots;
    FrontSim front;
    ShownState shown;  // neither hashed nor in the byte form
};

void TakeSnapshot(const World& w, SimSnapshot& out);
// Puts the snapshot's values back; the host's values (paths, menu, About box, timer) and the
// pictures stay as they are (the view brings its pictures up to what the game shows).
void RestoreSnapshot(World& w, const SimSnapshot& snap);

// 64-bit XXH3 of the simulation state in a fixed byte order. Leaves out the pictures (nothing
// in the rules reads a pixel), the current input (pads and mouse are the next tick's input)
// and the sound bookkeeping that the "SE ON" / "BGM ON" switches and the music device steer.
uint64_t SimHash(const SimSnapshot& s);

// The simulation in a portable byte form (little-endian, fixed widths, no pictures), for
// replay files. Parsing checks the length and the ranges of every value that picks an entry
// of a table, so outside bytes can never send the game out of its arrays.
void SerializeSim(const SimSnapshot& s, std::vector<uint8_t>& out);
bool DeserializeSim(const uint8_t* data, size_t size, SimSnapshot& out, std::string& error);

}  // namespace quarvel
