// The pictures of a world in a test: the world must be shown through a Screen (a DrawnWorld).
#pragma once
#include <cstdlib>

#include "view/drawn_world.h"

namespace quarvel {

inline Screen& Pics(World& w) {
    Screen* s = ScreenOf(w);
    if (!s) std::abort();  // a test that reads pictures needs a DrawnWorld
    return *s;
}
inline const Screen& Pics(const World& w) {
    const Screen* s = dynamic_cast<const Screen*>(w.painter);
    if (!s) std::abort();
    return *s;
}

}  // namespace quarvel
