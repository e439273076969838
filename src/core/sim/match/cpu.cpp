// The CPU opponent. It builds a pipe path for its own character one piece at a time: for the
// cell where the path breaks it finds a piece that would carry the path on, walks the cursor
// from that cell to the piece swapping at every step, and walks back swapping, which moves the
// piece into place while every other cell returns to where it was. The first two pieces are
// laid crosswise, so the path stays closed until one last swap opens it and the character
// runs. All of it is spread over reacting frames: each call does one step and leaves at most
// one pad value in CpuPad.
#include "match/cpu.h"

#include <cstdlib>
#include <utility>

#include "data/commands.h"
#include "data/cpu_tables.h"
#include "data/pipes.h"
#include "match/match.h"
#include "world.h"

namespace quarvel {

namespace {

using data::StepDX;
using data::StepDY;

constexpr uint8_t kDirPad[5] = {0, PadUp, PadRight, PadDown, PadLeft};

int CharaOf(const World& w, int p) { return w.match.Chara[p] & 7; }
const std::array<uint8_t, 10>& Personality(const World& w, int p) { return data::CpuPersonality[CharaOf(w, p)]; }

bool InGrid(int c, int r) { return c >= 0 && c <= 7 && r >= 0 && r <= 10; }
bool Playable(int c, int r) { return c >= 1 && c <= 6 && r >= 1 && r <= 9; }

// Player p's field at a local cell; anything outside reads as wall.
uint8_t Code(const World& w, int p, int c, int r) {
    if (!InGrid(c, r)) return data::CellWall;
    return w.match.Field[data::CellIndex(p, c, r)];
}

uint8_t MapGet(const World& w, int p, int c, int r) { return InGrid(c, r) ? w.cpu.CpuMap[p][c][r] : CpuMapWall; }
void MapSet(World& w, int p, int c, int r, uint8_t v) {
    if (InGrid(c, r)) w.cpu.CpuMap[p][c][r] = v;
}

uint8_t SimGet(const World& w, int p, int c, int r) {
    return InGrid(c, r) ? w.cpu.CpuSimField[p][c][r] : data::CellWall;
}

int Exit(int code, int d) {
    if (code < 0 || code >= 20 || d < 0 || d > 4) return 0;
    return data::CpuPipeExit[code][d];
}

int Shape(int code) { return (code - 1) % 6 + 1; }  // codes 1..12

// The character's local cell.
int CharaCol(const World& w, int p) { return w.match.DiggerX[p] / 4 - 7 * p; }
int CharaRow(const World& w, int p) { return w.match.DiggerY[p] / 4; }
bool IsCharaCell(const World& w, int p, int c, int r) { return c == CharaCol(w, p) && r == CharaRow(w, p); }

int CursorCol(const World& w, int p) { return w.match.CursorX[p][0] + 1; }
int CursorRow(const World& w, int p) { return w.match.CursorY[p][0] + 1; }

// One step of walking the cursor to (x, y): the column first, then the row. True on arrival
// (checked before moving, so the arriving call presses nothing). A target off the playing
// area can never be reached, so the plan is dropped instead of walking into the edge forever.
bool Walk(World& w, int p, int x, int y) {
    const int cx = CursorCol(w, p), cy = CursorRow(w, p);
    if (cx == x && cy == y) return true;
    if (!Playable(x, y)) {
        w.cpu.CpuMode[p] = CpuModeChoose;
        return false;
    }
    uint8_t pad = 0;
    if (y < cy) pad = PadUp;
    if (y > cy) pad = PadDown;
    if (x < cx) pad = PadLeft;
    if (x > cx) pad = PadRight;
    w.match.CpuPad[p] = pad;
    return false;
}

void SetSlot(World& w, int p, int slot, int c, int r) {
    w.cpu.CpuPathX[p][slot] = uint8_t(c);
    w.cpu.CpuPathY[p][slot] = uint8_t(r);
}

uint8_t OppositePad(uint8_t pad) {
    switch (pad) {
        case PadUp: return PadDown;
        case PadDown: return PadUp;
        case PadLeft: return PadRight;
        case PadRight: return PadLeft;
        default: return 0;
    }
}

// The character's command patterns against a path history, as the character itself matches
// them: forwards or backwards, the highest pattern number wins.
int MatchCommand(int chara, const std::array<uint8_t, 5>& hist) {
    int hit = 0;
    for (int i = 1; i <= 3; ++i) {
        const auto& pat = data::CommandTable[chara][i - 1].codes;
        int any = 0;
        while (any < 5 && pat[any] == data::kAnyPiece) ++any;
        bool forwards = true, backwards = true;
        for (int j = any; j <= 4; ++j) {
            if (hist[j] != pat[j]) forwards = false;
            if (hist[j] != pat[4 + any - j]) backwards = false;
        }
        if (forwards || backwards) hit = i;
    }
    return hit;
}

// The character's own reason to open the path now that its special move is ready.
bool SpecialMoment(const World& w, int p) {
    const MatchState& m = w.match;
    const CpuState& s = w.cpu;
    const int q = 1 - p;
    switch (CharaOf(w, p)) {
        case 0:  // phew: in row 5 or lower, in column 3 or 4
            return m.DiggerY[p] >= 20 && m.DiggerX[p] >= 28 * p + 12 && m.DiggerX[p] <= 28 * p + 16;
        case 1:
        case 4:
        case 7:  // ramy, mimi, gen: the opponent has a lot to lose
            return s.CpuLinkedCount[q] > 15;
        case 2:  // lezy: right above or below the opponent
            return std::abs(int(s.CpuPathX[p][0]) - CharaCol(w, q)) <= 1;
        case 3:  // acha: level with the opponent
            return 4 * s.CpuPathY[p][0] == m.DiggerY[q];
        case 5:  // goo: the opponent is deeper
            return m.DiggerY[q] / 4 + m.Depth[q] > m.DiggerY[p] / 4 + m.Depth[p];
        default: {  // boma: few linked pipes, or the field is short of some shape
            int rich = 0;
            for (int k = 1; k <= 6; ++k)
                if (s.CpuShapeCount[k] > 3) ++rich;
            return s.CpuLinkedCount[p] < 22 || rich < 6;
        }
    }
}

void FinishTests(World& w, int p) {
    const MatchState& m = w.match;
    CpuState& s = w.cpu;
    const int q = 1 - p;
    if (!(s.CpuMode[p] > CpuModeFirstMove && s.CpuStep[p] < CpuStepDragOut && s.CpuPathLen[p] > 3)) return;
    const auto& P = Personality(w, p);
    const int len = s.CpuPathLen[p];
    auto finish = [&] { s.CpuStep[p] = CpuStepGoToSwapA; };
    if (len > P[data::CpuLong] && RandInt(w, 100) < P[data::CpuLongChance]) finish();
    if (s.CpuLinkedCount[q] >= P[data::CpuLinked] && RandInt(w, 100) < P[data::CpuLinkedChance]) finish();
    if (m.RunLength[q] >= P[data::CpuRun] && len > 6 && RandInt(w, 100) < P[data::CpuRunChance]) finish();
    if (m.PendingAttack[p] > 0 && len > 6 && RandInt(w, 100) < P[data::CpuAttackChance]) finish();
    if ((4 * len + 60 >= m.MatchTimer || (m.Depth[q] == 26 && s.CpuDeepGap[q] >= 5)) &&
        RandInt(w, 100) < P[data::CpuHurryChance])
        finish();
    // The special move is ready: open the path now. Away from the character's favourite
    // moment it still draws its number, but opens all the same.
    if (s.CpuCommand[p] == 3 && m.Gauge[p] == 64) {
        if (!SpecialMoment(w, p)) RandInt(w, 100);
        finish();
    }
}

}  // namespace

void CpuCountField(World& w, int k) {
    CpuState& s = w.cpu;
    int linked = 0, gap = 0;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 6; ++c) {
            const uint8_t code = Code(w, k, c, r);
            if (code >= 1 && code <= 6) ++linked;
            if (code == 0 && !IsCharaCell(w, k, c, r)) gap = r;
        }
    s.CpuLinkedCount[k] = uint8_t(linked);
    s.CpuDeepGap[k] = uint8_t(gap);
}

void CpuThink(World& w, int p) {
    CpuState& s = w.cpu;
    uint8_t& pad = w.match.CpuPad[p];
    CpuCountField(w, 0);
    CpuCountField(w, 1);
    switch (s.CpuMode[p]) {
        case CpuModeChoose:
            s.CpuStep[p] = 0;  // the first step of whichever plan comes next
            pad = 0;
            s.CpuCommand[p] = 0;
            s.CpuMode[p] = RandInt(w, 100) < data::CpuFirstMoveChance[CharaOf(w, p)] ? CpuModeFirstMove : CpuModePrepare;
            break;
        case CpuModePrepare:
            s.CpuMode[p] = CpuModeStandard;
            s.CpuStep[p] = CpuStepBuildMap;
            pad = 0;
            s.CpuPathLen[p] = 0;
            CpuCountField(w, p);
            break;
        case CpuModeFirstMove: CpuFirstMove(w, p); break;
        case CpuModeStandard:
        case CpuModeCombo:
            pad = 0;
            switch (s.CpuStep[p]) {
                case CpuStepBuildMap: CpuBuildMap(w, p); break;
                case CpuStepChooseStart: CpuChooseStart(w, p); break;
                case CpuStepSimulate: CpuSimulate(w, p); break;
                case CpuStepWanted:
                    CpuComboCheck(w, p);
                    CpuWantedPieces(w, p);
                    break;
                case CpuStepFindPiece: CpuFindPiece(w, p); break;
                case CpuStepGoToPlan: CpuGoToPlan(w, p); break;
                case CpuStepDragOut: CpuDragOut(w, p); break;
                case CpuStepDragOutSwap:  // the swap after a move out
                    s.CpuStep[p] = CpuStepDragOut;
                    pad = PadButton;
                    break;
                case CpuStepDragBack: CpuDragBack(w, p); break;
                case CpuStepDragBackSwap:  // the swap after a move back
                    s.CpuStep[p] = CpuStepDragBack;
                    pad = PadButton;
                    break;
                case CpuStepGoToSwapA: CpuGoToSwapA(w, p); break;
                case CpuStepGoToSwapB: CpuGoToSwapB(w, p); break;
                case CpuStepFinalSwap:  // the final swap puts the crosswise pair right: the path opens
                    s.CpuMode[p] = CpuModeChoose;
                    pad = PadButton;
                    break;
                default: s.CpuMode[p] = CpuModeChoose; break;  // no such step: start afresh
            }
            break;
        default:
            s.CpuMode[p] = CpuModeChoose;
            pad = 0;
            break;
    }
    FinishTests(w, p);
}

void CpuFirstMove(World& w, int p) {
    CpuState& s = w.cpu;
    uint8_t& pad = w.match.CpuPad[p];
    pad = 0;
    switch (s.CpuStep[p]) {
        case CpuFirstPick: {
            SetSlot(w, p, 0, 0, 0);
            SetSlot(w, p, 1, 0, 0);
            // A block with an empty cell beside it; the topmost, then rightmost, wins.
            int x0 = 0, y0 = 0;
            for (int r = 8; r >= 1; --r)
                for (int c = 1; c <= 6; ++c) {
                    const uint8_t code = Code(w, p, c, r);
                    if (code >= 1 && code <= 18 && (Code(w, p, c - 1, r) == 0 || Code(w, p, c + 1, r) == 0)) {
                        x0 = c;
                        y0 = r;
                    }
                }
            // A gap in the row below it; the rightmost wins.
            int x1 = 0;
            if (y0 > 0)
                for (int c = 1; c <= 6; ++c)
                    if (Code(w, p, c, y0 + 1) == 0 && !IsCharaCell(w, p, c, y0 + 1)) x1 = c;
            if (CharaRow(w, p) == y0) ++y0;
            SetSlot(w, p, 0, x0, y0);
            s.CpuPathX[p][1] = uint8_t(x1);
            if (x1 > 0)
                s.CpuStep[p] = CpuFirstWalk;
            else
                s.CpuMode[p] = CpuModePrepare;
            break;
        }
        case CpuFirstWalk:
            if (Walk(w, p, s.CpuPathX[p][0], s.CpuPathY[p][0])) s.CpuStep[p] = CpuFirstPush;
            break;
        case CpuFirstPush: {
            const int x1 = s.CpuPathX[p][1], cx = CursorCol(w, p);
            pad = x1 < cx ? PadLeft : x1 > cx ? PadRight : 0;
            s.CpuStep[p] = pad != 0 ? CpuFirstSwap : CpuFirstPick;
            if (Code(w, p, cx, CursorRow(w, p)) == 0) s.CpuStep[p] = CpuFirstPick;
            break;
        }
        case CpuFirstSwap:  // the swap carries the block one column on
            s.CpuStep[p] = CpuFirstPush;
            pad = PadButton;
            break;
        default: s.CpuStep[p] = CpuFirstPick; break;
    }
}

void CpuBuildMap(World& w, int p) {
    CpuState& s = w.cpu;
    s.CpuStep[p] = CpuStepChooseStart;
    for (auto& col : s.CpuMap[p]) col.fill(CpuMapWall);
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 9; ++r) {
            const uint8_t code = Code(w, p, c, r);
            s.CpuMap[p][c][r] = code >= 1 && code <= 18 ? CpuMapFree : CpuMapTaken;
        }
    MapSet(w, p, CharaCol(w, p), CharaRow(w, p), CpuMapWall);
}

void CpuChooseStart(World& w, int p) {
    CpuState& s = w.cpu;
    s.CpuMode[p] = CpuModeChoose;
    static constexpr int kOrder[4] = {data::DirUp, data::DirDown, data::DirLeft, data::DirRight};
    const int lc = CharaCol(w, p), lr = CharaRow(w, p);
    int cand[4], n = 0;
    for (int d : kOrder) {
        const uint8_t code = Code(w, p, lc + StepDX[d], lr + StepDY[d]);
        if (code >= 1 && code <= 18) cand[n++] = d;
    }
    if (n == 0) return;
    const int d = cand[RandInt(w, n)];
    const int c = lc + StepDX[d], r = lr + StepDY[d];
    for (int slot = 0; slot <= 2; ++slot) SetSlot(w, p, slot, c, r);
    s.CpuDir[p] = uint8_t(d);
    s.CpuPathX[p][3] = uint8_t(d);
    s.CpuPathLen[p] = 0;
    s.CpuMode[p] = CpuModeStandard;
    s.CpuStep[p] = CpuStepWanted;
}

void CpuComboCheck(World& w, int p) {
    CpuState& s = w.cpu;
    const int ch = CharaOf(w, p);
    s.CpuShapeCount.fill(0);
    for (int c = 1; c <= 6; ++c)
        for (int r = s.CpuDeepGap[p] + 1; r <= 9; ++r) {
            const uint8_t code = Code(w, p, c, r);
            if (code >= 1 && code <= 12 && MapGet(w, p, c, r) == CpuMapFree) ++s.CpuShapeCount[Shape(code)];
        }
    const int x0 = s.CpuPathX[p][0], y0 = s.CpuPathY[p][0];
    for (int j = 0; j < 4; ++j) {
        if (!(s.CpuMode[p] == CpuModeStandard && s.CpuPathLen[p] > 2)) break;
        const int d = data::CpuCombos[ch][j][0];
        const int c = Exit(d, s.CpuDir[p]);
        if (c <= 0 || MapGet(w, p, x0 + StepDX[c], y0 + StepDY[c]) != CpuMapFree || s.CpuShapeCount[d] == 0) continue;
        const data::CpuComboRule& rule = data::CpuComboStart[ch][j];
        if (rule.dir != 0 && rule.dir != s.CpuDir[p]) continue;
        if (!(rule.xmin < x0 && x0 < rule.xmax && rule.ymin < y0 && y0 < rule.ymax)) continue;
        if (RandInt(w, 100) < rule.chance) {
            s.CpuMode[p] = CpuModeCombo;
            s.CpuComboIndex[p] = uint8_t(j);
            s.CpuComboPos[p] = 0;
        }
    }
}

void CpuWantedPieces(World& w, int p) {
    CpuState& s = w.cpu;
    const MatchState& m = w.match;
    const int ch = CharaOf(w, p);
    auto& wanted = s.CpuWanted[p];
    s.CpuFallback[p] = 0;
    wanted.fill(0);
    const int x0 = s.CpuPathX[p][0], y0 = s.CpuPathY[p][0], dir = s.CpuDir[p];
    auto leads_on = [&](int code) {
        const int e = Exit(code, dir);
        return e > 0 && MapGet(w, p, x0 + StepDX[e], y0 + StepDY[e]) == CpuMapFree;
    };
    if (s.CpuMode[p] == CpuModeCombo) {
        const int pos = s.CpuComboPos[p];
        const int d = pos < 12 ? data::CpuCombos[ch][s.CpuComboIndex[p] & 3][pos] : 0;
        if (d > 0 && leads_on(d) && s.CpuShapeCount[d] > 0) {
            wanted[d] = wanted[d + 6] = 1;
            s.CpuComboPos[p] = uint8_t(pos + 1);
            if (s.CpuComboPos[p] >= 12)
                s.CpuMode[p] = CpuModeStandard;
            else
                s.CpuStep[p] = CpuStepFindPiece;
        } else {
            s.CpuMode[p] = CpuModeStandard;  // the combo is over
        }
        return;
    }
    for (int k = 1; k <= 12; ++k)
        if (leads_on(k)) wanted[k] = 1;
    // Some shapes make a poor neighbour for a linked piece already in the plan cell.
    const bool avoid = RandInt(w, 100) < Personality(w, p)[data::CpuAvoidChance];
    const uint8_t here = Code(w, p, x0, y0);
    if (avoid && here >= 1 && here <= 6 && dir >= 1 && dir <= 4)
        for (uint8_t a : data::CpuAvoid[here][dir])
            if (a > 0) wanted[a] = wanted[a + 6] = 0;
    const bool shallow = m.Depth[p] < 26 || s.CpuDeepGap[p] < 4;
    if (s.CpuPathLen[p] == 0 && shallow) wanted[1] = wanted[2] = wanted[7] = wanted[8] = 0;
    if (s.CpuPathLen[p] == 0)
        for (int k = 1; k <= 6; ++k)
            if (s.CpuShapeCount[k] == 0) s.CpuFallback[p] = 1;
    s.CpuStep[p] = CpuStepFindPiece;
}

void CpuFindPiece(World& w, int p) {
    CpuState& s = w.cpu;
    const int x0 = s.CpuPathX[p][0], y0 = s.CpuPathY[p][0], dir = s.CpuDir[p];
    const int gap = s.CpuDeepGap[p];
    int fx = 0, fy = 0;
    bool found = false;
    auto free_here = [&](int c, int r) { return MapGet(w, p, c, r) == CpuMapFree; };

    if (s.CpuFallback[p] == 0) {
        auto qualifies = [&](int c, int r) {
            const uint8_t code = Code(w, p, c, r);
            return free_here(c, r) && code < 20 && s.CpuWanted[p][code] == 1;
        };
        auto take = [&](int c, int r) {
            if (qualifies(c, r)) {
                fx = c;
                fy = r;
                found = true;
            }
        };
        const int first = RandInt(w, 100) < Personality(w, p)[data::CpuGreed] ? 0 : 1;
        for (int r = first; r <= 8 && !found; ++r) {
            // Within one side the last qualifying cell is taken.
            if (int y = y0 + r; y < 10)
                for (int x = x0 - r; x <= x0 + r; ++x)
                    if (x >= 1 && x <= 6) take(x, y);
            if (!found)
                if (int x = x0 - r; x > 0)
                    for (int y = y0 - r; y <= y0 + r; ++y)
                        if (y > gap && y < 10) take(x, y);
            if (!found)
                if (int x = x0 + r; x < 6)
                    for (int y = y0 - r; y <= y0 + r; ++y)
                        if (y > gap && y < 10) take(x, y);
            if (!found)
                if (int y = y0 - r; y > gap)
                    for (int x = x0 - r; x <= x0 + r; ++x)
                        if (x >= 1 && x <= 6) take(x, y);
        }
    } else {
        // Anything that turns the path the right way (level 1: into a free block).
        const bool strict = s.CpuFallback[p] == 1;
        int cand_x[54], cand_y[54], n = 0;
        for (int r = 1; r <= 9; ++r)
            for (int c = 1; c <= 6; ++c) {
                const int e = Exit(Code(w, p, c, r), dir);
                if (e <= 0 || !free_here(c, r)) continue;
                if (strict ? !free_here(x0 + StepDX[e], y0 + StepDY[e]) : s.CpuPathLen[p] == 0) continue;
                cand_x[n] = c;
                cand_y[n] = r;
                ++n;
            }
        if (n > 0) {
            const int i = RandInt(w, n);
            fx = cand_x[i];
            fy = cand_y[i];
            found = true;
        }
    }

    if (!found) {
        if (s.CpuFallback[p] < 2)
            ++s.CpuFallback[p];
        else if (s.CpuPathLen[p] >= 3)
            s.CpuStep[p] = CpuStepGoToSwapA;
        else
            s.CpuMode[p] = CpuModeChoose;
        return;
    }
    s.CpuStep[p] = CpuStepGoToPlan;
    ++s.CpuPathLen[p];
    s.CpuMoveDir[p] = 0;
    SetSlot(w, p, 1, fx, fy);
    if (s.CpuPathLen[p] == 1) {
        // The first piece goes one cell beyond the start cell.
        const int e = Exit(Code(w, p, fx, fy), dir);
        const int nx = x0 + StepDX[e], ny = y0 + StepDY[e];
        SetSlot(w, p, 0, nx, ny);
        SetSlot(w, p, 5, nx, ny);
        MapSet(w, p, nx, ny, CpuMapTaken);
    } else if (s.CpuPathLen[p] == 2) {
        SetSlot(w, p, 4, x0, y0);
    }
}

void CpuGoToPlan(World& w, int p) {
    CpuState& s = w.cpu;
    s.CpuMoveCount[p] = 0;
    s.CpuStall[p] = 1;
    MapSet(w, p, s.CpuPathX[p][0], s.CpuPathY[p][0], CpuMapTaken);
    if (Walk(w, p, s.CpuPathX[p][0], s.CpuPathY[p][0])) s.CpuStep[p] = CpuStepDragOut;
}

void CpuDragOut(World& w, int p) {
    CpuState& s = w.cpu;
    uint8_t& pad = w.match.CpuPad[p];
    const int x1 = s.CpuPathX[p][1], y1 = s.CpuPathY[p][1];
    const int cx = CursorCol(w, p), cy = CursorRow(w, p);
    int m = s.CpuMoveDir[p];
    // Keep going the same way until that coordinate is right; a vertical start is preferred.
    if (m == 0) {
        if (x1 < cx) m = 4;
        if (x1 > cx) m = 2;
        if (y1 < cy) m = 1;
        if (y1 > cy) m = 3;
    }
    if ((m == 1 && y1 >= cy) || (m == 3 && y1 <= cy)) {
        if (x1 < cx) m = 4;
        if (x1 > cx) m = 2;
    }
    if ((m == 2 && x1 <= cx) || (m == 4 && x1 >= cx)) {
        if (y1 < cy) m = 1;
        if (y1 > cy) m = 3;
    }
    // Around the character.
    if (MapGet(w, p, cx + StepDX[m], cy + StepDY[m]) == CpuMapWall) {
        if (m == 1 || m == 3) {
            m = w.match.CursorX[p][0] > 2 ? 4 : 2;
            if (cx < x1) m = 2;
            if (x1 < cx) m = 4;
        } else if (m == 2 || m == 4) {
            m = w.match.CursorY[p][0] > 3 ? 1 : 3;
            if (cy < y1) m = 3;
            if (y1 < cy) m = 1;
        }
    }
    s.CpuMoveDir[p] = uint8_t(m);
    const bool at_piece = cx == x1 && cy == y1;
    pad = at_piece ? 0 : kDirPad[m];
    const int nx = cx + StepDX[m], ny = cy + StepDY[m];
    const uint8_t next = Code(w, p, nx, ny);
    // A wall counts as blocked too: a move into the edge would not move, and the swap after it
    // would exchange the wrong cells.
    if (IsCharaCell(w, p, nx, ny) || next == 0 || next == data::CellWall || pad == 0) {
        pad = 0;
        if (at_piece)
            s.CpuStep[p] = CpuStepDragBack;
        else
            ++s.CpuStall[p];
    } else if (s.CpuMoveCount[p] >= 20) {
        pad = 0;  // the log is full: too long a walk ends the fetch
        ++s.CpuStall[p];
    } else {
        ++s.CpuMoveCount[p];
        s.CpuMoveLog[p][s.CpuMoveCount[p]] = pad;
        s.CpuStep[p] = CpuStepDragOutSwap;
    }
    if (s.CpuStall[p] >= 2) {
        ++s.CpuFallback[p];
        if (s.CpuFallback[p] <= 1)
            s.CpuStep[p] = CpuStepFindPiece;
        else if (s.CpuPathLen[p] < 3)
            s.CpuMode[p] = CpuModeChoose;
        else
            s.CpuStep[p] = CpuStepGoToSwapA;
    }
}

void CpuDragBack(World& w, int p) {
    CpuState& s = w.cpu;
    const MatchState& m = w.match;
    const int count = s.CpuMoveCount[p] <= 20 ? s.CpuMoveCount[p] : 20;
    w.match.CpuPad[p] = OppositePad(s.CpuMoveLog[p][count]);
    if (count > 0) {
        s.CpuMoveCount[p] = uint8_t(count - 1);
        if (s.CpuStall[p] != 0)
            s.CpuStall[p] = 0;  // the first move back has nothing to swap
        else
            s.CpuStep[p] = CpuStepDragBackSwap;
        return;
    }
    // The piece stands in the plan cell.
    if (s.CpuPathLen[p] == 1) {
        // The first piece lies beyond the start cell; the second belongs where the first now
        // lies but goes into the start cell, and the final swap exchanges them.
        const int sd = s.CpuPathX[p][3];
        const int sx = CharaCol(w, p) + (sd >= 1 && sd <= 4 ? StepDX[sd] : 0);
        const int sy = CharaRow(w, p) + (sd >= 1 && sd <= 4 ? StepDY[sd] : 0);
        SetSlot(w, p, 0, sx, sy);
        const int x5 = s.CpuPathX[p][5], y5 = s.CpuPathY[p][5];
        s.CpuDir[p] = uint8_t(Exit(Code(w, p, x5, y5), s.CpuDir[p]));
        auto& wanted = s.CpuWanted[p];
        wanted.fill(0);
        for (int k = 1; k <= 6; ++k) {
            const int e = Exit(k, s.CpuDir[p]);
            if (e > 0 && MapGet(w, p, x5 + StepDX[e], y5 + StepDY[e]) == CpuMapFree) wanted[k] = wanted[k + 6] = 1;
        }
        if ((m.Depth[p] < 26 || s.CpuDeepGap[p] < 4) && sd >= 1 && sd <= 4)
            for (uint8_t code : data::CpuStartCorners[sd]) wanted[code] = 0;
        MapSet(w, p, sx, sy, CpuMapTaken);
        s.CpuStep[p] = CpuStepFindPiece;
        s.CpuFallback[p] = 0;
    }
    if (s.CpuPathLen[p] > 1) s.CpuStep[p] = CpuStepSimulate;
    if (s.CpuFallback[p] == 2) s.CpuStep[p] = CpuStepGoToSwapA;
}

void CpuSimulate(World& w, int p) {
    CpuState& s = w.cpu;
    auto& sim = s.CpuSimField[p];
    for (int c = 0; c <= 7; ++c)
        for (int r = 0; r <= 10; ++r)
            sim[c][r] = (c == 0 || c == 7 || r == 0 || r == 10) ? data::CellWall : Code(w, p, c, r);
    // The final swap, put right in the copy.
    const int x4 = s.CpuPathX[p][4], y4 = s.CpuPathY[p][4];
    const int x5 = s.CpuPathX[p][5], y5 = s.CpuPathY[p][5];
    if (InGrid(x4, y4) && InGrid(x5, y5)) std::swap(sim[x4][y4], sim[x5][y5]);

    std::array<uint8_t, 5> hist{};
    int x = s.CpuPathX[p][2], y = s.CpuPathY[p][2];
    int dir = s.CpuPathX[p][3];
    int i = 0;
    const int greed = Personality(w, p)[data::CpuGreed];
    for (;;) {
        const int a = Exit(SimGet(w, p, x, y), dir);
        if (a == 0) break;
        const int nx = x + StepDX[a], ny = y + StepDY[a];
        const uint8_t next = SimGet(w, p, nx, ny);
        if (next == 0 || next == data::CellWall) break;
        ++i;
        bool stop = false;
        if (s.CpuPathLen[p] < i) {
            stop = RandInt(w, 100) < greed;
            if (s.CpuMode[p] == CpuModeCombo) stop = true;
        }
        for (int j = 0; j < 4; ++j) hist[j] = hist[j + 1];
        hist[4] = SimGet(w, p, x, y);
        if (const int hit = MatchCommand(CharaOf(w, p), hist); hit > 0) s.CpuCommand[p] = uint8_t(hit);
        MapSet(w, p, x, y, CpuMapTaken);
        sim[x][y] = 0;  // (x, y) is inside: it held a pipe
        dir = a;
        x = nx;
        y = ny;
        if (stop) break;
    }
    SetSlot(w, p, 0, x, y);
    s.CpuDir[p] = uint8_t(dir);
    s.CpuPathLen[p] = uint8_t(i);
    s.CpuStep[p] = CpuStepWanted;
}

void CpuGoToSwapA(World& w, int p) {
    if (Walk(w, p, w.cpu.CpuPathX[p][4], w.cpu.CpuPathY[p][4])) w.cpu.CpuStep[p] = CpuStepGoToSwapB;
}

void CpuGoToSwapB(World& w, int p) {
    if (Walk(w, p, w.cpu.CpuPathX[p][5], w.cpu.CpuPathY[p][5])) w.cpu.CpuStep[p] = CpuStepFinalSwap;
}

}  // namespace quarvel
