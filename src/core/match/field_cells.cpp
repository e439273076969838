#include "match/field_cells.h"

#include <algorithm>

#include "assets/catalog.h"

namespace quarvel {

namespace {

// Top-left of a playable cell's square in the field pictures: player p's cell (c, r) lies at
// (140p + 20(c - 1), 20(r - 1)), which over global columns is simply 20(col - 1).
void CellOrigin(int cell, int& x, int& y) {
    x = 20 * (cell / data::FieldRows - 1);
    y = 20 * (cell % data::FieldRows - 1);
}

}  // namespace

void DrawCellTile(World& w, int cell, int code) {
    if (!IsPlayableCell(cell) || code < 0 || code > 19) return;
    int x = 0, y = 0;
    CellOrigin(cell, x, y);
    const Picture& tiles = GetPicture(Pic::imgbrock);
    CopyRect(w.screen.imgbox[2], x, y, 20, 20, tiles, 20 * code, 0);
    CopyRect(w.screen.imgbox[3], x, y, 20, 20, tiles, 20 * code, 20);
}

void SetCell(World& w, int cell, uint8_t code) {
    if (cell < 0 || cell >= data::FieldSize) return;
    w.match.Field[cell] = code;
    DrawCellTile(w, cell, code);
}

void CopyCellPicture(World& w, int from_cell, int to_cell) {
    if (!IsPlayableCell(from_cell) || !IsPlayableCell(to_cell)) return;
    int fx = 0, fy = 0, tx = 0, ty = 0;
    CellOrigin(from_cell, fx, fy);
    CellOrigin(to_cell, tx, ty);
    if (from_cell == to_cell) return;
    // Two different cells never overlap, so the pixels can be copied straight across (a
    // Blit within one picture would copy the whole picture first).
    for (int i : {2, 3}) {
        Picture& pic = w.screen.imgbox[i];
        const int x0 = std::max(0, tx), x1 = std::min(pic.w, tx + 20);
        const int y0 = std::max(0, ty), y1 = std::min(pic.h, ty + 20);
        pic.Touch(x0, y0, x1 - x0, y1 - y0);
        const Picture& from = pic;
        uint32_t* px = pic.px.data();
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (pic.Inside(fx + x, fy + y) && pic.Inside(tx + x, ty + y))
                    px[size_t(ty + y) * size_t(pic.w) + size_t(tx + x)] = from.At(fx + x, fy + y);
    }
}

}  // namespace quarvel
