// The players' keys: five Qt keys per player, one for each pad bit. The game itself only knows
// the original keys; a remapped key is handed to it as the original key of the same player and
// bit, so the game, its tests and headless runs see exactly the original key messages.
#pragma once
#include <QString>
#include <array>
#include <cstdint>

namespace quarvel::app {

enum PadRole : int { RoleUp = 0, RoleDown, RoleLeft, RoleRight, RoleButton, RoleCount };

const char* RoleName(int role);   // "Up", "Down", "Left", "Right", "Button"
uint8_t RoleBit(int role);        // the pad bit
int RoleVirtualKey(int player, int role);  // the original key of that player and bit

// Keys that belong to the window (pause, full screen, How to Play) and never to a player.
bool IsReservedKey(int qt_key);
// What a key is called in the controls dialog and the settings file ("T", "Up", "Shift").
QString KeyName(int qt_key);
// The key of a name written by KeyName; 0 for anything else.
int KeyFromName(const QString& name);

struct KeyMap {
    std::array<std::array<int, RoleCount>, 2> keys{};  // [player][role] Qt key

    static KeyMap Defaults();

    // The player and role of a Qt key; false when no player uses it.
    bool Find(int qt_key, int& player, int& role) const;
    // The original virtual-key code a Qt key stands for; -1 when no player uses it.
    int VirtualKey(int qt_key) const;

    enum class SetResult { Set, Swapped, TakenByOther, Reserved, Invalid };
    // Gives `player` the key for `role`. A key of the same player's other role swaps the two;
    // a key of the other player and the window's own keys are refused.
    SetResult Set(int player, int role, int qt_key);
    // Ten different keys, none of them reserved.
    bool Valid() const;

    bool operator==(const KeyMap&) const = default;
};

}  // namespace quarvel::app
