// The game window lives in a module of its own (quarvel2-window.so), which the quarvel2
// executable loads only for a window run: headless runs, --help and bad options then never load
// Qt, SDL and FluidSynth (some ninety shared libraries, most of a short run's CPU time).
#pragma once

// The module's file name, beside the executable in a build folder; installed, it is in
// QUARVEL_WINDOW_MODULE_DIR, relative to the executable's folder.
#define QUARVEL_WINDOW_MODULE_FILE "quarvel2-window.so"
// The entry point the executable looks up in the module.
#define QUARVEL_WINDOW_MAIN "quarvel2_window_main"

extern "C" {
// Runs the game window for the whole process's command line (Qt's own options included) and
// returns the exit code. exe_dir: the executable's folder with a trailing '/'. replay: a replay
// file to watch at once (already checked readable), or "".
using QuarvelWindowMain = int (*)(int argc, char** argv, const char* exe_dir, const char* replay);
}
