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
    bool TerminateRequested = false;  // ends the program after the current frame
    MenuState menu;
};

}  // namespace quarvel
