// Real SDL game controllers, made with SDL's virtual joystick API, driving the players' pads.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls.h"
#include "gamepad.h"
#include "match/match.h"
#include "scenes.h"
#include "shell/input.h"
#include "../common/pictures.h"
#include "world.h"

namespace quarvel::app {
namespace {

// A game controller plugged in through SDL's virtual joystick driver: every standard button
// and axis, mapped by SDL itself.
class VirtualPad {
public:
    explicit VirtualPad(const char* name = "Virtual Pad", uint16_t product = 0x1234) {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
        d.vendor_id = 0x7777;
        d.product_id = product;
        d.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        id_ = SDL_JoystickInstanceID(joystick_);
    }
    ~VirtualPad() { Unplug(); }
    int32_t id() const { return id_; }

    // The state changes as the pad's driver reports it: one SDL update each, so two changes
    // made before one poll arrive as two events in order.
    void Button(int button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
        SDL_JoystickUpdate();
    }
    void Axis(int axis, int16_t value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
        SDL_JoystickUpdate();
    }
    void Unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* joystick_ = nullptr;
    int32_t id_ = -1;
};

// A world and its pads, as the window runs them: pads polled just before each frame tick.
struct PadRig {
    std::unique_ptr<World> world = std::make_unique<World>();
    InputLatch latch;  // the window's: where keys and pads meet before a tick
    Controls controls{latch};
    int starts = 0;
    PadRig() {
        controls.on_start = [this] { ++starts; };
        EXPECT_TRUE(controls.pads.Available()) << SDL_GetError();
    }
    void Poll(bool accept = true) { controls.pads.Poll(controls, accept); }
    // The pads a frame sees on this tick, which then clears them, as the frame tick does.
    std::array<uint8_t, 2> Seen() {
        Poll();
        return latch.Take().pad;
    }
    int PlayerOf(int32_t id) const {
        for (const PadInfo& p : controls.pads.Pads())
            if (p.id == id) return p.player;
        return -2;
    }
};

TEST(Gamepads, FirstPadPlaysLeftSecondRight) {
    PadRig rig;
    VirtualPad a("Pad A", 1);
    rig.Poll();
    VirtualPad b("Pad B", 2);
    rig.Poll();
    ASSERT_EQ(rig.controls.pads.Pads().size(), 2u);
    EXPECT_EQ(rig.PlayerOf(a.id()), 0);
    EXPECT_EQ(rig.PlayerOf(b.id()), 1);
    EXPECT_EQ(rig.controls.pads.Pads()[0].name, "Pad A");
    EXPECT_EQ(rig.controls.pads.Pads()[0].guid.size(), 32u);
    // A third pad has no side until one is given to it.
    VirtualPad c("Pad C", 3);
    rig.Poll();
    EXPECT_EQ(rig.PlayerOf(c.id()), -1);
    c.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(rig.Seen(), (std::array<uint8_t, 2>{0, 0}));
}

struct PressCase {
    const char* name;
    int button;   // -1: the left stick
    int axis;
    int16_t value;
    uint8_t bit;
};

TEST(Gamepads, DpadStickAndFaceButtonsGiveTheirPlayersBits) {
    const PressCase cases[] = {
        {"dpad up", SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, PadUp},
        {"dpad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, PadDown},
        {"dpad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0, PadLeft},
        {"dpad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 0, PadRight},
        {"A", SDL_CONTROLLER_BUTTON_A, 0, 0, PadButton},
        {"B", SDL_CONTROLLER_BUTTON_B, 0, 0, PadButton},
        {"X does nothing", SDL_CONTROLLER_BUTTON_X, 0, 0, 0},
        {"stick up", -1, SDL_CONTROLLER_AXIS_LEFTY, -30000, PadUp},
        {"stick down", -1, SDL_CONTROLLER_AXIS_LEFTY, 30000, PadDown},
        {"stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, -30000, PadLeft},
        {"stick right", -1, SDL_CONTROLLER_AXIS_LEFTX, 30000, PadRight},
        {"stick inside the dead zone", -1, SDL_CONTROLLER_AXIS_LEFTX, 10000, 0},
        {"right stick does nothing", -1, SDL_CONTROLLER_AXIS_RIGHTX, 30000, 0},
    };
    PadRig rig;
    VirtualPad left("Left"), right("Right");
    rig.Poll();
    for (const PressCase& c : cases) {
        for (int side = 0; side < 2; ++side) {
            VirtualPad& pad = side == 0 ? left : right;
            if (c.button >= 0) pad.Button(c.button, true);
            else pad.Axis(c.axis, c.value);
            std::array<uint8_t, 2> want{};
            want[size_t(side)] = c.bit;
            EXPECT_EQ(rig.Seen(), want) << c.name << " on side " << side;
            EXPECT_EQ(rig.Seen(), (std::array<uint8_t, 2>{0, 0})) << c.name << ": held, not yet repeated";
            if (c.button >= 0) pad.Button(c.button, false);
            else pad.Axis(c.axis, 0);
            EXPECT_EQ(rig.Seen(), (std::array<uint8_t, 2>{0, 0})) << c.name;
        }
    }
}

TEST(Gamepads, PadBitsMoveTheCursorInAMatch) {
    PadRig rig;
    World& w = *rig.world;
    w.shell.GameMode = ModeVs;
    ResetMatch(w);
    VirtualPad pad;
    rig.Poll();
    w.match.CursorX[0] = {3, 2};
    w.match.CursorY[0] = {5, 5};
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    rig.Poll();
    w.input.Pad = rig.latch.Take().pad;  // as the tick takes them
    CursorStep(w, 0);
    EXPECT_EQ(w.match.CursorX[0][0], 4);
    EXPECT_EQ(w.match.CursorX[0][1], 3);
}

TEST(Gamepads, PressAndReleaseWithinOneTickIsLostLikeAKey) {
    PadRig rig;
    VirtualPad pad;
    rig.Poll();
    // The same with the left player's keys: down and up before the tick leave nothing.
    rig.latch.KeyDown('H');
    rig.latch.KeyUp('H');
    const uint8_t by_keys = rig.latch.pad[0];
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(rig.Seen()[0], by_keys);
    EXPECT_EQ(by_keys, 0);
    // A press on the stick and the D-pad with one release: the direction is still held.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(rig.Seen()[0], PadRight);
    // Two buttons pressed between two ticks combine, as T and F do.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    rig.Seen();
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(rig.Seen()[0], PadUp | PadButton);
}

TEST(Gamepads, HeldDirectionRepeatsLikeAHeldKeyButtonDoesNot) {
    PadRig rig;
    VirtualPad pad;
    rig.Poll();
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    std::vector<uint8_t> seen;
    for (int tick = 0; tick < Gamepads::kRepeatDelayTicks + 3; ++tick) seen.push_back(rig.Seen()[0]);
    std::vector<uint8_t> want(seen.size(), 0);
    want[0] = PadDown | PadButton;
    for (size_t t = Gamepads::kRepeatDelayTicks; t < want.size(); ++t) want[t] = PadDown;
    EXPECT_EQ(seen, want);
}

TEST(Gamepads, StickDeadZoneHasItsHysteresis) {
    PadRig rig;
    VirtualPad pad;
    rig.Poll();
    const struct {
        int16_t x;
        bool held;
    } steps[] = {{10000, false}, {Gamepads::kStickPress - 1, false}, {Gamepads::kStickPress, true},
                 {Gamepads::kStickRelease + 1, true}, {Gamepads::kStickRelease, false}, {-20000, false}};
    for (const auto& s : steps) {
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, s.x);
        rig.Poll();
        // Held or not shows in the repeat: a held direction comes back after the delay.
        for (int t = 0; t < Gamepads::kRepeatDelayTicks; ++t) rig.Seen();
        EXPECT_EQ(rig.Seen()[0] & PadRight, s.held ? PadRight : 0) << s.x;
    }
}

TEST(Gamepads, UnpluggingMidMatchReleasesItsBitsAndFreesItsSide) {
    PadRig rig;
    auto a = std::make_unique<VirtualPad>("A", 1);
    VirtualPad b("B", 2);
    rig.Poll();
    a->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    b.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_EQ(rig.Seen(), (std::array<uint8_t, 2>{PadLeft, PadUp}));
    // Pulled out while held, before the tick of a new press: the press is released.
    a->Button(SDL_CONTROLLER_BUTTON_A, true);
    a->Unplug();
    EXPECT_EQ(rig.Seen()[0], 0);
    EXPECT_EQ(rig.controls.pads.Pads().size(), 1u);
    // No stuck direction: nothing repeats on the left, the right pad goes on repeating.
    std::array<uint8_t, 2> last{};
    for (int t = 0; t < Gamepads::kRepeatDelayTicks + 2; ++t) {
        const auto s = rig.Seen();
        EXPECT_EQ(s[0], 0);
        last = s;
    }
    EXPECT_EQ(last[1], PadUp);
    // The next pad plugged in takes the free left side.
    VirtualPad c("C", 3);
    rig.Poll();
    EXPECT_EQ(rig.PlayerOf(c.id()), 0);
    EXPECT_EQ(rig.PlayerOf(b.id()), 1);
}

TEST(Gamepads, StartAsksForThePauseOnlyWhenInputIsTaken) {
    PadRig rig;
    VirtualPad pad;
    rig.Poll();
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    pad.Button(SDL_CONTROLLER_BUTTON_START, false);
    rig.Poll();
    EXPECT_EQ(rig.starts, 1);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    rig.Poll(false);  // the window is not taking input
    EXPECT_EQ(rig.starts, 1);
    EXPECT_EQ(rig.latch.pad[0], 0);
}

TEST(Gamepads, ReassigningSwapsSidesAndRemembersThem) {
    PadRig rig;
    VirtualPad a("A", 1), b("B", 2);
    rig.Poll();
    a.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    rig.Seen();
    rig.controls.pads.Assign(rig.controls, b.id(), 0);
    EXPECT_EQ(rig.PlayerOf(b.id()), 0);
    EXPECT_EQ(rig.PlayerOf(a.id()), 1);
    b.Button(SDL_CONTROLLER_BUTTON_B, true);
    a.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(rig.Seen(), (std::array<uint8_t, 2>{PadButton, PadDown}));
    // A remembered side: pad B's GUID on the right; B plugged in first still goes right.
    std::string guid_b;
    for (const PadInfo& p : rig.controls.pads.Pads())
        if (p.id == b.id()) guid_b = p.guid;
    PadRig fresh;
    fresh.controls.pads.SetPreferred({"", guid_b});
    fresh.Poll();  // both already plugged in: announced in plugging order
    EXPECT_EQ(fresh.PlayerOf(a.id()), 0);
    EXPECT_EQ(fresh.PlayerOf(b.id()), 1);
}

}  // namespace
}  // namespace quarvel::app
