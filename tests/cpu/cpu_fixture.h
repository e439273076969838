// Small fields for the CPU tests: a match with the left player played by the CPU, fields
// built from text rows, and helpers that run the CPU through the real cursor.
#pragma once
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../common/field_fixture.h"
#include "match/cpu.h"
#include "world.h"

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

// Puts the CPU of player p at a point of its plan without replaying the steps before it:
//   Plan(w).Standard(CpuStepFindPiece).Length(5).Dir(data::DirUp).PlanCell(3, 3).Wanted({9});
// Slots as in CpuState: 0 the plan cell, 1 the piece, 2 the start cell, 3 (X) the start
// direction, 4 and 5 the crosswise pair.
class Plan {
public:
    explicit Plan(World& w, int p = 0) : s_(w.cpu), p_(size_t(p)) {}
    Plan& Mode(uint8_t mode) { return Set(s_.CpuMode, mode); }
    Plan& Step(uint8_t step) { return Set(s_.CpuStep, step); }
    Plan& Standard(uint8_t step) { return Mode(CpuModeStandard).Step(step); }
    Plan& Length(int n) { return Set(s_.CpuPathLen, uint8_t(n)); }
    Plan& Dir(int d) { return Set(s_.CpuDir, uint8_t(d)); }
    Plan& PlanCell(int c, int r) { return Slot(0, c, r); }
    Plan& Piece(int c, int r) { return Slot(1, c, r); }
    Plan& StartCell(int c, int r) { return Slot(2, c, r); }
    Plan& StartDir(int d) {
        s_.CpuPathX[p_][3] = uint8_t(d);
        return *this;
    }
    Plan& Pair(int ca, int ra, int cb, int rb) { return Slot(4, ca, ra).Slot(5, cb, rb); }
    Plan& Slot(int slot, int c, int r) {
        s_.CpuPathX[p_][size_t(slot)] = uint8_t(c);
        s_.CpuPathY[p_][size_t(slot)] = uint8_t(r);
        return *this;
    }
    // Only these piece codes are wanted at the plan cell.
    Plan& Wanted(std::initializer_list<int> codes) {
        s_.CpuWanted[p_].fill(0);
        for (int code : codes) s_.CpuWanted[p_][size_t(code)] = 1;
        return *this;
    }
    Plan& Fallback(int level) { return Set(s_.CpuFallback, uint8_t(level)); }
    Plan& DeepGap(int row) { return Set(s_.CpuDeepGap, uint8_t(row)); }
    Plan& MoveCount(int n) { return Set(s_.CpuMoveCount, uint8_t(n)); }
    Plan& MoveDir(int d) { return Set(s_.CpuMoveDir, uint8_t(d)); }
    Plan& Command(int pattern) { return Set(s_.CpuCommand, uint8_t(pattern)); }
    Plan& ComboIndex(int i) { return Set(s_.CpuComboIndex, uint8_t(i)); }
    Plan& ComboPos(int i) { return Set(s_.CpuComboPos, uint8_t(i)); }

private:
    Plan& Set(std::array<uint8_t, 2>& field, uint8_t v) {
        field[p_] = v;
        return *this;
    }
    CpuState& s_;
    size_t p_;
};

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
