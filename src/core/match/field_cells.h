// Keeping the field pictures in step with the field: every change of a cell of Field goes
// through here, so the tiles in imgbox2 (mask) and imgbox3 (colour) always show the codes.
#pragma once
#include <cstdint>

#include "world.h"

namespace quarvel {

// Index of player p's cell at local column c (0..7), row r (0..10).
constexpr int FieldCell(int p, int c, int r) { return data::CellIndex(p, c, r); }

// True for the 108 playable cells (columns 1..6 and 8..13, rows 1..9).
constexpr bool IsPlayableCell(int cell) {
    if (cell < 0 || cell >= data::FieldSize) return false;
    const int col = cell / data::FieldRows, row = cell % data::FieldRows;
    return row >= 1 && row <= 9 && col != 0 && col != 7 && col != 14;
}

// Draws block tile `code` (0 = blank: white mask, black colour) into the square of a playable
// cell, whatever Field holds. Walls and out-of-range indexes are ignored.
void DrawCellTile(World& w, int cell, int code);

// Draws the tile of the cell's current code.
inline void RedrawCell(World& w, int cell) { DrawCellTile(w, cell, cell >= 0 && cell < data::FieldSize ? w.match.Field[cell] : 0); }

// Sets a cell of Field and redraws its tiles: the one way the rules change a block.
void SetCell(World& w, int cell, uint8_t code);

// Copies the 20x20 squares of one playable cell onto another in both field pictures.
void CopyCellPicture(World& w, int from_cell, int to_cell);

}  // namespace quarvel
