// Small fields for the CPU tests: a match with the left player played by the CPU, fields
// built from text rows, and helpers that run the CPU through the real cursor.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../common/field_fixture.h"
#include "match/cpu.h"

namespace quarvel::test {

// A fresh world after ResetMatch: player 0 a CPU that reacts on every frame, player 1 a
// human, both fields empty.
inline std::unique_ptr<World> CpuMatch(uint8_t chara = 0, uint64_t seed = 1) {
    auto w = NewMatchWorld(ModeVs, seed, KindCpu);
    w->panel.UpDown1 = 4;
    w->match.Round = 8;  // 4 x 4 + 8 + 8: reacts on every frame
    w->match.Chara = {chara, 1};
    return w;
}

// Puts the cursor of player p on local cell (c, r), its previous position on the same cell.
inline void PutCursor(World& w, int p, int c, int r) {
    w.match.CursorX[p] = {uint8_t(c - 1), uint8_t(c - 1)};
    w.match.CursorY[p] = {uint8_t(r - 1), uint8_t(r - 1)};
}

inline int CursorCol(const World& w, int p) { return w.match.CursorX[p][0] + 1; }
inline int CursorRow(const World& w, int p) { return w.match.CursorY[p][0] + 1; }

inline bool IsSinglePad(uint8_t pad) {
    return pad == 0 || pad == PadUp || pad == PadDown || pad == PadLeft || pad == PadRight || pad == PadButton;
}

// One reacting frame of player p through the real cursor; returns the pad it chose.
inline uint8_t React(World& w, int p = 0) {
    CursorStep(w, p);
    return w.match.CpuPad[p];
}

}  // namespace quarvel::test
