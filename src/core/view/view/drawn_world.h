// A game and its own screen, for tests, tools and benchmarks that run scene routines by hand.
#pragma once
#include "view/screen.h"
#include "world.h"

namespace quarvel {

// A world shown through a screen of its own for as long as both live, for tests, tools and
// benchmarks that call scene routines by hand. A host instead shows its world through its
// screen for the length of each tick.
struct DrawnWorld : World {
    Screen pictures;
    DrawnWorld() { painter = &pictures; }
    ~DrawnWorld() { painter = nullptr; }
    DrawnWorld(const DrawnWorld&) = delete;
    DrawnWorld& operator=(const DrawnWorld&) = delete;
};

// The screen a world is shown through (null when it is not shown through one).
inline Screen* ScreenOf(World& w) { return dynamic_cast<Screen*>(w.painter); }

}  // namespace quarvel
