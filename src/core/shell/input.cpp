#include "shell/input.h"

namespace quarvel {

bool KeyToPad(int vk, int& player, uint8_t& bit) {
    switch (vk) {
        case VkControl: player = 0; bit = PadButton; return true;
        case 'T': player = 0; bit = PadUp; return true;
        case 'V': player = 0; bit = PadDown; return true;
        case 'F': player = 0; bit = PadLeft; return true;
        case 'H': player = 0; bit = PadRight; return true;
        case VkShift: player = 1; bit = PadButton; return true;
        case VkUp: player = 1; bit = PadUp; return true;
        case VkDown: player = 1; bit = PadDown; return true;
        case VkLeft: player = 1; bit = PadLeft; return true;
        case VkRight: player = 1; bit = PadRight; return true;
        default: return false;
    }
}

void formkeydown(World& w, int vk) {
    int p = 0;
    uint8_t bit = 0;
    if (KeyToPad(vk, p, bit)) w.input.Pad[p] |= bit;
}

void formkeyup(World& w, int vk) {
    int p = 0;
    uint8_t bit = 0;
    if (KeyToPad(vk, p, bit)) w.input.Pad[p] &= uint8_t(~bit);
}

void formmousedown(World& w) {
    const int x = w.input.MousePos[0], y = w.input.MousePos[1];
    // x = 0 or y = 0 also stands for a mouse outside the window, so it never clicks.
    if (x > 0 && x < 160 && y > 0) w.input.Pad[0] |= PadButton;
    if (x >= 160 && x < 320 && y > 0) w.input.Pad[1] |= PadButton;
}

void UpdateMousePos(World& w) {
    int x = 0, y = 0;
    w.window->CursorPos(x, y);
    const int cw = w.window->ClientWidth(), ch = w.window->ClientHeight();
    if (cw > 0 && ch > 0 && x >= 0 && x < cw && y >= 0 && y < ch) {
        // Scale by the client size over the logical size, in real numbers, then truncate.
        const double sx = double(cw) / 320.0, sy = double(ch) / 224.0;
        int lx = int(double(x) / sx), ly = int(double(y) / sy);
        // A maximized window of odd size must still map inside the screen.
        if (lx > 319) lx = 319;
        if (ly > 223) ly = 223;
        w.input.MousePos = {lx, ly};
    } else {
        w.input.MousePos = {0, 0};
    }
}

}  // namespace quarvel
