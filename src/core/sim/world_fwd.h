// The game's names for headers that only pass a game along. They need not see every state
// aggregate, and so are not rebuilt when one of them changes; a file that reads or writes the
// game's values includes world.h itself.
#pragma once

namespace quarvel {

struct WorldState;
struct World;
struct HostRequests;
class Painter;

}  // namespace quarvel
