// The pictures of the scene set-ups: each prepares its scratch pictures from the record the
// set-up left in the world (ShownState::Boxes).
#pragma once
#include "view/pictures.h"
#include "world_fwd.h"

namespace quarvel {

void PrepareTitle(Pictures& s, const World& w);
void PrepareModeSelect(Pictures& s, const World& w);
void PreparePortraits(Pictures& s, const World& w);
void PrepareCharaSelect(Pictures& s, const World& w);
void PrepareStageSelect(Pictures& s, const World& w);
void PrepareOpponentIntro(Pictures& s, const World& w, const SetUpRecord& r);
void PrepareStage(Pictures& s, const World& w, const SetUpRecord& r);
void PrepareLeftChara(Pictures& s, const World& w, const SetUpRecord& r);
void PrepareRightChara(Pictures& s, const World& w, const SetUpRecord& r);
// The fixed HUD of a match onto the stage picture (after the three above).
void ComposeMatchHud(Pictures& s, const SetUpRecord& r);
void PrepareMatchResult(Pictures& s, const World& w, const SetUpRecord& r);
void PrepareEnding(Pictures& s, const World& w);
void PrepareRanking(Pictures& s, const World& w, const SetUpRecord& r);
void PrepareRecords(Pictures& s, const World& w);

// Every picture of one set-up.
void Prepare(Pictures& s, const World& w, const SetUpRecord& r);

// Brings the scratch pictures up to what the world records: the set-ups they lack are run
// again, from the oldest on, and the win gauges are drawn into the stage picture.
void SyncPictures(Pictures& s, const World& w);
void SyncWinGauges(Pictures& s, const World& w);

}  // namespace quarvel
