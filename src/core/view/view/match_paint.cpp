#include "view/match_paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "assets/catalog.h"
#include "match/field_cells.h"
#include "matchview/digits.h"
#include "world.h"

namespace quarvel {

void LetterDraw(Pictures& s, int dx, int dy, int width, int height, int sx, int sy) {
    MaskedDraw(s.imgall, dx, dy, width, height, s.imgbox[0], sx, sy, s.imgbox[1], sx, sy);
}

void SyncFieldPictures(Pictures& s, const World& w) {
    const Picture& tiles = GetPicture(Pic::imgbrock);
    for (int cell = 0; cell < data::FieldSize; ++cell) {
        const uint8_t tile = w.shown.Tile[size_t(cell)];
        if (s.TilesPainted[size_t(cell)] == tile || !IsPlayableCell(cell)) continue;
        s.TilesPainted[size_t(cell)] = tile;
        // Player p's cell (c, r) lies at (140p + 20(c - 1), 20(r - 1)): over the global columns
        // simply 20(col - 1).
        const int x = 20 * (cell / data::FieldRows - 1), y = 20 * (cell % data::FieldRows - 1);
        CopyRect(s.imgbox[2], x, y, 20, 20, tiles, 20 * tile, 0);
        CopyRect(s.imgbox[3], x, y, 20, 20, tiles, 20 * tile, 20);
    }
}

namespace {

// Where the surface window of player p's background starts in the stage picture.
int BackgroundScroll(const MatchState& m, int p) { return m.FieldSlide[p] / 2 + 10 * m.Depth[p] - 52; }

// Backgrounds (or, with the warp stars out, what is already there), frame, fields and bottom
// bar onto `all`.
void DrawBackdrop(Pictures& s, const World& w, Picture& all) {
    const MatchState& m = w.match;
    const ShellState& sh = w.shell;
    const Picture& stage = s.imgbox[8];
    const bool background = w.panel.CheckBox3;

    // 1. Backgrounds: the surface window scrolls up and the deep window rises in as the player
    //    digs. A special move replaces both with the warp stars, drawn already.
    if (background && m.DiggerAct[0] != ActSpecial && m.DiggerAct[1] != ActSpecial) {
        for (int p = 0; p < 2; ++p) {
            if (sh.PlayerKind[p] >= KindAbsent) continue;
            const int sy = BackgroundScroll(m, p);
            if (208 - sy > 0) CopyRect(all, 16 + 168 * p, 28, 120, 208 - sy, stage, 16, sy);
            if (sy - 28 > 0) CopyRect(all, 16 + 168 * p, 236 - sy, 120, sy - 28, stage, 184, 28);
        }
    }

    // 2. The frame.
    CopyRect(all, 0, 0, 320, 28, stage, 0, 0);
    CopyRect(all, 0, 28, 16, 180, stage, 0, 28);
    CopyRect(all, 136, 28, 48, 180, stage, 136, 28);
    CopyRect(all, 304, 28, 16, 180, stage, 304, 28);

    // 3. Fields (not after the match: the blocks are flying then) or the practice panel.
    for (int p = 0; p < 2; ++p) {
        if (sh.Scene != ScenePostMatch && sh.PlayerKind[p] < KindAbsent) PaintField(s, w, p, all);
        if (sh.PlayerKind[p] == KindAbsent) PaintPracticePanel(s, w, p);
        if (!background && sh.Scene == ScenePostMatch && sh.PlayerKind[p] < KindAbsent)
            FillBlack(all, 16 + 168 * p, 28, 120, 180);
    }

    // 4. The bottom bar hides what slides below the fields.
    CopyRect(all, 0, 208, 320, 16, stage, 0, 208);
}

// CopyRect and MaskedDraw, keeping to the part of the destination inside r: within r the
// pixels are exactly those of the whole operation, outside it nothing is written.
bool ClipTo(const Damage::Rect& r, int& dx, int& dy, int& w, int& h, int& sx, int& sy) {
    const int x0 = std::max(dx, r.x), y0 = std::max(dy, r.y);
    const int x1 = std::min(dx + w, r.x + r.w), y1 = std::min(dy + h, r.y + r.h);
    if (x0 >= x1 || y0 >= y1) return false;
    sx += x0 - dx;
    sy += y0 - dy;
    dx = x0;
    dy = y0;
    w = x1 - x0;
    h = y1 - y0;
    return true;
}
void CopyWithin(const Damage::Rect& r, Picture& dst, int dx, int dy, int w, int h, const Picture& src, int sx,
                int sy) {
    if (ClipTo(r, dx, dy, w, h, sx, sy)) CopyRect(dst, dx, dy, w, h, src, sx, sy);
}

// Player p's column of the backdrop onto `all`, within r: what DrawBackdrop draws there, in its
// order. No other part of the backdrop reaches into the column.
void DrawBackdropBand(Pictures& s, const World& w, int p, Picture& all, const Damage::Rect& r) {
    const Picture& stage = s.imgbox[8];
    const int x = 16 + 168 * p, sy = BackgroundScroll(w.match, p);
    if (208 - sy > 0) CopyWithin(r, all, x, 28, 120, 208 - sy, stage, 16, sy);
    if (sy - 28 > 0) CopyWithin(r, all, x, 236 - sy, 120, sy - 28, stage, 184, 28);
    CopyWithin(r, all, x, 0, 120, 28, stage, x, 0);
    if (w.shell.Scene != ScenePostMatch) {  // DrawField, within r
        int dx = x, dy = 28 - w.match.FieldSlide[p], fw = 120, fh = 180, fx = 140 * p, fy = 0;
        if (ClipTo(r, dx, dy, fw, fh, fx, fy)) MaskedDraw(all, dx, dy, fw, fh, s.imgbox[2], fx, fy, s.imgbox[3], fx, fy);
    }
    CopyWithin(r, all, x, 208, 120, 16, stage, x, 208);
}

Damage::Rect Column(int p) { return {16 + 168 * p, 0, 120, ScreenH}; }

// Whether the backdrop alone decides every pixel of the screen, so that one composed earlier
// from the same pictures and positions is the same picture. Not so without backgrounds, with
// the warp stars or a practice panel, or while a background window does not reach the top of
// its field (nothing is drawn there, and the last frame shows through).
bool BackdropIsWhole(const Pictures& s, const World& w) {
    const MatchState& m = w.match;
    const Picture& stage = s.imgbox[8];
    if (!w.panel.CheckBox3 || m.DiggerAct[0] == ActSpecial || m.DiggerAct[1] == ActSpecial) return false;
    if (s.imgall.w != ScreenW || s.imgall.h != ScreenH || stage.w < ScreenW || stage.h < ScreenH) return false;
    for (int p = 0; p < 2; ++p) {
        const int sy = BackgroundScroll(m, p);
        if (w.shell.PlayerKind[p] >= KindAbsent || sy < 0 || sy > ScreenH) return false;
    }
    return true;
}

// Brings the kept backdrop up to date, composing only what changed, and lists in `redrawn`
// what it composed again (empty when nothing; the whole screen when everything).
void UpdateBackdrop(Pictures& s, const World& w, std::vector<Damage::Rect>& redrawn) {
    MatchBackdrop& b = s.backdrop;
    const Picture& stage = s.imgbox[8];
    Picture& mask = s.imgbox[2];
    Picture& colour = s.imgbox[3];
    redrawn.clear();
    std::array<MatchBackdrop::Band, 2> want;
    for (int p = 0; p < 2; ++p)
        want[size_t(p)] = {stage.rev, BackgroundScroll(w.match, p), w.match.FieldSlide[p],
                           w.shell.Scene != ScenePostMatch};
    const bool fields_changed = mask.rev != b.mask_seen || colour.rev != b.colour_seen;
    // The field pictures say where they were written since the backdrop last read them, unless
    // they were replaced or written in too many places.
    const bool fields_known = mask.damage.tracked && colour.damage.tracked && !mask.damage.everywhere &&
                              !colour.damage.everywhere;
    if (!b.valid || b.frame_stage != stage.rev || b.pic.w != ScreenW || b.pic.h != ScreenH) {
        if (b.pic.w != ScreenW || b.pic.h != ScreenH) b.pic.Resize(ScreenW, ScreenH);
        DrawBackdrop(s, w, b.pic);
        b.frame_stage = stage.rev;
        b.band = want;
        b.valid = true;
        redrawn.push_back({0, 0, ScreenW, ScreenH});
    } else {
        for (int p = 0; p < 2; ++p) {
            const bool moved = !(b.band[size_t(p)] == want[size_t(p)]);
            if (moved || (fields_changed && !fields_known)) {
                DrawBackdropBand(s, w, p, b.pic, Column(p));
                b.band[size_t(p)] = want[size_t(p)];
                redrawn.push_back(Column(p));
                continue;
            }
            if (!fields_changed) continue;
            // Each written part of player p's field, where the field shows it on the screen.
            for (const Picture* pic : {&mask, &colour})
                for (const Damage::Rect& d : pic->damage.rects) {
                    // A cell is usually written in both pictures at once: compose it once.
                    if (pic == &colour && std::any_of(mask.damage.rects.begin(), mask.damage.rects.end(),
                                                      [&](const Damage::Rect& m) {
                                                          return m.x == d.x && m.y == d.y && m.w == d.w && m.h == d.h;
                                                      }))
                        continue;
                    const Damage::Rect field{140 * p, 0, 120, 180};
                    int dx = d.x, dy = d.y, dw = d.w, dh = d.h, ox = 0, oy = 0;
                    if (!ClipTo(field, dx, dy, dw, dh, ox, oy)) continue;
                    const Damage::Rect on_screen{16 + 168 * p + (dx - 140 * p), 28 - w.match.FieldSlide[p] + dy, dw,
                                                 dh};
                    DrawBackdropBand(s, w, p, b.pic, on_screen);
                    redrawn.push_back(on_screen);
                }
        }
    }
    b.mask_seen = mask.rev;
    b.colour_seen = colour.rev;
    mask.ForgetDamage();
    colour.ForgetDamage();
}

// Makes the back buffer equal to the kept backdrop. When the back buffer knows where it was
// drawn since it last was, only that and what was composed again are copied back.
void PutBackdrop(Pictures& s, const std::vector<Damage::Rect>& redrawn) {
    MatchBackdrop& b = s.backdrop;
    Picture& all = s.imgall;
    const bool whole = !redrawn.empty() && redrawn[0].w == ScreenW && redrawn[0].h == ScreenH;
    if (!b.shown || whole || !all.damage.tracked || all.damage.everywhere) {
        CopyRect(all, 0, 0, ScreenW, ScreenH, b.pic, 0, 0);
    } else {
        // The copies below record themselves: walk the list as it was.
        std::vector<Damage::Rect> drawn;
        drawn.swap(all.damage.rects);
        for (const Damage::Rect& r : drawn) CopyRect(all, r.x, r.y, r.w, r.h, b.pic, r.x, r.y);
        for (const Damage::Rect& r : redrawn) CopyRect(all, r.x, r.y, r.w, r.h, b.pic, r.x, r.y);
        drawn.clear();
        drawn.swap(all.damage.rects);  // keeps the list's storage
    }
    all.ForgetDamage();
    b.shown = all.damage.tracked;
}

void DrawSatellite(Pictures& s, const World& w, int p, const SatelliteRecord& sat, int colour_x) {
    const Picture& fs = GetPicture(Pic::imgfs);
    MaskedDraw(s.imgall, sat.X + 140 + 24 * p, 4 * w.match.Depth[p] + sat.Y + 68, 16, 16, fs, 0, 0, fs, colour_x, 0);
}

}  // namespace

void PaintMatchBackdrop(Pictures& s, const World& w) {
    SyncFieldPictures(s, w);
    // 1..4. Most ticks change nothing under the sprites: the backdrop kept from before is put
    // back where the last frame drew over it, after composing again the field that changed.
    if (s.backdrop.enabled && BackdropIsWhole(s, w)) {
        std::vector<Damage::Rect>& redrawn = s.backdrop.redrawn;
        UpdateBackdrop(s, w, redrawn);
        PutBackdrop(s, redrawn);
    } else {
        DrawBackdrop(s, w, s.imgall);
    }
}

void PaintWarpStarsSky(Pictures& s) { FillBlack(s.imgall, 0, 0, s.imgall.w, s.imgall.h); }

void PaintWarpStar(Pictures& s, const World& w, const WarpStar& star) {
    const MatchState& m = w.match;
    const Picture& stars = GetPicture(Pic::imgff);
    const int chara = m.DiggerAct[0] == ActSpecial ? m.Chara[0] : m.Chara[1];
    const double rad = star.Angle * std::numbers::pi / 180.0;
    const int x = 160 + int(std::cos(rad) * star.Radius);
    const int y = 112 - int(std::sin(rad) * star.Radius);
    const int size = star.Radius / 5, half = star.Radius / 10;
    StretchMasked(s.imgall, x - half, y - half, size, size, stars, 0, 0, 0, 16 + 16 * chara, 16, 16);
}

void PaintField(Pictures& s, const World& w, int p, Picture& all) {
    const int y = 28 - w.match.FieldSlide[p];
    if (w.panel.CheckBox3)
        MaskedDraw(all, 16 + 168 * p, y, 120, 180, s.imgbox[2], 140 * p, 0, s.imgbox[3], 140 * p, 0);
    else
        CopyRect(all, 16 + 168 * p, y, 120, 180, s.imgbox[3], 140 * p, 0);
}

void PaintPracticePanel(Pictures& s, const World& w, int p) {
    const int left = 168 * p;
    Picture& all = s.imgall;
    const Picture& letters = s.imgbox[1];
    const Picture& num0 = GetPicture(Pic::imgnum0);
    const MatchState& m = w.match;

    FillBlack(all, 16 + left, 28, 120, 180);
    CopyRect(all, 16 + left, 32, 120, 8, letters, 0, 200);

    // The log: one arrival per line, the newest at the bottom.
    for (int r = 0; r < 16; ++r) {
        const int y = 42 + 8 * r;
        const int32_t a = m.PracticeLog[r][0], b = m.PracticeLog[r][1], c = m.PracticeLog[r][2];
        const int32_t columns[4] = {a, b % 10, 10 * (b / 10), c};
        for (int k = 0; k < 4; ++k) {
            const auto d = DigitsOf(columns[k]);
            for (int i = 0; i < 2; ++i)
                CopyRect(all, 16 + left + 6 + 24 * k + 6 * i, y, 5, 7, letters, 61 + 5 * d[size_t(2 - i)], 193);
        }
        const auto d = DigitsOf(a + b + c);
        for (int i = 0; i < 3; ++i) OrRect(all, 112 + left + 8 * i, y, 8, 8, num0, 8 * d[size_t(3 - i)], 8);
    }

    // Totals: this run, the previous run, the best run.
    for (int i = 0; i < 3; ++i) {
        CopyRect(all, 36 + left, 174 + 10 * i, 61, 8, letters, 0, 176 + 8 * i);
        const auto d = DigitsOf(m.PracticeTotals[i]);
        for (int j = 0; j < 4; ++j) OrRect(all, 104 + left + 8 * j, 174 + 10 * i, 8, 8, num0, 8 * d[size_t(4 - j)], 8);
    }
}

void PaintFarSatellite(Pictures& s, const World& w, int p, const SatelliteRecord& sat) {
    DrawSatellite(s, w, p, sat, 48);
}

void PaintDepthMarkers(Pictures& s, const World& w) {
    const MatchState& m = w.match;
    Picture& all = s.imgall;

    // The markers, with what waits for each player.
    const Picture& waku = GetPicture(Pic::imgfacewaku);
    for (int p = 0; p < 2; ++p) {
        const int top = 4 * m.Depth[p] + 60;
        const int pending = m.PendingAttack[p];
        CopyRect(all, 138 + 23 * p, top, 21, 36, waku, w.shell.PlayerKind[p] == KindCpu ? 21 : 0, 36 * p);
        CopyRect(all, 140 + 23 * p, top + 3, 17, 24, s.imgbox[1], 56 + 17 * p, pending > 0 ? 128 : 104);
        if (pending > 0) LetterDraw(s, 138 + 22 * p, top + 36, 22, 22, 288, 128 + 22 * p);
        const int rows = pending / 6;
        if (rows > 0) {
            const int glyph = std::min(rows, 9);
            const int frame = w.shell.SceneTimer % 3;
            LetterDraw(s, 140 + 32 * p, top + 37, 9, 9, 310, 119 + 9 * glyph);
            LetterDraw(s, 149 + 14 * p, top + 37, 9, 9, 288 + 9 * frame, 212);
        }
        const int rest = pending % 6;
        if (rest > 0) LetterDraw(s, 140 + 21 * p, top + 48, 20, 8, 288, 164 + 8 * rest);
    }

    // The near half of the orbits.
    for (int p = 0; p < 2; ++p) {
        if (m.PendingAttack[p] == 0) continue;
        for (const SatelliteRecord& sat : w.shots.Satellites[p])
            if (sat.Y >= 0) DrawSatellite(s, w, p, sat, sat.Y > 0 ? 16 : 32);
    }
}

void PaintGauge(Pictures& s, const World& w, int p) {
    const int g = w.match.Gauge[p];
    Picture& all = s.imgall;
    CopyRect(all, 6 + 240 * p, 12, 68, 12, s.imgbox[1], 208, 128);
    // The left gauge fills from the left, the right one from the right.
    if (g > 0) CopyRect(all, 8 + 304 * p - g * p, 14, g, 8, s.imgbox[1], 208 + (64 - g) * p, 140);
    if (g == 64) LetterDraw(s, 16 + 240 * p, 10, 48, 16, 80, 64 + 16 * (w.shell.SceneTimer % 2));
}

void PaintScore(Pictures& s, const World& w, int p) {
    const Picture& num0 = GetPicture(Pic::imgnum0);
    Picture& all = s.imgall;
    if (w.shell.GameMode == Mode1P) {
        if (w.shell.PlayerKind[p] != KindHuman) return;
        const auto digits = DigitsOf(w.match.Score[p]);
        for (int i = 0; i < 6; ++i) {
            const int d = digits[size_t(6 - i)];
            MaskedDraw(all, 32 + 232 * p + 8 * i, 0, 8, 8, num0, 8 * d, 0, num0, 8 * d, 8);
        }
    } else if (w.shell.GameMode == ModeVs) {
        const auto digits = DigitsOf(w.view.VsRecord[p][16]);
        for (int i = 0; i < 2; ++i) {
            const int d = digits[size_t(2 - i)];
            MaskedDraw(all, 40 + 256 * p + 8 * i, 0, 8, 8, num0, 8 * d, 0, num0, 8 * d, 8);
        }
    }
}

void PaintSprite(Pictures& s, int p, int32_t x, int32_t y, int32_t cell) {
    const Picture& mask = s.imgbox[p == 0 ? 4 : 6];
    const Picture& colour = s.imgbox[p == 0 ? 5 : 7];
    // Cells outside the 8x6 sheet read nothing (the copy clips).
    const int sx = cell >= 0 ? 36 * (cell % 8) : -36, sy = cell >= 0 ? 36 * (cell / 8) : -36;
    MaskedDraw(s.imgall, x, y, 36, 36, mask, sx, sy, colour, sx, sy);
}

void PaintGoalLine(Pictures& s, const World& w, int p) {
    const int depth = w.match.Depth[p];
    if (depth < 23 || !w.panel.CheckBox9) return;
    LetterDraw(s, 16 + 168 * p, 664 - 20 * depth - w.match.FieldSlide[p], 120, 8, 0, 216);
}

void PaintCursor(Pictures& s, const World& w, int p) {
    const MatchState& m = w.match;
    const Picture& hold = GetPicture(Pic::imghold);
    Picture& all = s.imgall;
    const int blink = (w.shell.SceneTimer % 8) / 4;
    const int colour_y = 24 + 24 * blink + 48 * p;

    // Where the cursor was: the swap exchanges the two cells.
    MaskedDraw(all, 14 + 168 * p + 20 * m.CursorX[p][1], 26 + 20 * m.CursorY[p][1], 24, 24, hold, 72, 0, hold, 72,
               colour_y);
    // The cursor: dim while the player cannot swap, another look while its controls are reversed.
    const int c = m.PlayerPhase[p] != PhaseControl ? 24 : (Aftermath(m, p) > kMoveLasts ? 48 : 0);
    MaskedDraw(all, 14 + 168 * p + 20 * m.CursorX[p][0], 26 + 20 * m.CursorY[p][0], 24, 24, hold, c, 0, hold, c,
               colour_y);
}

void PaintCellMarks(Pictures& s, const World& w, int p) {
    const Picture& marks = GetPicture(Pic::imgsmp);
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 9; ++j) {
            const int mark = w.match.FieldAux[data::CellIndex(p, i, j)];
            // The sheet holds marks 1..18; a larger bonus reads past it and shows nothing.
            if (mark > 0) OrRect(s.imgall, 20 * i + 168 * p + 1, 20 * j + 23, 15, 5, marks, 0, 5 * (mark - 1));
        }
    }
}

void PaintCellEffects(Pictures& s, const World& w, int p) {
    const Picture& flash = GetPicture(Pic::imgfrash);
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 9; ++j) {
            const uint8_t v = w.match.CellFx[data::CellIndex(p, i, j)];
            const int type = v / 5, phase = v % 5;
            if (phase == 0) continue;
            MaskedDraw(s.imgall, 20 * i + 168 * p - 10, 20 * j + 2, 32, 32, flash, 32 * type, 32 * (phase - 1), flash,
                       32 * type, 128 + 32 * (phase - 1));
        }
    }
}

void PaintHitCount(Pictures& s, const World& w, int p) {
    const MatchState& m = w.match;
    Picture& all = s.imgall;
    const Picture& hit = GetPicture(Pic::imghit);

    const int n = m.RunLength[p];
    if (n > 9) {
        const int tens = n / 10;
        MaskedDraw(all, 8 + 240 * p, 48, 40, 32, hit, 40 * tens, 0, hit, 40 * tens, 32);
    }
    if (n > 0) {
        // The ones digit grows with the run, up to its full 40x32.
        const int d = n > 9 ? 10 : n;
        const int ones = n % 10;
        StretchMasked(all, 240 * p + 52 - 2 * d, 78 - 3 * d, 4 * d, 3 * d + 2, hit, 40 * ones, 0, 40 * ones, 32, 40,
                      32);
        if (p == 0)
            LetterDraw(s, 5 * d - 2, 74, 32, 9, 288, 0);
        else
            LetterDraw(s, 290 - 5 * d, 46, 32, 9, 288, 0);
    }

    // The popup: message number x 40 + frames left.
    const int c = m.MessageTimer[p];
    if (c % 40 > 0) LetterDraw(s, 16 + 232 * p, 80, 56, 16, 0, 104 + 16 * (c / 40));
}

void PaintFlyingBlock(Pictures& s, const FlyingBlockRecord& b) {
    const Picture& tiles = GetPicture(Pic::imgbrock);
    MaskedDraw(s.imgall, b.X, b.Y, 20, 20, tiles, 20 * b.Kind, 0, tiles, 20 * b.Kind, 20);
}

void PaintSparkle(Pictures& s, const SparkleRecord& r, int colour) {
    const Picture& star = GetPicture(Pic::imghosi);
    AndRect(s.imgall, r.X, r.Y, 8, 8, star, 0, 0);
    OrRect(s.imgall, r.X, r.Y, 8, 8, star, 8 + 8 * colour, 0);
}

void PaintHardenShot(Pictures& s, const HardenShotRecord& h) {
    const Picture& fs = GetPicture(Pic::imgfs);
    MaskedDraw(s.imgall, h.X2, h.Y2, 16, 16, fs, 0, 0, fs, 48, 0);
    MaskedDraw(s.imgall, h.X1, h.Y1, 16, 16, fs, 0, 0, fs, 32, 0);
    MaskedDraw(s.imgall, h.X, h.Y, 16, 16, fs, 0, 0, fs, 16, 0);
}

void PaintAttackShot(Pictures& s, const World& w, int p, int32_t dx, int32_t dy) {
    const AttackShotRecord& shot = w.shots.AttackShot[p];
    const Picture& ff = GetPicture(Pic::imgff);
    for (int h = 2; h >= 0; --h)
        MaskedDraw(s.imgall, shot.X - h * dx, shot.Y - h * dy, 16, 16, ff, 16 * h, 0, ff, 16 * h,
                   16 + 16 * w.match.Chara[p]);
}

void PaintRing(Pictures& s, const World& w) {
    const ShotsState& sh = w.shots;
    const int r = sh.RingRadius;
    EllipseOutline(s.imgall, sh.RingX - r, sh.RingY - r, sh.RingX + r, sh.RingY + r, kWhite);
}

void PaintTimeUp(Pictures& s, const World& w) {
    const int t = w.match.MatchTimer;
    if (t < 40) {
        const int b = t < 20 ? 0 : t - 20;
        LetterDraw(s, 120, 96 + 6 * b, 80, 32, 120, 104);
    }
}

}  // namespace quarvel
