// The program's top-level state: the scene, the frame clock and the main window's menu.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace quarvel {

// Game modes.
enum : uint8_t { ModeNone = 0, Mode1P = 1, ModeVs = 2, ModePractice = 3, ModeDemo = 4 };
// Player kinds.
enum : uint8_t { KindHuman = 0, KindCpu = 1, KindAbsent = 2 };

// Scenes: the values of `Scene`. A set-up scene prepares pictures and music and moves on in the
// same tick; the scene after it runs every frame. The numbers are the game's own.
enum SceneId : uint8_t {
    SceneReset = 0,
    SceneMatchSetUp = 1,
    SceneMatch = 2,
    SceneCharaSelectSetUp = 3,
    SceneCharaSelect = 4,
    SceneMatchResultSetUp = 5,
    SceneMatchResult = 6,
    SceneOpponentIntroSetUp = 7,
    SceneOpponentIntro = 8,
    ScenePreMatch = 9,
    ScenePostMatch = 10,
    SceneOpeningSetUp = 11,
    SceneOpening = 12,
    SceneTitleSetUp = 13,
    SceneTitle = 14,
    SceneBootLogo = 15,
    SceneModeSelectSetUp = 16,
    SceneModeSelect = 17,
    SceneStageSelectSetUp = 18,
    SceneStageSelect = 19,
    // 20 has no entry.
    SceneNextMatch = 21,  // the next match of a set, with the pictures of the match set-up
    SceneGameOver = 22,
    SceneEndingSetUp = 23,
    SceneEnding = 24,
    SceneRankingSetUp = 25,
    SceneRanking = 26,
    SceneRecordsSetUp = 27,
    SceneRecords = 28,
};

// Check marks and enabling of the main menu, mirrored by the real menu bar.
struct MenuState {
    bool ScreenEnabled = true;  // "Screen" submenu
    bool SmallChecked = false;
    bool NormalChecked = true;
    bool LargeChecked = false;
    bool SeOnChecked = true;
    bool BgmOnChecked = true;
    bool BgmOnEnabled = true;
};

struct ShellState {
    uint8_t Scene = 0;
    uint16_t SceneTimer = 0;
    uint8_t GameMode = ModeNone;
    std::array<uint8_t, 2> PlayerKind{};
    uint8_t CurPlayer = 0;
    std::string ExeDir;  // with a trailing '/'
    // Folder of the save file, chosen by the host; empty: nothing is read or written, so a
    // headless run never touches a player's high scores.
    std::string SaveDir;
    // Read instead when SaveDir holds no save yet (the folder beside the executable, when the
    // host had to pick another one to write to); never written.
    std::string SaveReadDir;
    int32_t SceneWorkA = 0;
    int32_t SceneWorkB = 0;
    int32_t SceneWorkC = 0;

    int Timer1Interval = 50;     // ms: 50 while active, 1000 while inactive
    bool AboutVisible = false;   // the About box (Form2)
    bool MainEnabled = true;     // the main window takes input
    MenuState menu;
};

// Moves to a scene from its start: its frame clock begins at 0. (The places that change the
// scene but keep the clock running write `Scene` themselves.)
inline void EnterScene(ShellState& s, SceneId scene) {
    s.Scene = scene;
    s.SceneTimer = 0;
}

// The scenes of a match, from its set-up to the end of its post-match (and the next match of a set).
inline bool InMatch(uint8_t scene) {
    return scene == SceneMatchSetUp || scene == ScenePreMatch || scene == SceneMatch || scene == ScenePostMatch ||
           scene == SceneNextMatch;
}

}  // namespace quarvel
