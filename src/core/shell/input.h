// Keyboard and mouse into the two pads. Keys are given as the old virtual-key codes.
#pragma once
#include "world.h"

namespace quarvel {

enum : int {
    VkShift = 16,
    VkControl = 17,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
};

// Player (0, 1) and pad bit of a key; false for keys the game ignores.
bool KeyToPad(int vk, int& player, uint8_t& bit);

void formkeydown(World& w, int vk);  // also every auto-repeat
void formkeyup(World& w, int vk);
void formmousedown(World& w);        // any button; uses MousePos of the last tick
// Frame tick, last step: the cursor in logical pixels, (0, 0) outside the client area.
void UpdateMousePos(World& w);

}  // namespace quarvel
