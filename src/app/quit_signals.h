// SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, logging out) close whatever window stands for the run
// the way its close box does: the game's main window (so the save file is written and the exit
// code is 0), or the message box shown instead of the game (which ends the run with that box's
// own exit code).
#pragma once

class QWidget;

namespace quarvel::app {

// Installs the handlers, first thing in the window module, and lets through the signals that the
// executable held until now (main.cpp blocks them before it loads the module), so that a signal
// during start-up is kept for later rather than lost or fatal. Returns false (default handling
// stays) when that cannot be done.
bool CatchQuitSignals();
// From the event loop, a caught signal (even one caught before this call) closes `window`; the
// last window given is the one closed. Needs the application object.
void CloseOnQuitSignals(QWidget& window);

}  // namespace quarvel::app
