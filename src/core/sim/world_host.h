// What a host reads and writes of a game: the shell (scene, mode, menus, paths, the About box,
// the timer), the rule panel and the requests of the last tick or command; and a game of its own.
// Declared apart from World, so that the window, the network code and the server, which see no
// more than this, are not rebuilt whenever a rule's state changes.
#pragma once
#include <memory>

#include "shell/panel_state.h"
#include "shell/requests.h"
#include "shell/shell_state.h"
#include "world_fwd.h"

namespace quarvel {

ShellState& ShellOf(World& w);
const ShellState& ShellOf(const World& w);
PanelState& PanelOf(World& w);
const PanelState& PanelOf(const World& w);
HostRequests& RequestsOf(World& w);

// A game owned by a host that need not see its state.
struct WorldDeleter {
    void operator()(World* w) const;
};
using WorldPtr = std::unique_ptr<World, WorldDeleter>;
WorldPtr NewWorld();

}  // namespace quarvel
