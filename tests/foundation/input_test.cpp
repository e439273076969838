// Keys and the mouse into the pads: the host's input latch, and what the tick sees of it.
#include <gtest/gtest.h>

#include <memory>

#include "shell/frame.h"
#include "shell/input.h"
#include "world.h"

namespace quarvel {
namespace {

struct Pads {
    std::unique_ptr<World> world = std::make_unique<World>();
    InputLatch latch;
    Pads() {
        formcreate(*world, QUARVEL_BINARY_DIR, 5);
        formtimer(*world, TickInput{});  // reset
    }
    World& w() { return *world; }
    // What a scene routine sees on the next tick: the tick's pads, before the tick clears them.
    std::array<uint8_t, 2> Seen() {
        const TickInput in = latch.Take();
        formtimer(*world, in);
        return in.pad;
    }
};

TEST(Pads, HeldKeyCountsOncePerKeyDownMessage) {
    Pads p;
    p.latch.KeyDown(VkRight);
    EXPECT_EQ(p.Seen()[1], PadRight);
    EXPECT_EQ(p.Seen()[1], 0) << "held, no repeat yet";
    p.latch.KeyDown(VkRight);  // auto-repeat
    EXPECT_EQ(p.Seen()[1], PadRight);
    p.latch.KeyUp(VkRight);
    EXPECT_EQ(p.Seen()[1], 0);
}

TEST(Pads, KeyMapAndCombinations) {
    Pads p;
    p.latch.KeyDown('T');
    p.latch.KeyDown('F');
    EXPECT_EQ(p.Seen()[0], PadUp | PadLeft);
    const struct {
        int vk;
        int player;
        uint8_t bit;
    } keys[] = {{VkControl, 0, PadButton}, {'T', 0, PadUp}, {'V', 0, PadDown}, {'F', 0, PadLeft}, {'H', 0, PadRight},
                {VkShift, 1, PadButton},   {VkUp, 1, PadUp}, {VkDown, 1, PadDown}, {VkLeft, 1, PadLeft}, {VkRight, 1, PadRight}};
    for (const auto& k : keys) {
        p.latch.KeyDown(k.vk);
        auto seen = p.Seen();
        EXPECT_EQ(seen[size_t(k.player)], k.bit) << k.vk;
        EXPECT_EQ(seen[size_t(1 - k.player)], 0) << k.vk;
    }
    p.latch.KeyDown('A');
    p.latch.KeyDown(13);
    EXPECT_EQ(p.Seen(), (std::array<uint8_t, 2>{0, 0}));
    // Pressed and released between two ticks: lost.
    p.latch.KeyDown('H');
    p.latch.KeyUp('H');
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
    // After a tick the host takes the cursor of the client area it has; the next tick sees it.
    p.latch.SetCursor(c.cx, c.cy, c.client_w, c.client_h);
    EXPECT_EQ(p.latch.mouse, (std::array<int16_t, 2>{int16_t(c.x), int16_t(c.y)}));
    formtimer(p.w(), p.latch.Take());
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
        p.latch.SetCursor(c.x, c.y, 320, 224);  // where the last tick left the mouse
        // The click uses that position even if the cursor has moved since (the next SetCursor
        // comes after the next tick).
        p.latch.Click();
        EXPECT_EQ(p.Seen(), (std::array<uint8_t, 2>{c.left, c.right})) << c.x << "," << c.y;
    }
    Pads out;
    out.latch.SetCursor(-10, -1, 640, 448);
    EXPECT_EQ(out.latch.mouse, (std::array<int16_t, 2>{0, 0}));
    out.latch.Click();
    EXPECT_EQ(out.Seen(), (std::array<uint8_t, 2>{0, 0}));
}

TEST(Pads, AGamepadBitIsHeldAndLetGoLikeAKey) {
    Pads p;
    p.latch.PadBit(1, PadLeft, true);
    p.latch.PadBit(0, PadButton, true);
    EXPECT_EQ(p.Seen(), (std::array<uint8_t, 2>{PadButton, PadLeft}));
    p.latch.PadBit(1, PadLeft, true);
    p.latch.PadBit(1, PadLeft, false);
    p.latch.PadBit(2, PadUp, true);  // no such player
    EXPECT_EQ(p.Seen(), (std::array<uint8_t, 2>{0, 0}));
}

}  // namespace
}  // namespace quarvel
