// What the window adds to the original's keys: remapped keys, gamepads and the pause key. The
// pads and keys end in the world's pad bits; nothing else reaches the game.
#pragma once
#include <functional>

#include "controls_settings.h"
#include "gamepad.h"
#include "keymap.h"
#include "host_api.h"

namespace quarvel::app {

class Controls : public PadSink {
public:
    explicit Controls(World& world) : world_(world) {}

    // A pad's press or release is its player's key-down or key-up: the same bit, the same moment.
    void PadBit(int player, uint8_t bit, bool down) override {
        if (player < 0 || player > 1) return;
        uint8_t& pad = world_.input.Pad[size_t(player)];
        pad = down ? uint8_t(pad | bit) : uint8_t(pad & ~bit);
    }
    void PadStart() override {
        if (on_start) on_start();
    }

    KeyMap keys = KeyMap::Defaults();
    Gamepads pads;
    ControlsSettings settings;           // as last loaded or saved
    bool paused = false;                 // by the pause key
    bool dialog_open = false;            // the controls dialog holds the game
    std::function<void()> on_start;      // a pad's Start

private:
    World& world_;
};

}  // namespace quarvel::app
