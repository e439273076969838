// Small fields for the match tests: a few lines of codes build a player's field.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/pipes.h"
#include "match/field_cells.h"
#include "match/match.h"
#include "matchview/setup.h"
#include "scenes.h"
#include "world.h"

namespace quarvel::test {

// A fresh world after ResetMatch with canvas-sized field pictures: both fields empty, both
// characters in the top row, every option at its default.
inline std::unique_ptr<World> NewMatch(uint8_t mode = ModeVs, uint64_t seed = 1) {
    auto w = std::make_unique<World>();
    w->rng.Seed(seed);
    w->shell.GameMode = mode;
    w->shell.PlayerKind = {KindHuman, uint8_t(mode == ModePractice ? KindAbsent : KindHuman)};
    w->screen.imgbox[2].Resize(320, 224, kWhite);
    w->screen.imgbox[3].Resize(320, 224, kBlack);
    w->panel.CheckBox1 = w->panel.CheckBox2 = false;  // keyboard only
    ResetMatch(*w);
    return w;
}

// Fills rows of player p's field from text, one string per row from `first_row` on, one token
// per column 1..6 separated by blanks: a number is a cell code, "." is empty, "@" puts the
// character (cell-aligned, at rest) in that cell and leaves it empty. The pictures follow.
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

// The whole field of player p as rows 1..9 in the same notation (no character marks).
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

inline uint8_t& Cell(World& w, int p, int c, int r) { return w.match.Field[data::CellIndex(p, c, r)]; }

// True when the field pictures of player p show exactly the tiles of its codes.
bool PicturesMatchField(const World& w, int p);

}  // namespace quarvel::test
