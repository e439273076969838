#include "matchview/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "assets/catalog.h"
#include "matchview/chara.h"
#include "matchview/digits.h"
#include "matchview/view_helpers.h"
#include "scenes.h"

namespace quarvel {

namespace {

// Playable cell (column i, row j) of player p.
int Cell(int p, int i, int j) { return data::CellIndex(p, i, j); }

}  // namespace

void StartRing(World& w) {
    w.shots.RingX = 159;
    w.shots.RingY = 111;
    w.shots.RingRadius = 0;
}

namespace {

// Where the surface window of player p's background starts in the stage picture.
int BackgroundScroll(const MatchState& m, int p) { return m.FieldSlide[p] / 2 + 10 * m.Depth[p] - 52; }

// Backgrounds, frame, fields and bottom bar onto `all`.
void DrawBackdrop(World& w, Picture& all) {
    MatchState& m = w.match;
    ShellState& s = w.shell;
    const Picture& stage = w.screen.imgbox[8];
    const bool background = w.panel.CheckBox3;

    // 1. Backgrounds: the surface window scrolls up and the deep window rises in as the player
    //    digs; a special move replaces both with the warp stars.
    if (m.DiggerAct[0] == ActSpecial || m.DiggerAct[1] == ActSpecial) {
        if (background) DrawWarpStars(w);
    } else if (background) {
        for (int p = 0; p < 2; ++p) {
            if (s.PlayerKind[p] >= KindAbsent) continue;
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
    // CurPlayer follows the player drawn: the shots below and the scenes after the match send
    // their sounds to the slot of the value left behind.
    for (int p = 0; p < 2; ++p) {
        s.CurPlayer = uint8_t(p);
        if (s.Scene != ScenePostMatch && s.PlayerKind[p] < KindAbsent) DrawField(w, p, all);
        if (s.PlayerKind[p] == KindAbsent) DrawPracticePanel(w, p);
        if (!background && s.Scene == ScenePostMatch && s.PlayerKind[p] < KindAbsent)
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
void DrawBackdropBand(World& w, int p, Picture& all, const Damage::Rect& r) {
    const Picture& stage = w.screen.imgbox[8];
    const int x = 16 + 168 * p, sy = BackgroundScroll(w.match, p);
    if (208 - sy > 0) CopyWithin(r, all, x, 28, 120, 208 - sy, stage, 16, sy);
    if (sy - 28 > 0) CopyWithin(r, all, x, 236 - sy, 120, sy - 28, stage, 184, 28);
    CopyWithin(r, all, x, 0, 120, 28, stage, x, 0);
    if (w.shell.Scene != ScenePostMatch) {  // DrawField, within r
        int dx = x, dy = 28 - w.match.FieldSlide[p], fw = 120, fh = 180, fx = 140 * p, fy = 0;
        if (ClipTo(r, dx, dy, fw, fh, fx, fy))
            MaskedDraw(all, dx, dy, fw, fh, w.screen.imgbox[2], fx, fy, w.screen.imgbox[3], fx, fy);
    }
    CopyWithin(r, all, x, 208, 120, 16, stage, x, 208);
}

Damage::Rect Column(int p) { return {16 + 168 * p, 0, 120, ScreenH}; }

// Whether the backdrop alone decides every pixel of the screen, so that one composed earlier
// from the same pictures and positions is the same picture. Not so without backgrounds, with
// the warp stars or a practice panel, or while a background window does not reach the top of
// its field (nothing is drawn there, and the last frame shows through).
bool BackdropIsWhole(const World& w) {
    const MatchState& m = w.match;
    const Picture& stage = w.screen.imgbox[8];
    if (!w.panel.CheckBox3 || m.DiggerAct[0] == ActSpecial || m.DiggerAct[1] == ActSpecial) return false;
    if (w.screen.imgall.w != ScreenW || w.screen.imgall.h != ScreenH || stage.w < ScreenW || stage.h < ScreenH)
        return false;
    for (int p = 0; p < 2; ++p) {
        const int sy = BackgroundScroll(m, p);
        if (w.shell.PlayerKind[p] >= KindAbsent || sy < 0 || sy > ScreenH) return false;
    }
    return true;
}

// Brings the kept backdrop up to date, composing only what changed, and lists in `redrawn`
// what it composed again (empty when nothing; the whole screen when everything).
void UpdateBackdrop(World& w, std::vector<Damage::Rect>& redrawn) {
    MatchBackdrop& b = w.screen.backdrop;
    const Picture& stage = w.screen.imgbox[8];
    Picture& mask = w.screen.imgbox[2];
    Picture& colour = w.screen.imgbox[3];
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
        DrawBackdrop(w, b.pic);
        b.frame_stage = stage.rev;
        b.band = want;
        b.valid = true;
        redrawn.push_back({0, 0, ScreenW, ScreenH});
    } else {
        for (int p = 0; p < 2; ++p) {
            const bool moved = !(b.band[size_t(p)] == want[size_t(p)]);
            if (moved || (fields_changed && !fields_known)) {
                DrawBackdropBand(w, p, b.pic, Column(p));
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
                    DrawBackdropBand(w, p, b.pic, on_screen);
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
void PutBackdrop(World& w, const std::vector<Damage::Rect>& redrawn) {
    MatchBackdrop& b = w.screen.backdrop;
    Picture& all = w.screen.imgall;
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

}  // namespace

void DrawMatchScreen(World& w) {
    ShellState& s = w.shell;
    Picture& all = w.screen.imgall;

    // 1..4. Most ticks change nothing under the sprites: the backdrop kept from before is put
    // back where the last frame drew over it, after composing again the field that changed.
    if (w.screen.backdrop.enabled && BackdropIsWhole(w)) {
        std::vector<Damage::Rect>& redrawn = w.screen.backdrop.redrawn;
        UpdateBackdrop(w, redrawn);
        s.CurPlayer = 1;  // as drawing the fields leaves it
        PutBackdrop(w, redrawn);
    } else {
        DrawBackdrop(w, all);
    }

    // 5..7.
    DrawDepthMarkers(w);
    for (int p = 0; p < 2; ++p) {
        if (s.PlayerKind[p] >= KindAbsent) continue;
        s.CurPlayer = uint8_t(p);
        DrawGauge(w, p);
        DrawScore(w, p);
        DrawSpecialSprites(w, p);
    }
    for (int p = 0; p < 2; ++p) {
        if (s.PlayerKind[p] >= KindAbsent) continue;
        s.CurPlayer = uint8_t(p);
        DrawCharacter(w, p);
        DrawGoalLine(w, p);
        if (s.Scene != ScenePostMatch) {
            DrawCursor(w, p);
            DrawCellMarks(w, p);
        }
        DrawCellEffects(w, p);
        DrawHitCount(w, p);
    }

    // 8, 9. Whole-screen effects; the shots deliver what arrives (their sounds go to the slot
    // of the player left in CurPlayer above).
    if (s.Scene == ScenePostMatch) DrawFlyingBlocks(w);
    DrawSparkles(w);
    DrawHardenShots(w);
    DrawAttackShot(w);
    DrawRing(w);
    DrawTimeUp(w);
}

void DrawField(World& w, int p, Picture& all) {
    const int y = 28 - w.match.FieldSlide[p];
    if (w.panel.CheckBox3)
        MaskedDraw(all, 16 + 168 * p, y, 120, 180, w.screen.imgbox[2], 140 * p, 0, w.screen.imgbox[3], 140 * p, 0);
    else
        CopyRect(all, 16 + 168 * p, y, 120, 180, w.screen.imgbox[3], 140 * p, 0);
}

void DrawPracticePanel(World& w, int p) {
    const int left = 168 * p;
    Picture& all = w.screen.imgall;
    const Picture& letters = w.screen.imgbox[1];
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
            w.digits.DigitValue = columns[k];
            SplitDigits(w);
            for (int i = 0; i < 2; ++i)
                CopyRect(all, 16 + left + 6 + 24 * k + 6 * i, y, 5, 7, letters, 61 + 5 * w.digits.Digits[2 - i], 193);
        }
        w.digits.DigitValue = a + b + c;
        SplitDigits(w);
        for (int i = 0; i < 3; ++i) OrRect(all, 112 + left + 8 * i, y, 8, 8, num0, 8 * w.digits.Digits[3 - i], 8);
    }

    // Totals: this run, the previous run, the best run.
    for (int i = 0; i < 3; ++i) {
        CopyRect(all, 36 + left, 174 + 10 * i, 61, 8, letters, 0, 176 + 8 * i);
        w.digits.DigitValue = m.PracticeTotals[i];
        SplitDigits(w);
        for (int j = 0; j < 4; ++j)
            OrRect(all, 104 + left + 8 * j, 174 + 10 * i, 8, 8, num0, 8 * w.digits.Digits[4 - j], 8);
    }
}

void DrawGauge(World& w, int p) {
    const int g = w.match.Gauge[p];
    Picture& all = w.screen.imgall;
    CopyRect(all, 6 + 240 * p, 12, 68, 12, w.screen.imgbox[1], 208, 128);
    // The left gauge fills from the left, the right one from the right.
    if (g > 0) CopyRect(all, 8 + 304 * p - g * p, 14, g, 8, w.screen.imgbox[1], 208 + (64 - g) * p, 140);
    if (g == 64) LetterDraw(w, 16 + 240 * p, 10, 48, 16, 80, 64 + 16 * (w.shell.SceneTimer % 2));
}

void DrawScore(World& w, int p) {
    const Picture& num0 = GetPicture(Pic::imgnum0);
    Picture& all = w.screen.imgall;
    if (w.shell.GameMode == Mode1P) {
        if (w.shell.PlayerKind[p] != KindHuman) return;
        w.digits.DigitValue = w.match.Score[p];
        SplitDigits(w);
        for (int i = 0; i < 6; ++i) {
            const int d = w.digits.Digits[6 - i];
            MaskedDraw(all, 32 + 232 * p + 8 * i, 0, 8, 8, num0, 8 * d, 0, num0, 8 * d, 8);
        }
    } else if (w.shell.GameMode == ModeVs) {
        w.digits.DigitValue = w.view.VsRecord[p][16];
        SplitDigits(w);
        for (int i = 0; i < 2; ++i) {
            const int d = w.digits.Digits[2 - i];
            MaskedDraw(all, 40 + 256 * p + 8 * i, 0, 8, 8, num0, 8 * d, 0, num0, 8 * d, 8);
        }
    }
}

void DrawCursor(World& w, int p) {
    const MatchState& m = w.match;
    const Picture& hold = GetPicture(Pic::imghold);
    Picture& all = w.screen.imgall;
    const int blink = (w.shell.SceneTimer % 8) / 4;
    const int colour_y = 24 + 24 * blink + 48 * p;

    // Where the cursor was: the swap exchanges the two cells.
    MaskedDraw(all, 14 + 168 * p + 20 * m.CursorX[p][1], 26 + 20 * m.CursorY[p][1], 24, 24, hold, 72, 0, hold, 72,
               colour_y);
    // The cursor: dim while the player cannot swap, another look during a special state.
    const int c = m.PlayerPhase[p] != PhaseControl ? 24 : (m.SpecialState[p] >= 2 ? 48 : 0);
    MaskedDraw(all, 14 + 168 * p + 20 * m.CursorX[p][0], 26 + 20 * m.CursorY[p][0], 24, 24, hold, c, 0, hold, c,
               colour_y);
}

void DrawCellEffects(World& w, int p) {
    const Picture& flash = GetPicture(Pic::imgfrash);
    const bool count_down = w.shell.SceneTimer % 2 == 0;
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 9; ++j) {
            uint8_t& v = w.match.CellFx[Cell(p, i, j)];
            const int type = v / 5, phase = v % 5;
            if (phase == 0) continue;
            MaskedDraw(w.screen.imgall, 20 * i + 168 * p - 10, 20 * j + 2, 32, 32, flash, 32 * type, 32 * (phase - 1),
                       flash, 32 * type, 128 + 32 * (phase - 1));
            // Half the frame rate; a multiple of 5 is the end of the effect.
            if (count_down) --v;
        }
    }
}

void DrawCellMarks(World& w, int p) {
    const Picture& marks = GetPicture(Pic::imgsmp);
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 9; ++j) {
            const int mark = w.match.FieldAux[Cell(p, i, j)];
            // The sheet holds marks 1..18; a larger bonus reads past it and shows nothing.
            if (mark > 0) OrRect(w.screen.imgall, 20 * i + 168 * p + 1, 20 * j + 23, 15, 5, marks, 0, 5 * (mark - 1));
        }
    }
}

void DrawGoalLine(World& w, int p) {
    const int depth = w.match.Depth[p];
    if (depth < 23 || !w.panel.CheckBox9) return;
    LetterDraw(w, 16 + 168 * p, 664 - 20 * depth - w.match.FieldSlide[p], 120, 8, 0, 216);
}

void DrawHitCount(World& w, int p) {
    MatchState& m = w.match;
    Picture& all = w.screen.imgall;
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
            LetterDraw(w, 5 * d - 2, 74, 32, 9, 288, 0);
        else
            LetterDraw(w, 290 - 5 * d, 46, 32, 9, 288, 0);
    }

    // The popup: message number x 40 + frames left.
    const int c = m.MessageTimer[p];
    if (c % 40 > 0) {
        LetterDraw(w, 16 + 232 * p, 80, 56, 16, 0, 104 + 16 * (c / 40));
        --m.MessageTimer[p];
    }
}

void DrawFlyingBlocks(World& w) {
    const Picture& tiles = GetPicture(Pic::imgbrock);
    for (FlyingBlockRecord& b : w.shots.FlyingBlocks) {
        if (b.Kind <= 0) continue;
        MaskedDraw(w.screen.imgall, b.X, b.Y, 20, 20, tiles, 20 * b.Kind, 0, tiles, 20 * b.Kind, 20);
        if (b.X + b.DX < 0 || b.X + b.DX > 320 || b.Y + b.DY < 0 || b.Y + b.DY > 224) {
            b.Kind = 0;
        } else {
            b.X += b.DX;
            b.Y += b.DY;
            if (b.DY < 16) ++b.DY;
        }
    }
}

void DrawTimeUp(World& w) {
    const int t = w.match.MatchTimer;
    if (t == 20) StartRing(w);
    if (t < 40) {
        const int b = t < 20 ? 0 : t - 20;
        LetterDraw(w, 120, 96 + 6 * b, 80, 32, 120, 104);
    }
}

void DrawRing(World& w) {
    ShotsState& s = w.shots;
    if (s.RingRadius >= 294) return;
    s.RingRadius += 16;
    const int r = s.RingRadius;
    EllipseOutline(w.screen.imgall, s.RingX - r, s.RingY - r, s.RingX + r, s.RingY + r, kWhite);
}

void DrawWarpStars(World& w) {
    Picture& all = w.screen.imgall;
    const MatchState& m = w.match;
    const Picture& stars = GetPicture(Pic::imgff);
    FillBlack(all, 0, 0, all.w, all.h);
    const int chara = m.DiggerAct[0] == ActSpecial ? m.Chara[0] : m.Chara[1];
    for (WarpStar& star : w.view.WarpStars) {
        if (star.Radius == 0) {
            star.Radius = RandInt(w, 160);
            star.Angle = RandInt(w, 360);
        }
        const double rad = star.Angle * std::numbers::pi / 180.0;
        const int x = 160 + int(std::cos(rad) * star.Radius);
        const int y = 112 - int(std::sin(rad) * star.Radius);
        const int size = star.Radius / 5, half = star.Radius / 10;
        StretchMasked(all, x - half, y - half, size, size, stars, 0, 0, 0, 16 + 16 * chara, 16, 16);
        // Spiral inwards; a star at the centre is born again next frame.
        star.Radius = star.Radius < 9 ? 0 : star.Radius - 8;
        star.Angle = star.Angle >= 345 ? 0 : star.Angle + 15;
    }
}

}  // namespace quarvel
