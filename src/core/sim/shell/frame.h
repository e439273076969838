// Start-up, shutdown, the 50 ms frame tick with its scene table, and the menu commands.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "shell/input.h"
#include "world_fwd.h"

namespace quarvel {

// exe_dir: the executable's folder (a trailing '/' is added when missing).
void formcreate(World& w, const std::string& exe_dir, uint64_t seed);
void formclose(World& w);
// One frame tick (every Timer1Interval ms) on the input of this tick. It asks the host nothing;
// what it asks of the machine waits in w.out for CarryOut.
void formtimer(World& w, const TickInput& in);
// Carries out and clears what the last tick or command asked (w.out): after a tick its frame
// (`frame` is the back buffer to show, null: none) and the timer interval; the music commands,
// the effect, a window size, the widgets and closing. A piece of music the device cannot open
// turns the music off for the rest of the run and ends the music commands there.
void CarryOut(World& w, WindowHost& window, AudioHost& audio, const Picture* frame);
// Step 4 of the tick: the entry of the scene table for the current Scene.
void DispatchScene(World& w);

// Menu commands.
void menutitleclick(World& w);
void Menu1pClick(World& w);
void MenuVsClick(World& w);
void MenuPlacticeClick(World& w);
void MenuRecordsClick(World& w);
void menuexit(World& w);
void menuruleClick(World& w);
void MenuAboutClick(World& w);
// The About box's "OK" and its close box.
void AboutClose(World& w);

// A menu command by its caption ("VS Mode", "About Quarvel2...", "Large", ...); false when no
// item has that caption or the item is disabled.
bool RunMenuCommand(World& w, std::string_view caption);

}  // namespace quarvel
