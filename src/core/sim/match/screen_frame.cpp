#include "match/screen_frame.h"

#include <algorithm>
#include <utility>

#include "data/chara_anim.h"
#include "match/field_cells.h"
#include "matchview/digits.h"
#include "scenes.h"
#include "world.h"

namespace quarvel {

namespace {

// Where a character at field position (x, y) in 5-pixel units is drawn.
int32_t CharaScreenX(int p, int32_t x) { return 5 * x - 12 + 28 * p; }
int32_t CharaScreenY(const World& w, int p, int32_t y) { return 5 * y - 2 - w.match.FieldSlide[p]; }

// Cell `cell` of player p's character sheet at (x, y). The game has always passed the three
// through SceneWorkA..C, and the state keeps the last ones.
void Sprite(World& w, int p, int32_t x, int32_t y, int32_t cell) {
    w.shell.SceneWorkA = x;
    w.shell.SceneWorkB = y;
    w.shell.SceneWorkC = cell;
    if (w.painter) w.painter->Sprite(w, p, x, y, cell);
}

}  // namespace

void StartRing(World& w) {
    w.shots.RingX = 159;
    w.shots.RingY = 111;
    w.shots.RingRadius = 0;
}

void WarpStarsFrame(World& w) {
    if (w.painter) w.painter->WarpStarsSky(w);
    for (WarpStar& star : w.view.WarpStars) {
        if (star.Radius == 0) {
            star.Radius = RandInt(w, 160);
            star.Angle = RandInt(w, 360);
        }
        if (w.painter) w.painter->Star(w, star);
        // Spiral inwards; a star at the centre is born again next frame.
        star.Radius = star.Radius < 9 ? 0 : star.Radius - 8;
        star.Angle = star.Angle >= 345 ? 0 : star.Angle + 15;
    }
}

void DepthMarkersFrame(World& w) {
    // Satellites circle a marker while attacks wait for its player; the far half of the orbit
    // passes behind the marker.
    for (int p = 0; p < 2; ++p) {
        if (w.match.PendingAttack[p] == 0) continue;
        w.shell.CurPlayer = uint8_t(p);  // kept: the shots' sounds read the value left behind
        for (SatelliteRecord& s : w.shots.Satellites[p]) {
            if (s.X > 0) s.VX = int8_t(s.VX - 2);
            if (s.X < 0) s.VX = int8_t(s.VX + 2);
            if (s.Y > 0) s.VY = int8_t(s.VY - 1);
            if (s.Y < 0) s.VY = int8_t(s.VY + 1);
            s.X = int8_t(s.X + s.VX);
            s.Y = int8_t(s.Y + s.VY);
            if (s.Y < 0 && w.painter) w.painter->FarSatellite(w, p, s);
        }
    }
    if (w.painter) w.painter->DepthMarkers(w);
}

void CharacterFrame(World& w, int p) {
    MatchState& m = w.match;
    const int q = 1 - p;

    // At rest the character animates by itself: a 24-frame cycle that now and then fidgets,
    // and turns nervous when the opponent runs or attacks or time is short.
    if (m.DiggerAct[p] < ActFall && m.PlayerPhase[p] != PhaseChara) {
        m.DiggerTimer[p] = m.DiggerTimer[p] >= 23 ? 0 : uint8_t(m.DiggerTimer[p] + 1);
        if (m.DiggerTimer[p] == 0) m.DiggerAct[p] = RandInt(w, 5) == 0 ? ActFidget : ActRest;
        if (m.RunLength[q] > 0 || m.DiggerAct[q] == ActSpecial || m.MatchTimer < 40) m.DiggerAct[p] = ActNervous;
        m.DiggerFrame[p] = AnimCell(m.Chara[p], m.DiggerAct[p], m.DiggerTimer[p] / 2);
        if (Aftermath(m, p) > kMoveLasts) {  // reversed controls: dizzy
            const int t = m.DiggerTimer[p];
            m.DiggerFrame[p] = t < 6 ? 45 : t < 12 ? 46 : t < 18 ? 47 : 46;
        }
    }

    int32_t x = CharaScreenX(p, m.DiggerX[p]);
    int32_t y = CharaScreenY(w, p, m.DiggerY[p]);
    int32_t cell = m.DiggerFrame[p];
    // Carried off by the opponent's flyer.
    if (m.Chara[q] == CharaMimi && m.DiggerAct[q] == ActSpecial && m.DiggerTimer[q] >= 60 && m.DiggerTimer[q] <= 100) {
        x = EffectX(m, q);
        y = m.SpecialWorkA[q];
        cell = 43;
    }
    // Acha's dash: she is her own effect sprite.
    if (m.Chara[p] == CharaAcha && m.DiggerAct[p] == ActSpecial && m.DiggerTimer[p] > 0) {
        x = EffectX(m, p);
        y = m.SpecialWorkA[p];
        cell = m.SpecialWorkB[p];
    }
    Sprite(w, p, x, y, cell);
}

void SpecialSpritesFrame(World& w, int p) {
    MatchState& m = w.match;
    if (m.DiggerAct[p] != ActSpecial && Aftermath(m, p) != kMoveLasts) return;

    switch (m.Chara[p]) {
        case CharaPhew:
            if (Aftermath(m, p) == kMoveLasts) {
                // Two afterimages trail the character by one and two frames; positions are
                // packed as x + 60y in 5-pixel units.
                for (const auto& [pos, cell] : {std::pair{m.SpecialWorkA[p], m.SpecialWorkB[p]},
                                                std::pair{m.SpecialWorkC[p], m.SpecialWorkD[p]}})
                    Sprite(w, p, CharaScreenX(p, pos % 60), CharaScreenY(w, p, pos / 60), cell);
                m.SpecialWorkC[p] = m.SpecialWorkA[p];
                m.SpecialWorkD[p] = m.SpecialWorkB[p];
                m.SpecialWorkA[p] = m.DiggerX[p] + 60 * m.DiggerY[p];
                m.SpecialWorkB[p] = m.DiggerFrame[p];
            }
            break;
        case CharaRamy:
            if (Aftermath(m, p) == kMoveLasts)  // the shield waits on the depth marker
                Sprite(w, p, 131 + 24 * p, 4 * m.Depth[p] + 60, 39);
            else if (EffectX(m, p) > 0)
                Sprite(w, p, EffectX(m, p), m.SpecialWorkA[p], m.SpecialWorkB[p]);
            break;
        case CharaLezy:
            if (m.DiggerTimer[p] >= 20 && m.DiggerTimer[p] <= 24)
                for (int i = 0; i < 9; ++i) Sprite(w, p, EffectX(m, p), 28 + 20 * i, 39);
            break;
        case CharaMimi:
            if (m.SpecialWorkB[p] > 0) Sprite(w, p, EffectX(m, p), m.SpecialWorkA[p], m.SpecialWorkB[p]);
            break;
        case CharaGoo:
            if (m.SpecialWorkB[p] > 0 && m.DiggerTimer[p] > 0)
                Sprite(w, p, EffectX(m, p), m.SpecialWorkA[p], m.SpecialWorkB[p]);
            break;
        default: break;
    }
}

void CountDownCellEffects(World& w, int p) {
    // Half the frame rate; a multiple of 5 is the end of the effect.
    if (w.shell.SceneTimer % 2 != 0) return;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 9; ++j) {
            uint8_t& v = w.match.CellFx[data::CellIndex(p, i, j)];
            if (v % 5 != 0) --v;
        }
}

void FieldMarksFrame(World& w, int p) {
    if (w.painter) w.painter->FieldMarks(w, p);
    CountDownCellEffects(w, p);
}

void HitCountFrame(World& w, int p) {
    if (w.painter) w.painter->HitCount(w, p);
    CountDownPopup(w, p);
}

void CountDownPopup(World& w, int p) {
    // The popup: message number x 40 + frames left.
    uint8_t& c = w.match.MessageTimer[p];
    if (c % 40 > 0) --c;
}

void FlyingBlocksFrame(World& w) {
    for (FlyingBlockRecord& b : w.shots.FlyingBlocks) {
        if (b.Kind <= 0) continue;
        if (w.painter) w.painter->FlyingBlock(w, b);
        if (b.X + b.DX < 0 || b.X + b.DX > 320 || b.Y + b.DY < 0 || b.Y + b.DY > 224) {
            b.Kind = 0;
        } else {
            b.X += b.DX;
            b.Y += b.DY;
            if (b.DY < 16) ++b.DY;
        }
    }
}

void HardenShotsFrame(World& w) {
    MatchState& m = w.match;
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
            if (w.painter) w.painter->HardenShot(w, s);
            s.FramesLeft = f - 1;
            if (s.FramesLeft != 0) continue;

            // Landing: a block still there hardens; a cell emptied in flight takes nothing.
            if (s.Col < 0 || s.Col >= data::FieldColumns || s.Row < 1 || s.Row > 9) continue;
            const int cell = s.Col * data::FieldRows + s.Row;
            const int code = m.Field[cell];
            if (code == 0) continue;
            m.CellFx[cell] = 3;
            // The slot of the player the match screen showed last (CurPlayer as it left it).
            w.sound.SeRequest[w.shell.CurPlayer] = SeHarden;
            const int hard = code <= 6 ? code + 12 : code <= 12 ? code + 6 : code;
            SetCell(w, cell, uint8_t(hard));
        }
    }
}

void AttackShotsFrame(World& w) {
    MatchState& m = w.match;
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
        if (w.painter) w.painter->AttackShot(w, p, dx, dy);
        shot.FramesLeft = f - 1;
        if (shot.FramesLeft != 0) continue;

        // Arrival.
        SpawnSparkles(w, shot.X + 4, shot.Y + 4);
        // The slot of the player the match screen showed last (CurPlayer as it left it), not
        // the sender's: which of two sounds wins depends on it.
        w.sound.SeRequest[w.shell.CurPlayer] = SeAttackLands;
        if (m.PendingAttack[p] > 0) {
            // The sender's own waiting units are cancelled first; nothing reaches the opponent.
            m.PendingAttack[p] = uint8_t(std::clamp(m.PendingAttack[p] - shot.Amount, 0, kPendingAttackMax));
        } else if (m.Chara[q] == CharaRamy && Aftermath(m, q) == kMoveLasts) {
            Aftermath(m, q) = 0;  // the guard takes the shot and is used up
        } else {
            m.PendingAttack[q] = uint8_t(std::clamp(m.PendingAttack[q] + shot.Amount, 0, kPendingAttackMax));
        }
    }
}

void RingFrame(World& w) {
    ShotsState& s = w.shots;
    if (s.RingRadius >= 294) return;
    s.RingRadius += 16;
    if (w.painter) w.painter->Ring(w);
}

void TimeUpFrame(World& w) {
    if (w.match.MatchTimer == 20) StartRing(w);
    if (w.painter) w.painter->TimeUp(w);
}

void MatchScreenFrame(World& w) {
    ShellState& s = w.shell;
    const MatchState& m = w.match;

    // 1..4. Backgrounds, frame, fields and bottom bar; during a special move the warp stars
    // take the backgrounds' place.
    if (w.panel.CheckBox3 && (m.DiggerAct[0] == ActSpecial || m.DiggerAct[1] == ActSpecial)) WarpStarsFrame(w);
    if (w.painter) w.painter->MatchBackdrop(w);
    // Showing the fields leaves CurPlayer at the right player; a practice panel shows its
    // numbers, the best run last.
    s.CurPlayer = 1;
    for (int p = 0; p < 2; ++p)
        if (s.PlayerKind[p] == KindAbsent) ShowNumber(w, m.PracticeTotals[2]);

    // 5..7.
    DepthMarkersFrame(w);
    for (int p = 0; p < 2; ++p) {
        if (s.PlayerKind[p] >= KindAbsent) continue;
        s.CurPlayer = uint8_t(p);
        if (w.painter) w.painter->Hud(w, p);
        if (s.GameMode == Mode1P && s.PlayerKind[p] == KindHuman) ShowNumber(w, m.Score[p]);
        if (s.GameMode == ModeVs) ShowNumber(w, w.view.VsRecord[p][16]);
        SpecialSpritesFrame(w, p);
    }
    for (int p = 0; p < 2; ++p) {
        if (s.PlayerKind[p] >= KindAbsent) continue;
        s.CurPlayer = uint8_t(p);
        CharacterFrame(w, p);
        FieldMarksFrame(w, p);
        HitCountFrame(w, p);
    }

    // 8, 9. Whole-screen effects; the shots deliver what arrives (their sounds go to the slot
    // of the player left in CurPlayer above).
    if (s.Scene == ScenePostMatch) FlyingBlocksFrame(w);
    SparklesFrame(w);
    HardenShotsFrame(w);
    AttackShotsFrame(w);
    RingFrame(w);
    TimeUpFrame(w);
}

}  // namespace quarvel
