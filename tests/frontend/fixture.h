// A game world for the front-end tests, with the canvas file of the build beside it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/catalog.h"
#include "world.h"

namespace quarvel::fronttest {

inline std::string BuildDir() { return std::string(QUARVEL_BINARY_DIR) + "/"; }

struct Game {
    std::unique_ptr<World> world = std::make_unique<World>();
    explicit Game(uint64_t seed = 1) {
        world->rng.Seed(seed);
        world->shell.ExeDir = BuildDir();
    }
    World& w() { return *world; }
    Picture& box(int i) { return world->screen.imgbox[size_t(i)]; }
    Picture& all() { return world->screen.imgall; }
    void Pad(uint8_t left, uint8_t right = 0) { world->input.Pad = {left, right}; }
    void Mouse(int x, int y) { world->input.MousePos = {x, y}; }
};

// The w x h block of a at (ax, ay) equals the block of b at (bx, by).
inline bool SameBlock(const Picture& a, int ax, int ay, const Picture& b, int bx, int by, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GetPixel(a, ax + x, ay + y) != GetPixel(b, bx + x, by + y)) return false;
    return true;
}

// The block of a equals the block of b flipped left to right.
inline bool MirroredBlock(const Picture& a, int ax, int ay, const Picture& b, int bx, int by, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GetPixel(a, ax + x, ay + y) != GetPixel(b, bx + w - 1 - x, by + y)) return false;
    return true;
}

// The block of mask is black exactly where the block of colour is not pure black.
inline bool IsMaskOf(const Picture& mask, int mx, int my, const Picture& colour, int cx, int cy, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = GetPixel(colour, cx + x, cy + y), m = GetPixel(mask, mx + x, my + y);
            if (c == kInvalidPixel || m != ((c & 0xFFFFFFu) ? kBlack : kWhite)) return false;
        }
    return true;
}

}  // namespace quarvel::fronttest
