// The eight special moves. CharaSpecial (declared in match.h) runs the move of player p's
// character once per frame while its DiggerAct is ActSpecial; each routine below is one
// character's move, made by player p.
#pragma once
#include "world_fwd.h"

namespace quarvel {

void SpecialPhew(World& w, int p);  // 0: the own field becomes linked pieces; lasting run-length shots
void SpecialRamy(World& w, int p);  // 1: a shield against the next attack
void SpecialLezy(World& w, int p);  // 2: lightning down one column of the opponent's field
void SpecialAcha(World& w, int p);  // 3: a dash across the opponent's field; its row is blown away
void SpecialMimi(World& w, int p);  // 4: a flyer carries the opponent to a random cell of its field
void SpecialGoo(World& w, int p);   // 5: a lob that knocks the opponent down
void SpecialBoma(World& w, int p);  // 6: the own field reshuffled into linked pieces
void SpecialGen(World& w, int p);   // 7: an earthquake in the opponent's field

}  // namespace quarvel
