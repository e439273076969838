// Field mechanics: falling blocks, linking, rising, taking attacks and the time-up blast.
#include "match/field_cells.h"
#include "match/match.h"
#include "world.h"

namespace quarvel {

namespace {

using data::CellIndex;

bool TopRowEmpty(const World& w, int p) {
    for (int c = 1; c <= 6; ++c)
        if (w.match.Field[CellIndex(p, c, 1)] != 0) return false;
    return true;
}

// The character's cell, or -1 when its position lies outside the grid.
int DiggerCell(const World& w, int p) {
    const int col = w.match.DiggerX[p] / 4, row = w.match.DiggerY[p] / 4;
    if (col >= data::FieldColumns || row >= data::FieldRows) return -1;
    return col * data::FieldRows + row;
}

}  // namespace

void GravityStep(World& w, int p) {
    MatchState& m = w.match;
    // Blocks land on the character instead of falling into its cell.
    const int me = DiggerCell(w, p);
    const uint8_t held = me >= 0 ? m.Field[me] : 0;
    if (me >= 0) m.Field[me] = data::CellWall;
    for (int c = 1; c <= 6; ++c) {
        for (int r = 8; r >= 1; --r) {
            const int from = CellIndex(p, c, r), to = from + 1;
            const uint8_t code = m.Field[from];
            if (code < 1 || code > 18 || m.Field[to] != 0) continue;
            CopyCellPicture(w, from, to);
            DrawCellTile(w, from, 0);
            m.Field[to] = code;
            m.Field[from] = 0;
            m.FieldAux[to] = uint8_t(m.FieldAux[from] + 1);
            m.FieldAux[from] = 0;
        }
    }
    if (me >= 0) {
        m.Field[me] = 0;
        // The character's cell is always empty in play; should it ever have held a block,
        // its picture follows the field.
        if (held != 0) DrawCellTile(w, me, 0);
    }
}

void LinkPipes(World& w, int p) {
    MatchState& m = w.match;
    if (w.panel.CheckBox7) {  // AllJelly: everything links and nothing ever unlinks
        for (int c = 1; c <= 6; ++c)
            for (int r = 1; r <= 9; ++r) {
                const int cell = CellIndex(p, c, r);
                const uint8_t code = m.Field[cell];
                if (code < 7 || code > 12) continue;
                SetCell(w, cell, uint8_t(code - 6));
                m.CellFx[cell] = 24;
            }
        return;
    }
    // Recompute from scratch on a copy with walls, every linked pipe unlinked first.
    uint8_t grid[8][11];
    for (int c = 0; c <= 7; ++c)
        for (int r = 0; r <= 10; ++r) {
            const uint8_t code = m.Field[CellIndex(p, c, r)];
            grid[c][r] = (code >= 1 && code <= 6) ? uint8_t(code + 6) : code;
        }
    auto link = [](uint8_t& code) {
        if (code > 6) code = uint8_t(code - 6);
    };
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 9; ++r) {
            const uint8_t k = grid[c][r];
            if (k >= 20) continue;
            const int d1 = data::PipeOpening[k];
            if (d1 == 0) continue;
            const int d2 = data::LinkExit[k][data::OppositeDir[d1]];
            if (d2 == 0) continue;
            uint8_t& a = grid[c + data::StepDX[d1]][r + data::StepDY[d1]];
            uint8_t& b = grid[c + data::StepDX[d2]][r + data::StepDY[d2]];
            if (a >= 20 || b >= 20) continue;
            if (data::LinkExit[a][d1] > 0 && data::LinkExit[b][d2] > 0) {
                link(grid[c][r]);
                link(a);
                link(b);
            }
        }
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 9; ++r) {
            const int cell = CellIndex(p, c, r);
            if (m.Field[cell] != grid[c][r]) SetCell(w, cell, grid[c][r]);
        }
}

void RisePhase(World& w, int p) {
    MatchState& m = w.match;
    if (TopRowEmpty(w, p) && m.DiggerY[p] > 7 && m.Depth[p] < 26 && m.FieldSlide[p] == 0) {
        m.DiggerY[p] = uint8_t(m.DiggerY[p] - 4);  // the character rises with the field
        for (int c = 1; c <= 6; ++c)
            for (int r = 1; r <= 8; ++r) {
                const int cell = CellIndex(p, c, r);
                m.Field[cell] = m.Field[cell + 1];
                CopyCellPicture(w, cell + 1, cell);
            }
        for (int c = 1; c <= 6; ++c) {
            const uint8_t code = m.Stage >= 7 ? uint8_t(6 + c) : uint8_t(m.BlockBag[RandInt(w, 60)] + 6);
            SetCell(w, CellIndex(p, c, 9), code);
        }
        m.Depth[p] = uint8_t(m.Depth[p] + 1);
        m.FieldSlide[p] = -20;
    }
    if (m.FieldSlide[p] < 0) m.FieldSlide[p] = int8_t(m.FieldSlide[p] + 2);
    if ((!TopRowEmpty(w, p) || m.DiggerY[p] == 4 || m.Depth[p] == 26) && m.FieldSlide[p] == 0)
        m.PlayerPhase[p] = PhaseSettle;
}

void SettlePhase(World& w, int p) {
    MatchState& m = w.match;
    if (m.PendingAttack[p] >= 1 && m.PendingAttack[p] <= 5 && m.FieldSlide[p] == 0) LaunchDrops(w, p);
    if (m.PendingAttack[p] > 5 && m.FieldSlide[p] == 0 && m.Depth[p] > 8) {
        // Six units cost a row of depth; the field itself stays as it is.
        m.Depth[p] = uint8_t(m.Depth[p] - 1);
        m.FieldSlide[p] = 21;
        m.PendingAttack[p] = uint8_t(m.PendingAttack[p] - 6);
        for (int c = 1; c <= 6; ++c) m.CellFx[CellIndex(p, c, 9)] = 9;
    }
    if (m.FieldSlide[p] > 0) m.FieldSlide[p] = int8_t(m.FieldSlide[p] - 1);
    if (m.FieldSlide[p] == 0) m.PlayerPhase[p] = PhaseControl;
}

void LaunchDrops(World& w, int p) {
    MatchState& m = w.match;
    const int n = m.PendingAttack[p] > kHardenShotSlots ? kHardenShotSlots : m.PendingAttack[p];
    m.PendingAttack[p] = 0;
    // A field without a single block offers no target: the units are simply lost (drawing
    // targets at random would never end).
    bool any_block = false;
    for (int c = 1; c <= 6 && !any_block; ++c)
        for (int r = 1; r <= 9; ++r)
            if (m.Field[CellIndex(p, c, r)] != 0) {
                any_block = true;
                break;
            }
    if (!any_block) return;
    for (int i = 0; i < n; ++i) {
        HardenShotRecord& s = w.shots.HardenShots[p][i];
        s.X = s.X1 = s.X2 = 144 + 24 * p;
        s.Y = s.Y1 = s.Y2 = 48 + 4 * m.Depth[p];
        int c = 0, r = 0;
        do {
            c = RandInt(w, 6) + 1;
            r = RandInt(w, 9) + 1;
        } while (m.Field[CellIndex(p, c, r)] == 0);
        s.Col = c + 7 * p;
        s.Row = r;
        s.VY = (20 * r - 4 * m.Depth[p] - 362) / 13;  // negative: thrown upwards first
        s.FramesLeft = 12;
    }
}

void TimeUpBlast(World& w) {
    MatchState& m = w.match;
    for (int p = 0; p <= 1; ++p)
        for (int c = 1; c <= 6; ++c) {
            const int cell = CellIndex(p, c, 9);
            SetCell(w, cell, 0);
            m.CellFx[cell] = 29;
        }
    m.MatchTimer = 400;
    // The sound goes to the slot of the player whose turn came last in this frame, as
    // CurPlayer is left by the turns.
    w.sound.SeRequest[w.shell.CurPlayer & 1] = SeBlast;
    w.screen.ShakeFrames = 15;
    w.cpu.CpuMode = {0, 0};
}

}  // namespace quarvel
