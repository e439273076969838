// Every routine the scene table calls, in one place. Set-up entries of the table live in the
// shell; the routines below belong to the match, its presentation and the front end.
#pragma once
#include "world.h"

namespace quarvel {

// Match engine.
void MatchFrame(World& w);  // scene 2

// Match set-up and sequences.
void ComposeMatchHud(World& w);
void ResetMatch(World& w);
void DrawMatchScreen(World& w);  // the whole match screen, at the end of every match frame
void PreMatchFrame(World& w);   // scene 9
void PostMatchFrame(World& w);  // scene 10
void OpeningFrame(World& w);    // scene 12
void EndingFrame(World& w);     // scene 24

// Scene preparation (pictures into the scratch images).
void PrepareTitle(World& w);
void PrepareModeSelect(World& w);
void PreparePortraits(World& w);
void PrepareCharaSelect(World& w);
void PrepareStageSelect(World& w);
void PrepareOpponentIntro(World& w);
void PrepareStage(World& w);
void PrepareLeftChara(World& w);
void PrepareRightChara(World& w);
void PrepareMatchResult(World& w);
void PrepareEnding(World& w);
void PrepareRanking(World& w);
void PrepareRecords(World& w);

// Front end.
void BootLogoFrame(World& w);       // scene 15
void TitleFrame(World& w);          // scene 14
void ModeSelectFrame(World& w);     // scene 17
void CharaSelectFrame(World& w);    // scene 4
void StageSelectFrame(World& w);    // scene 19
void OpponentIntroFrame(World& w);  // scene 8
void MatchResultFrame(World& w);    // scene 6
void GameOverFrame(World& w);       // scene 22
void RankingFrame(World& w);        // scene 26
void RecordsFrame(World& w);        // scene 28

}  // namespace quarvel
