// Keys and the mouse into the pads.
#include <gtest/gtest.h>

#include <memory>

#include "shell/frame.h"
#include "shell/input.h"

namespace quarvel {
namespace {

struct Pads {
    std::unique_ptr<World> world = std::make_unique<World>();
    NullWindowHost window;
    Pads() {
        world->window = &window;
        formcreate(*world, QUARVEL_BINARY_DIR, 5);
        formtimer(*world);  // reset
    }
    World& w() { return *world; }
    // What a scene routine would see on the next tick: the pads just before they are cleared.
    std::array<uint8_t, 2> Seen() {
        auto seen = w().input.Pad;
        formtimer(*world);
        return seen;
    }
};

TEST(Pads, HeldKeyCountsOncePerKeyDownMessage) {
    Pads p;
    formkeydown(p.w(), VkRight);
    EXPECT_EQ(p.Seen()[1], PadRight);
    EXPECT_EQ(p.Seen()[1], 0) << "held, no repeat yet";
    formkeydown(p.w(), VkRight);  // auto-repeat
    EXPECT_EQ(p.Seen()[1], PadRight);
    formkeyup(p.w(), VkRight);
    EXPECT_EQ(p.Seen()[1], 0);
}

TEST(Pads, KeyMapAndCombinations) {
    Pads p;
    formkeydown(p.w(), 'T');
    formkeydown(p.w(), 'F');
    EXPECT_EQ(p.Seen()[0], PadUp | PadLeft);
    const struct {
        int vk;
        int player;
        uint8_t bit;
    } keys[] = {{VkControl, 0, PadButton}, {'T', 0, PadUp}, {'V', 0, PadDown}, {'F', 0, PadLeft}, {'H', 0, PadRight},
                {VkShift, 1, PadButton},   {VkUp, 1, PadUp}, {VkDown, 1, PadDown}, {VkLeft, 1, PadLeft}, {VkRight, 1, PadRight}};
    for (const auto& k : keys) {
        formkeydown(p.w(), k.vk);
        auto seen = p.Seen();
        EXPECT_EQ(seen[size_t(k.player)], k.bit) << k.vk;
        EXPECT_EQ(seen[size_t(1 - k.player)], 0) << k.vk;
    }
    formkeydown(p.w(), 'A');
    formkeydown(p.w(), 13);
    EXPECT_EQ(p.Seen(), (std::array<uint8_t, 2>{0, 0}));
    // Pressed and released between two ticks: lost.
    formkeydown(p.w(), 'H');
    formkeyup(p.w(), 'H');
    EXPECT_EQ(p.Seen()[0], 0);
}

struct MouseCase {
    int client_w, client_h, cx, cy;
    int x, y;
};

class MouseMapping : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseMapping, ScalesTowardZero) {
    const MouseCase& c = GetParam();
    Pads p;
    p.window.width = c.client_w;
    p.window.height = c.client_h;
    p.window.cursor_x = c.cx;
    p.window.cursor_y = c.cy;
    formtimer(p.w());
    EXPECT_EQ(p.w().input.MousePos, (std::array<int32_t, 2>{c.x, c.y}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MouseMapping,
                         ::testing::Values(MouseCase{960, 672, 959, 671, 319, 223}, MouseCase{640, 448, 1, 1, 0, 0},
                                           MouseCase{640, 448, 639, 447, 319, 223}, MouseCase{320, 224, 160, 100, 160, 100},
                                           MouseCase{640, 448, 640, 10, 0, 0}, MouseCase{640, 448, -1, 10, 0, 0},
                                           MouseCase{640, 448, 10, 448, 0, 0}, MouseCase{1000, 700, 999, 699, 319, 223}));

TEST(MouseClicks, ButtonGoesToTheScreenHalfOfTheLastTick) {
    const struct {
        int x, y;
        uint8_t left, right;
    } cases[] = {{159, 100, PadButton, 0}, {160, 100, 0, PadButton}, {319, 223, 0, PadButton},
                 {0, 100, 0, 0},           {100, 0, 0, 0},           {0, 0, 0, 0}};
    for (const auto& c : cases) {
        Pads p;
        p.window.width = 320;
        p.window.height = 224;
        p.window.cursor_x = c.x;
        p.window.cursor_y = c.y;
        formtimer(p.w());
        // The click uses MousePos of the last tick even if the cursor moved since.
        p.window.cursor_x = 5;
        formmousedown(p.w());
        EXPECT_EQ(p.w().input.Pad, (std::array<uint8_t, 2>{c.left, c.right})) << c.x << "," << c.y;
    }
    Pads out;
    out.window.cursor_x = -10;
    formtimer(out.w());
    EXPECT_EQ(out.w().input.MousePos, (std::array<int32_t, 2>{0, 0}));
    formmousedown(out.w());
    EXPECT_EQ(out.w().input.Pad, (std::array<uint8_t, 2>{0, 0}));
}

}  // namespace
}  // namespace quarvel
