// Small fields and a hand on the random generator for the special-move tests.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "../common/field_fixture.h"
#include "match/special.h"
#include "world.h"

namespace quarvel::test {

// A fresh VS match after ResetMatch (see NewMatchWorld).
inline std::unique_ptr<World> NewMatch(uint64_t seed = 1) { return NewMatchWorld(ModeVs, seed); }

// Winds the generator on until its next RandInt(16) is 0 (mishap) or is not (no mishap).
inline void ForceNextSixteen(World& w, bool zero) {
    for (;;) {
        Random peek = w.rng;
        if ((RandInt(peek, 16) == 0) == zero) return;
        w.rng.Next();
    }
}

// Puts player p into its special move as the end of a run does (in the character phase).
inline void BeginSpecial(World& w, int p, uint8_t chara) {
    w.match.Chara[p] = chara;
    w.match.PlayerPhase[p] = 6;
    w.match.DiggerAct[p] = ActSpecial;
    w.match.DiggerTimer[p] = 0;
}

// One frame of player p's move, alone (no match frame around it, so the only random draws
// are the move's own).
inline void SpecialFrame(World& w, int p) {
    w.sound.SeRequest = {0, 0};
    CharaSpecial(w, p);
}

// Back-buffer x and y at which character i is drawn.
inline int Xc(const World& w, int i) { return w.match.DiggerX[i] * 5 - 12 + 28 * i; }
inline int Yc(const World& w, int i) { return w.match.DiggerY[i] * 5 - 2; }

}  // namespace quarvel::test
