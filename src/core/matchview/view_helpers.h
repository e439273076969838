// Small drawing helpers shared by the match screen and the match sequences.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "data/chara_anim.h"
#include "world.h"

namespace quarvel {

// Masked draw from the match letters sheet (mask imgbox0, colour imgbox1, same rectangle).
inline void LetterDraw(World& w, int dx, int dy, int width, int height, int sx, int sy) {
    MaskedDraw(w.screen.imgall, dx, dy, width, height, w.screen.imgbox[0], sx, sy, w.screen.imgbox[1], sx, sy);
}

// The sheet cell of an animation step; a step past the script holds its last cell, and an
// unknown character or animation shows cell 0.
inline uint8_t AnimCell(int chara, int anim, int step) {
    if (chara < 0 || chara >= data::kCharaCount || anim < 0 || anim >= data::kCharaAnimCount) return 0;
    step = std::clamp(step, 0, data::kCharaAnimSteps - 1);
    return data::CharaAnim[size_t(chara)][size_t(anim)][size_t(step)];
}

}  // namespace quarvel
