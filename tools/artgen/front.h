// What the front-end pictures (menus, map, captions, opening and ending) share beyond the kit:
// their palette and the simple chibi diggers of the menus and story scenes.
#pragma once
#include <cstdint>

#include "kit.h"

namespace front {

using art::Image;
namespace kit = art::kit;
using namespace art::kit;

// ---- shared palette ---------------------------------------------------------------------
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kNavy = 0x1C2A5C;
constexpr uint32_t kDeep = 0x101834;
constexpr uint32_t kGold = 0xFFC83A;
constexpr uint32_t kGoldDark = 0xC86A10;
constexpr uint32_t kCream = 0xFFF4D0;
constexpr uint32_t kSky = 0x6CC8FF;
constexpr uint32_t kP1 = 0x3C7CFF;  // left player
constexpr uint32_t kP2 = 0xFF4A4A;  // right player

// Main and second colour of each digger (mint/white, cream/pink, yellow/teal, orange/red,
// lavender/white, green/lime, navy/steel, violet/gold).
constexpr uint32_t kCharaMain[8] = {0x5CE0B0, 0xFFF0D8, 0xFFD83A, 0xFF8A2A, 0xB89CFF, 0x4CC04C, 0x34488C, 0x8A5CD0};
constexpr uint32_t kCharaSecond[8] = {0xFFFFFF, 0xFF9CC0, 0x2CB8B0, 0xE8302C, 0xFFFFFF, 0xB8F040, 0xA8B4C8, 0xFFC83A};

// ---- the diggers, simple chibi versions for menus and story pictures ---------------------
// Draws character c's head centred at (cx, cy) with unit u (the head is about 10u wide).
// mood 0 calm, 1 happy (closed eyes smile), 2 determined.
void ChibiHead(Image& img, int c, double cx, double cy, double u, int mood = 0);
// Character c standing, feet at (cx, footY); u as above (the whole figure is about 20u tall).
void ChibiBody(Image& img, int c, double cx, double footY, double u, int mood = 0, bool arms_up = false);

// The tall title background (320x336) shared by the opening sheet and the ending.
void TitleBackground(Image& img);

}  // namespace front
