// The whole mutable state of one running game: one aggregate per subsystem. Routines are free
// functions that act on the World they are given, so two games can run side by side.
#pragma once
#include "frontend/front_state.h"
#include "match/cpu_state.h"
#include "match/match_state.h"
#include "matchview/digits_state.h"
#include "matchview/shots_state.h"
#include "matchview/view_state.h"
#include "painter.h"
#include "platform/random.h"
#include "shell/input_state.h"
#include "shell/panel_state.h"
#include "shell/requests.h"
#include "shell/save_state.h"
#include "shell/screen_state.h"
#include "shell/shell_state.h"
#include "shell/shown_state.h"
#include "shell/sound_state.h"

namespace quarvel {

// The simulation's values, one aggregate per subsystem: what a snapshot copies, member by member
// (a member added here and not paired with one of the snapshot's fails the build).
struct WorldState {
    Random rng;
    ShellState shell;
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
    FrontEndState front;
    ShownState shown;
};

// A game: its values, and what passes between it and its host. A value of the simulation belongs
// in WorldState, never here.
struct World : WorldState {
    // What the last tick or command asks of the machine, until the host carries it out.
    HostRequests out;

    // Where the game is shown as it runs: set by its host for the length of a tick (ShownBy);
    // null, the simulation runs alone, with the same rules and the same random draws.
    Painter* painter = nullptr;

    World() = default;
    // A world may be owned through this type while it is a DrawnWorld (view/drawn_world.h).
    virtual ~World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;
};

// The one random generator of the game.
inline int RandInt(World& w, int n) { return RandInt(w.rng, n); }

}  // namespace quarvel
