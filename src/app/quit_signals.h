// SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, logging out) close the window the way its close box
// does, so the save file is written before the program ends.
#pragma once

class QWidget;

namespace quarvel::app {

// Installs the handlers, first thing, so that a signal during start-up is kept for later rather
// than killing the program. Returns false (default handling stays) when that cannot be done.
bool CatchQuitSignals();
// From the event loop, a caught signal (even one caught before this call) closes `window`.
void CloseOnQuitSignals(QWidget& window);

}  // namespace quarvel::app
