// Painting the scenes outside the match (see Painter for when each is shown).
#pragma once
#include "view/pictures.h"
#include "world_fwd.h"

namespace quarvel {

void PaintBootLogo(Pictures& s);
void PaintOpening(Pictures& s, const World& w);
void PaintTitle(Pictures& s, const World& w);
void PaintModeSelect(Pictures& s, const World& w);
void PaintCharaSelectBack(Pictures& s, const World& w);
void PaintCharaSelectFront(Pictures& s, const World& w);
void PaintStageSelect(Pictures& s, const World& w);
void PaintOpponentIntro(Pictures& s, const World& w);
void PaintMatchResult(Pictures& s, const World& w);
void PaintGameOver(Pictures& s);
void PaintRanking(Pictures& s, const World& w);
void PaintRecords(Pictures& s, const World& w);
void PaintEnding(Pictures& s, const World& w);

}  // namespace quarvel
