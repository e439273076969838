// Everything a host (the Qt window, the SDL audio, the headless runner) may call in the core, in
// one place. A host owns a World, implements WindowHost and AudioHost (platform/host.h) and
// drives the game through these entry points only. The core never calls the host: every tick
// and command writes what it asks of the machine into the world's requests, which the host
// carries out after the call (CarryOut).
//
//   start and end     formcreate, formclose, ChooseSaveDir, LoadSaveFile, WriteSaveFile,
//                     PrepareCanvas (view/canvas.h: after formcreate, outside any tick)
//   frame tick        formtimer(world, TickInput) every Timer1Interval ms, then CarryOut
//   input             InputLatch (keys, gamepad bits, clicks, the mouse after each tick),
//                     KeyToPad, LogicalMouse, the Vk* key codes
//   menu              RunMenuCommand by caption, or the click routines (menutitleclick ...)
//   window size       formresize, menuscreensmall / normal / large
//   rule panel        SetPanelControl, Button1Click, RefreshPanelCaptions
//   About box         AboutClose
//   pictures          GetPicture, PictureName, PictureCount (the catalogue of every picture)
//   file names        SeFileName, BgmFileName, CanvasPath
//   data folders      DataDirCandidates, FindDataDir (beside the executable, ../share, XDG_DATA_DIRS)
//   replays          Recorder, Player, Verify, ReadReplayFile, Store (replay/replay.h)
//   outside files     ReadRegularFile (regular files only, bounded, never blocks)
//   the game          NewWorld, and what a host reads and writes of it: ShellOf, PanelOf,
//                     RequestsOf (world_host.h); the rest of World (world.h) is the rules' state
//
// Everything else in the core is the game's own business.
#pragma once
#include "assets/catalog.h"
#include "platform/read_file.h"
#include "replay/replay.h"
#include "shell/datadir.h"
#include "shell/frame.h"
#include "shell/input.h"
#include "shell/panel.h"
#include "shell/present.h"
#include "shell/savefile.h"
#include "shell/sound.h"
#include "world_host.h"
