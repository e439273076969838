// Every routine the scene table calls, in one place. Set-up entries of the table live in the
// shell (their pictures are prepared by the view from what shell/setups.h records); the
// routines below belong to the match, its sequences and the front end.
#pragma once
#include "world_fwd.h"

namespace quarvel {

// Match engine.
void MatchFrame(World& w);  // SceneMatch

// Match set-up and sequences.
void ResetMatch(World& w);
// The match screen's own frame (its actors, the shots' deliveries, its picture when drawn), at
// the end of every match frame and in the sequences around a match.
void MatchScreenFrame(World& w);
void PreMatchFrame(World& w);   // ScenePreMatch
void PostMatchFrame(World& w);  // ScenePostMatch
void OpeningFrame(World& w);    // SceneOpening
void EndingFrame(World& w);     // SceneEnding

// Front end.
void BootLogoFrame(World& w);       // SceneBootLogo
void TitleFrame(World& w);          // SceneTitle
void ModeSelectFrame(World& w);     // SceneModeSelect
void CharaSelectFrame(World& w);    // SceneCharaSelect
void StageSelectFrame(World& w);    // SceneStageSelect
void OpponentIntroFrame(World& w);  // SceneOpponentIntro
void MatchResultFrame(World& w);    // SceneMatchResult
void GameOverFrame(World& w);       // SceneGameOver
void RankingFrame(World& w);        // SceneRanking
void RecordsFrame(World& w);        // SceneRecords

}  // namespace quarvel
