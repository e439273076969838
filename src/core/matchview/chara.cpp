#include "matchview/chara.h"

#include <algorithm>
#include <utility>

#include "assets/catalog.h"
#include "match/field_cells.h"
#include "matchview/digits.h"
#include "matchview/view_helpers.h"

namespace quarvel {

namespace {

// Character numbers the drawing treats specially.
enum : uint8_t { CharaPhew = 0, CharaRamy = 1, CharaLezy = 2, CharaAcha = 3, CharaMimi = 4, CharaGoo = 5 };

// DrawSprite at (x, y) with sheet cell `cell`, through the shared work values.
void SpriteAt(World& w, int p, int32_t x, int32_t y, int32_t cell) {
    w.shell.SceneWorkA = x;
    w.shell.SceneWorkB = y;
    w.shell.SceneWorkC = cell;
    DrawSprite(w, p);
}

// Where a character at field position (x, y) in 5-pixel units is drawn.
int32_t CharaScreenX(int p, int32_t x) { return 5 * x - 12 + 28 * p; }
int32_t CharaScreenY(const World& w, int p, int32_t y) { return 5 * y - 2 - w.match.FieldSlide[p]; }

void DrawSatellite(World& w, int p, const SatelliteRecord& s, int colour_x) {
    const Picture& fs = GetPicture(Pic::imgfs);
    MaskedDraw(w.screen.imgall, s.X + 140 + 24 * p, 4 * w.match.Depth[p] + s.Y + 68, 16, 16, fs, 0, 0, fs, colour_x, 0);
}

}  // namespace

void DrawSprite(World& w, int p) {
    const Picture& mask = w.screen.imgbox[p == 0 ? 4 : 6];
    const Picture& colour = w.screen.imgbox[p == 0 ? 5 : 7];
    const int cell = w.shell.SceneWorkC;
    // Cells outside the 8x6 sheet read nothing (the copy clips).
    const int sx = cell >= 0 ? 36 * (cell % 8) : -36, sy = cell >= 0 ? 36 * (cell / 8) : -36;
    MaskedDraw(w.screen.imgall, w.shell.SceneWorkA, w.shell.SceneWorkB, 36, 36, mask, sx, sy, colour, sx, sy);
}

void DrawCharacter(World& w, int p) {
    MatchState& m = w.match;
    const int q = 1 - p;

    // At rest the character animates by itself: a 24-frame cycle that now and then fidgets,
    // and turns nervous when the opponent runs or attacks or time is short.
    if (m.DiggerAct[p] < ActFall && m.PlayerPhase[p] != PhaseChara) {
        m.DiggerTimer[p] = m.DiggerTimer[p] >= 23 ? 0 : uint8_t(m.DiggerTimer[p] + 1);
        if (m.DiggerTimer[p] == 0) m.DiggerAct[p] = RandInt(w, 5) == 0 ? ActFidget : ActRest;
        if (m.RunLength[q] > 0 || m.DiggerAct[q] == ActSpecial || m.MatchTimer < 40) m.DiggerAct[p] = ActNervous;
        m.DiggerFrame[p] = AnimCell(m.Chara[p], m.DiggerAct[p], m.DiggerTimer[p] / 2);
        if (m.SpecialState[p] > 1) {
            const int t = m.DiggerTimer[p];
            m.DiggerFrame[p] = t < 6 ? 45 : t < 12 ? 46 : t < 18 ? 47 : 46;
        }
    }

    int32_t x = CharaScreenX(p, m.DiggerX[p]);
    int32_t y = CharaScreenY(w, p, m.DiggerY[p]);
    int32_t cell = m.DiggerFrame[p];
    // Carried off by the opponent's flyer.
    if (m.Chara[q] == CharaMimi && m.DiggerAct[q] == ActSpecial && m.DiggerTimer[q] >= 60 && m.DiggerTimer[q] <= 100) {
        x = m.SpecialState[q];
        y = m.SpecialWorkA[q];
        cell = 43;
    }
    // Acha's dash: she is her own effect sprite.
    if (m.Chara[p] == CharaAcha && m.DiggerAct[p] == ActSpecial && m.DiggerTimer[p] > 0) {
        x = m.SpecialState[p];
        y = m.SpecialWorkA[p];
        cell = m.SpecialWorkB[p];
    }
    SpriteAt(w, p, x, y, cell);
}

void DrawSpecialSprites(World& w, int p) {
    MatchState& m = w.match;
    if (m.DiggerAct[p] != ActSpecial && m.SpecialState[p] != 1) return;

    switch (m.Chara[p]) {
        case CharaPhew:
            if (m.SpecialState[p] == 1) {
                // Two afterimages trail the character by one and two frames; positions are
                // packed as x + 60y in 5-pixel units.
                for (const auto& [pos, cell] : {std::pair{m.SpecialWorkA[p], m.SpecialWorkB[p]},
                                                std::pair{m.SpecialWorkC[p], m.SpecialWorkD[p]}})
                    SpriteAt(w, p, CharaScreenX(p, pos % 60), CharaScreenY(w, p, pos / 60), cell);
                m.SpecialWorkC[p] = m.SpecialWorkA[p];
                m.SpecialWorkD[p] = m.SpecialWorkB[p];
                m.SpecialWorkA[p] = m.DiggerX[p] + 60 * m.DiggerY[p];
                m.SpecialWorkB[p] = m.DiggerFrame[p];
            }
            break;
        case CharaRamy:
            if (m.SpecialState[p] == 1)  // the shield waits on the depth marker
                SpriteAt(w, p, 131 + 24 * p, 4 * m.Depth[p] + 60, 39);
            else if (m.SpecialState[p] > 0)
                SpriteAt(w, p, m.SpecialState[p], m.SpecialWorkA[p], m.SpecialWorkB[p]);
            break;
        case CharaLezy:
            if (m.DiggerTimer[p] >= 20 && m.DiggerTimer[p] <= 24)
                for (int i = 0; i < 9; ++i) SpriteAt(w, p, m.SpecialState[p], 28 + 20 * i, 39);
            break;
        case CharaMimi:
            if (m.SpecialWorkB[p] > 0) SpriteAt(w, p, m.SpecialState[p], m.SpecialWorkA[p], m.SpecialWorkB[p]);
            break;
        case CharaGoo:
            if (m.SpecialWorkB[p] > 0 && m.DiggerTimer[p] > 0)
                SpriteAt(w, p, m.SpecialState[p], m.SpecialWorkA[p], m.SpecialWorkB[p]);
            break;
        default: break;
    }
}

void DrawDepthMarkers(World& w) {
    MatchState& m = w.match;
    Picture& all = w.screen.imgall;

    // 1. Satellites circle a marker while attacks wait for its player; the far half of the
    //    orbit passes behind the marker.
    for (int p = 0; p < 2; ++p) {
        if (m.PendingAttack[p] == 0) continue;
        w.shell.CurPlayer = uint8_t(p);  // kept: the shots' sounds read the value left behind
        for (SatelliteRecord& s : w.shots.Satellites[p]) {
            if (s.X > 0) s.VX = int8_t(s.VX - 2);
            if (s.X < 0) s.VX = int8_t(s.VX + 2);
            if (s.Y > 0) s.VY = int8_t(s.VY - 1);
            if (s.Y < 0) s.VY = int8_t(s.VY + 1);
            s.X = int8_t(s.X + s.VX);
            s.Y = int8_t(s.Y + s.VY);
            if (s.Y < 0) DrawSatellite(w, p, s, 48);
        }
    }

    // 2. The markers, with what waits for each player.
    const Picture& waku = GetPicture(Pic::imgfacewaku);
    for (int p = 0; p < 2; ++p) {
        const int top = 4 * m.Depth[p] + 60;
        const int pending = m.PendingAttack[p];
        CopyRect(all, 138 + 23 * p, top, 21, 36, waku, w.shell.PlayerKind[p] == KindCpu ? 21 : 0, 36 * p);
        CopyRect(all, 140 + 23 * p, top + 3, 17, 24, w.screen.imgbox[1], 56 + 17 * p, pending > 0 ? 128 : 104);
        if (pending > 0) LetterDraw(w, 138 + 22 * p, top + 36, 22, 22, 288, 128 + 22 * p);
        const int rows = pending / 6;
        if (rows > 0) {
            const int glyph = std::min(rows, 9);
            const int frame = w.shell.SceneTimer % 3;
            LetterDraw(w, 140 + 32 * p, top + 37, 9, 9, 310, 119 + 9 * glyph);
            LetterDraw(w, 149 + 14 * p, top + 37, 9, 9, 288 + 9 * frame, 212);
        }
        const int rest = pending % 6;
        if (rest > 0) LetterDraw(w, 140 + 21 * p, top + 48, 20, 8, 288, 164 + 8 * rest);
    }

    // 3. The near half of the orbits.
    for (int p = 0; p < 2; ++p) {
        if (m.PendingAttack[p] == 0) continue;
        for (const SatelliteRecord& s : w.shots.Satellites[p])
            if (s.Y >= 0) DrawSatellite(w, p, s, s.Y > 0 ? 16 : 32);
    }
}

void DrawAttackShot(World& w) {
    MatchState& m = w.match;
    const Picture& ff = GetPicture(Pic::imgff);
    for (int p = 0; p < 2; ++p) {
        AttackShotRecord& shot = w.shots.AttackShot[p];
        const int32_t f = shot.FramesLeft;
        if (f <= 0) continue;
        const int q = 1 - p;
        // Always towards the height of the opponent's marker; the last step lands exactly.
        const int32_t dx = (shot.TargetX - shot.X) / f;
        const int32_t dy = (4 * m.Depth[q] + 67 - shot.Y) / f;
        shot.X += dx;
        shot.Y += dy;
        for (int h = 2; h >= 0; --h)
            MaskedDraw(w.screen.imgall, shot.X - h * dx, shot.Y - h * dy, 16, 16, ff, 16 * h, 0, ff, 16 * h,
                       16 + 16 * m.Chara[p]);
        shot.FramesLeft = f - 1;
        if (shot.FramesLeft != 0) continue;

        // Arrival.
        w.shell.SceneWorkA = shot.X + 4;
        w.shell.SceneWorkB = shot.Y + 4;
        SpawnSparkles(w);
        // The slot of the player the match screen drew last (CurPlayer as it left it), not
        // the sender's: which of two sounds wins depends on it.
        w.sound.SeRequest[w.shell.CurPlayer] = 8;
        if (m.PendingAttack[p] > 0) {
            // The sender's own waiting units are cancelled first; nothing reaches the opponent.
            m.PendingAttack[p] = uint8_t(std::clamp(m.PendingAttack[p] - shot.Amount, 0, kPendingAttackMax));
        } else if (m.Chara[q] == CharaRamy && m.SpecialState[q] == 1) {
            m.SpecialState[q] = 0;  // the guard takes the shot and is used up
        } else {
            m.PendingAttack[q] = uint8_t(std::clamp(m.PendingAttack[q] + shot.Amount, 0, kPendingAttackMax));
        }
    }
}

void DrawHardenShots(World& w) {
    MatchState& m = w.match;
    const Picture& fs = GetPicture(Pic::imgfs);
    for (int p = 0; p < 2; ++p) {
        for (HardenShotRecord& s : w.shots.HardenShots[p]) {
            const int32_t f = s.FramesLeft;
            if (f <= 0) continue;
            s.X2 = s.X1;
            s.Y2 = s.Y1;
            s.X1 = s.X;
            s.Y1 = s.Y;
            // Thrown from the centre column in an arc onto the target cell.
            s.X += (20 * s.Col - 4 + 24 * p - s.X) / f;
            s.VY += 4;
            s.Y += s.VY;
            MaskedDraw(w.screen.imgall, s.X2, s.Y2, 16, 16, fs, 0, 0, fs, 48, 0);
            MaskedDraw(w.screen.imgall, s.X1, s.Y1, 16, 16, fs, 0, 0, fs, 32, 0);
            MaskedDraw(w.screen.imgall, s.X, s.Y, 16, 16, fs, 0, 0, fs, 16, 0);
            s.FramesLeft = f - 1;
            if (s.FramesLeft != 0) continue;

            // Landing: a block still there hardens; a cell emptied in flight takes nothing.
            if (s.Col < 0 || s.Col >= data::FieldColumns || s.Row < 1 || s.Row > 9) continue;
            const int cell = s.Col * data::FieldRows + s.Row;
            const int code = m.Field[cell];
            if (code == 0) continue;
            m.CellFx[cell] = 3;
            w.sound.SeRequest[w.shell.CurPlayer] = 5;  // as left by the match screen, see above
            const int hard = code <= 6 ? code + 12 : code <= 12 ? code + 6 : code;
            SetCell(w, cell, uint8_t(hard));
        }
    }
}

}  // namespace quarvel
