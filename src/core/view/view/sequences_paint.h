// Painting the sequences around a match over the match screen.
#pragma once
#include "matchview/sequences.h"
#include "view/pictures.h"
#include "world_fwd.h"

namespace quarvel {

void PaintPreMatchCaptions(Pictures& s, const World& w);
void PaintPostMatchCaptions(Pictures& s, const World& w, const PostMatchBonus& bonus);

}  // namespace quarvel
