// Small fields for the CPU tests: a match with the left player played by the CPU, fields
// built from text rows, and helpers that run the CPU through the real cursor.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/pipes.h"
#include "match/cpu.h"
#include "match/field_cells.h"
#include "match/match.h"
#include "scenes.h"
#include "world.h"

namespace quarvel::test {

// A fresh world after ResetMatch: player 0 a CPU that reacts on every frame, player 1 a
// human, both fields empty.
inline std::unique_ptr<World> CpuMatch(uint8_t chara = 0, uint64_t seed = 1) {
    auto w = std::make_unique<World>();
    w->rng.Seed(seed);
    w->shell.GameMode = ModeVs;
    w->shell.PlayerKind = {KindCpu, KindHuman};
    w->screen.imgbox[2].Resize(320, 224, kWhite);
    w->screen.imgbox[3].Resize(320, 224, kBlack);
    w->panel.CheckBox1 = w->panel.CheckBox2 = false;
    w->panel.UpDown1 = 4;
    ResetMatch(*w);
    w->match.Round = 8;  // 4 x 4 + 8 + 8: reacts on every frame
    w->match.Chara = {chara, 1};
    w->shell.CurPlayer = 0;
    return w;
}

// Rows of player p's field from `first_row` on, one token per column 1..6: a code, "." for
// empty, "@" for the character standing (at rest) in that cell.
inline void SetRows(World& w, int p, int first_row, const std::vector<std::string>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = first_row + int(i);
        size_t pos = 0;
        for (int c = 1; c <= 6; ++c) {
            while (pos < rows[i].size() && rows[i][pos] == ' ') ++pos;
            size_t end = rows[i].find(' ', pos);
            if (end == std::string::npos) end = rows[i].size();
            const std::string tok = rows[i].substr(pos, end - pos);
            pos = end;
            uint8_t code = 0;
            if (tok == "@") {
                w.match.DiggerX[p] = uint8_t(4 * (7 * p + c));
                w.match.DiggerY[p] = uint8_t(4 * r);
                w.match.DiggerAct[p] = ActRest;
                w.match.DiggerTimer[p] = 0;
            } else if (tok != "." && !tok.empty()) {
                code = uint8_t(std::stoi(tok));
            }
            SetCell(w, data::CellIndex(p, c, r), code);
        }
    }
}

inline uint8_t& Cell(World& w, int p, int c, int r) { return w.match.Field[data::CellIndex(p, c, r)]; }

inline std::vector<std::string> Rows(const World& w, int p) {
    std::vector<std::string> out;
    for (int r = 1; r <= 9; ++r) {
        std::string line;
        for (int c = 1; c <= 6; ++c) {
            const uint8_t code = w.match.Field[data::CellIndex(p, c, r)];
            if (c > 1) line += ' ';
            line += code == 0 ? "." : std::to_string(code);
        }
        out.push_back(line);
    }
    return out;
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
    w.shell.CurPlayer = uint8_t(p);
    CursorStep(w);
    return w.match.CpuPad[p];
}

}  // namespace quarvel::test
