// The special moves: one scripted routine per character, run once per frame from CharaAction
// while DiggerAct is ActSpecial. Each move counts its own frames in DiggerTimer, keeps its
// effect sprite in SpecialState (EffectX) and SpecialWorkA..C (y, sheet cell, vertical speed), and
// changes a field or the opponent's character on fixed frames. The order of the random draws
// is part of the game: every draw below happens exactly where the move's script asks for it.
#include "match/special.h"

#include <initializer_list>

#include "match/field_cells.h"
#include "match/match.h"
#include "matchview/digits.h"
#include "world.h"

namespace quarvel {

namespace {

// One stretch of an animation script: frames first..last show sheet cell `cell`.
struct Span {
    int first, last, cell;
};

// Sets DiggerFrame from a script; frames the script does not list keep the picture.
void Script(MatchState& m, int p, int t, std::initializer_list<Span> script) {
    for (const Span& s : script)
        if (t >= s.first && t <= s.last) {
            m.DiggerFrame[p] = uint8_t(s.cell);
            return;
        }
}

// Where character i is drawn on the back buffer (before the field's slide).
int32_t Xc(const MatchState& m, int i) { return int32_t(m.DiggerX[i]) * 5 - 12 + 28 * i; }
int32_t Yc(const MatchState& m, int i) { return int32_t(m.DiggerY[i]) * 5 - 2; }

// The move is over and the character stands at rest.
void EndAtRest(MatchState& m, int p) {
    m.DiggerAct[p] = ActRest;
    m.DiggerTimer[p] = 0;
}

// Empties a playable cell. Anything else (a wall, a stray index) is left alone, so no move can
// ever knock a hole into the border.
bool ClearCell(World& w, int cell) {
    if (!IsPlayableCell(cell)) return false;
    SetCell(w, cell, 0);
    return true;
}

// Empties a playable cell and flashes it.
void BlowAway(World& w, int cell, uint8_t fx) {
    if (ClearCell(w, cell)) w.match.CellFx[size_t(cell)] = fx;
}

}  // namespace

void CharaSpecial(World& w, int p) {
    switch (w.match.Chara[p]) {
        case CharaPhew: SpecialPhew(w, p); break;
        case CharaRamy: SpecialRamy(w, p); break;
        case CharaLezy: SpecialLezy(w, p); break;
        case CharaAcha: SpecialAcha(w, p); break;
        case CharaMimi: SpecialMimi(w, p); break;
        case CharaGoo: SpecialGoo(w, p); break;
        case CharaBoma: SpecialBoma(w, p); break;
        case CharaGen: SpecialGen(w, p); break;
        default: EndAtRest(w.match, p); break;  // no such character: nothing to play
    }
}

void SpecialPhew(World& w, int p) {
    MatchState& m = w.match;
    const int t = ++m.DiggerTimer[p];
    Script(m, p, t,
            {{1, 5, 16}, {6, 7, 17}, {8, 9, 18}, {10, 11, 19}, {12, 13, 20}, {14, 17, 16}, {18, 19, 24},
             {47, 50, 16}, {51, 52, 17}, {53, 54, 23}, {55, 56, 39}, {57, 58, 20}, {59, 60, 32}, {61, 61, 35}});
    if (t >= 20 && t <= 46) m.DiggerFrame[p] = uint8_t(25 + (t - 20) / 3 % 3);  // a spin, three times over

    if (t == 61) {
        w.sound.SeRequest[p] = SeSpecialPhew;
        for (int c = 1; c <= 6; ++c)
            for (int r = 1; r <= 9; ++r) {
                const int cell = data::CellIndex(p, c, r);
                int code = m.Field[size_t(cell)];
                if (code < 1 || code > 18) continue;
                if (code > 12) code -= 12;
                if (code > 6) code -= 6;
                SetCell(w, cell, uint8_t(code));
                m.CellFx[size_t(cell)] = 24;
            }
    } else if (t >= 62) {
        EndAtRest(m, p);
        Aftermath(m, p) = kMoveLasts;
        // The afterimages start where phew stands, both showing the last picture.
        m.SpecialWorkA[p] = m.SpecialWorkC[p] = m.DiggerX[p] + 60 * m.DiggerY[p];
        m.SpecialWorkB[p] = m.SpecialWorkD[p] = 35;
    }
}

void SpecialRamy(World& w, int p) {
    MatchState& m = w.match;
    const int t = m.DiggerTimer[p];  // ramy acts on the frame count before this frame
    Script(m, p, t,
            {{0, 3, 32}, {4, 7, 33}, {8, 11, 34}, {12, 15, 35}, {16, 19, 36}, {20, 23, 37}, {24, 25, 3},
             {26, 27, 19}, {28, 33, 16}, {34, 35, 17}, {36, 37, 18}, {38, 39, 17}, {40, 41, 18}, {42, 43, 17},
             {44, 45, 18}, {46, 50, 19}});
    if (t == 0) w.sound.SeRequest[p] = SeSpecialRamy;

    if (t == 20) {
        // The orb is thrown upwards and falls onto the player's depth marker.
        EffectX(m, p) = Xc(m, p);
        m.SpecialWorkA[p] = Yc(m, p);
        m.SpecialWorkB[p] = 38;
        m.SpecialWorkC[p] = (4 * m.Depth[p] + 64 - 5 * m.DiggerY[p] + 450) / 30;
    } else if (t >= 21 && t <= 49) {
        m.SpecialWorkC[p] -= 1;
        m.SpecialWorkA[p] += m.SpecialWorkC[p];
        EffectX(m, p) += (24 * p + 136 - EffectX(m, p)) / (50 - t);
    } else if (t >= 50) {
        EndAtRest(m, p);
        Aftermath(m, p) = kMoveLasts;
        w.sound.SeRequest[p] = SeHarden;
        SpawnSparkles(w, 24 * p + 142, 4 * m.Depth[p] + 78);
    }
    m.DiggerTimer[p] = uint8_t(m.DiggerTimer[p] + 1);  // also after the end: ramy rests with 1
}

void SpecialLezy(World& w, int p) {
    MatchState& m = w.match;
    const int q = 1 - p;
    const int t = ++m.DiggerTimer[p];
    Script(m, p, t, {{1, 4, 32}, {15, 18, 35}, {19, 19, 36}, {20, 24, 38}, {35, 39, 32}});
    if ((t >= 5 && t <= 14) || (t >= 25 && t <= 34)) m.DiggerFrame[p] = t % 2 == 1 ? 33 : 34;

    if (t == 19) {
        // A mishap strikes lezy's own column instead of the same column over the wall.
        m.SpecialWorkA[p] = RandInt(w, 16) == 0 ? 1 : 0;
        EffectX(m, p) = Xc(m, p) + (m.SpecialWorkA[p] == 1 ? 0 : p == 0 ? 168 : -168);
    } else if (t == 20) {
        w.sound.SeRequest[p] = SeSpecialLezy;
        int k = m.DiggerX[p] / 4 + (p == 0 ? 7 : -7);
        if (m.SpecialWorkA[p] == 1) {
            k = m.DiggerX[p] / 4;
            m.DiggerAct[p] = ActStunned;
            m.DiggerTimer[p] = 0;
            Aftermath(m, p) = 0;
            m.SpecialWorkA[p] = 0;
        }
        if (m.DiggerX[q] / 4 == k) {
            m.DiggerAct[q] = ActStunned;
            m.DiggerTimer[q] = 0;
        }
        for (int r = 1; r <= 9; ++r) BlowAway(w, k * data::FieldRows + r, 24);
    } else if (t >= 40) {
        EndAtRest(m, p);
        m.DiggerFrame[p] = 0;
        Aftermath(m, p) = 0;
        m.SpecialWorkA[p] = 0;
    }
}

void SpecialAcha(World& w, int p) {
    MatchState& m = w.match;
    const int q = 1 - p;
    const int t = m.DiggerTimer[p];
    const int dir = p == 0 ? 1 : -1;  // outwards, towards the opponent's field

    if (t == 0) {
        w.sound.SeRequest[p] = SeSpecialAcha;
        m.DiggerFrame[p] = 34;
        m.DiggerTimer[p] = 1;
        if (RandInt(w, 16) == 0) {
            // She jumps to the opponent's height, so the dash cannot miss. Only whole rows:
            // an opponent caught between two cells gives the row it is in, because a
            // character off the cell centres could never finish a pause or reach the goal.
            int y = m.DiggerY[q] - m.DiggerY[q] % 4;
            if (y < 4) y = 4;
            if (y > 36) y = 36;
            m.DiggerY[p] = uint8_t(y);
            ClearCell(w, (m.DiggerX[p] / 4) * data::FieldRows + m.DiggerY[p] / 4);
        }
        EffectX(m, p) = Xc(m, p);
        m.SpecialWorkA[p] = Yc(m, p);
        m.SpecialWorkB[p] = 34;
    } else if (t >= 1 && t <= 9) {
        m.DiggerTimer[p] = uint8_t(t + 1);
    } else if (t == 10) {
        m.SpecialWorkB[p] = m.SpecialWorkB[p] == 35 ? 36 : 35;
        EffectX(m, p) += 10 * dir;
        if (p == 0 ? EffectX(m, p) >= 268 : EffectX(m, p) <= 16) m.DiggerTimer[p] = 11;
        const int32_t xq = Xc(m, q);
        if (EffectX(m, p) - 10 <= xq && xq <= EffectX(m, p) + 10 && m.DiggerY[p] == m.DiggerY[q]) {
            m.DiggerAct[q] = ActPause;
            m.DiggerTimer[q] = 0;
            PauseFrames(m, q) = 160;
        }
    } else if (t == 11 || t == 12) {
        m.SpecialWorkB[p] = 37;
        m.DiggerTimer[p] = uint8_t(t + 1);
    } else if (t == 13) {
        m.SpecialWorkB[p] = m.SpecialWorkB[p] == 38 ? 39 : 38;
        EffectX(m, p) -= 10 * dir;
        // The way back runs on the same ten-pixel steps, so it meets her start exactly.
        if (p == 0 ? EffectX(m, p) <= Xc(m, p) : EffectX(m, p) >= Xc(m, p)) m.DiggerTimer[p] = 14;
    } else if (t >= 14 && t <= 19) {
        m.SpecialWorkB[p] = 18;
        m.DiggerTimer[p] = uint8_t(t + 1);
    } else if (t >= 20 && t <= 23) {
        m.SpecialWorkB[p] = 19;
        m.DiggerTimer[p] = uint8_t(t + 1);
    } else {
        EndAtRest(m, p);
        m.DiggerFrame[p] = 0;
        Aftermath(m, p) = 0;
        m.SpecialWorkB[p] = 27;
        w.sound.SeRequest[p] = SeBlast;
        const int r = m.DiggerY[p] / 4;
        if (r >= 1 && r <= 9)
            for (int c = 1; c <= 6; ++c) BlowAway(w, data::CellIndex(q, c, r), 29);
    }
}

void SpecialMimi(World& w, int p) {
    MatchState& m = w.match;
    const int q = 1 - p;
    const int t = m.DiggerTimer[p];
    if (t >= 1 && t <= 40) {
        static constexpr uint8_t kFlap[8] = {22, 22, 21, 21, 22, 22, 23, 23};
        m.DiggerFrame[p] = kFlap[(t - 1) % 8];
    } else if (t >= 41 && t <= 79) {
        m.DiggerFrame[p] = 19;
    } else if (t >= 80 && t <= 100) {
        m.DiggerFrame[p] = 20;
    }

    // The flyer's vertical speeds: a twentieth of the height to cover, less ten, so that it
    // climbs first and drops onto its target (divisions truncate toward zero).
    if (t == 0) {
        EffectX(m, p) = 284 * p;
        m.SpecialWorkA[p] = 0;
        m.SpecialWorkB[p] = 31;
        m.SpecialWorkC[p] = (5 * m.DiggerY[p] - 12 + 28 * p - 200) / 20;
        w.sound.SeRequest[p] = SeSpecialMimi;
        m.DiggerTimer[p] = 1;
    } else if (t >= 1 && t <= 19) {
        m.SpecialWorkC[p] += 1;
        m.SpecialWorkA[p] += m.SpecialWorkC[p];
        EffectX(m, p) += (Xc(m, p) - EffectX(m, p)) / (20 - t);
        m.DiggerTimer[p] = uint8_t(t + 1);
    } else if (t >= 20 && t <= 39) {
        EffectX(m, p) = Xc(m, p);
        m.SpecialWorkA[p] = Yc(m, p);
        m.SpecialWorkB[p] = 39;
        m.DiggerTimer[p] = uint8_t(t + 1);
    } else if (t == 40) {
        m.SpecialWorkC[p] = (5 * m.DiggerY[q] - 5 * m.DiggerY[p] - 200) / 20;
        m.SpecialWorkB[p] = 31;
        m.DiggerTimer[p] = 41;
    } else if (t >= 41 && t <= 59) {
        m.SpecialWorkC[p] += 1;
        m.SpecialWorkA[p] += m.SpecialWorkC[p];
        EffectX(m, p) += (Xc(m, q) - EffectX(m, p)) / (60 - t);
        m.DiggerTimer[p] = uint8_t(t + 1);
    } else if (t >= 60 && t <= 79) {
        EffectX(m, p) = Xc(m, q);
        m.SpecialWorkA[p] = Yc(m, q);
        m.SpecialWorkB[p] = 39;
        m.DiggerTimer[p] = uint8_t(t + 1);
    } else if (t == 80) {
        m.SpecialWorkD[p] = 7 * q + 1 + RandInt(w, 6);
        m.SpecialWorkE[p] = 1 + RandInt(w, 9);
        m.SpecialWorkC[p] = (20 * m.SpecialWorkE[p] + 14 - m.SpecialWorkA[p] - 200) / 20;
        m.SpecialWorkB[p] = 31;
        m.DiggerTimer[p] = 81;
    } else if (t >= 81 && t <= 99) {
        m.SpecialWorkC[p] += 1;
        m.SpecialWorkA[p] += m.SpecialWorkC[p];
        EffectX(m, p) += (20 * m.SpecialWorkD[p] - 4 + 28 * q - EffectX(m, p)) / (100 - t);
        m.DiggerTimer[p] = uint8_t(t + 1);
    } else if (t == 100) {
        // The drop cell is emptied first, so the opponent never lands inside a block.
        BlowAway(w, m.SpecialWorkD[p] * data::FieldRows + m.SpecialWorkE[p], 24);
        m.DiggerX[q] = uint8_t(4 * m.SpecialWorkD[p]);
        m.DiggerY[q] = uint8_t(4 * m.SpecialWorkE[p]);
        m.DiggerAct[q] = ActPause;
        m.DiggerTimer[q] = 0;
        PauseFrames(m, q) = 60;
        m.DiggerTimer[p] = 101;
    } else {
        EndAtRest(m, p);
        Aftermath(m, p) = 0;
    }
}

void SpecialGoo(World& w, int p) {
    MatchState& m = w.match;
    const int q = 1 - p;
    const int t = ++m.DiggerTimer[p];
    Script(m, p, t, {{1, 4, 25}, {5, 9, 12}, {10, 14, 13}, {30, 34, 13}, {35, 39, 12}, {40, 44, 25}});
    if (t >= 15 && t <= 29) m.DiggerFrame[p] = (t - 15) / 2 % 2 == 0 ? 26 : 27;  // winding up
    if (t >= 1 && t <= 4) m.SpecialWorkB[p] = 0;  // no lob in the air yet

    if (t == 14) {
        EffectX(m, p) = Xc(m, p);
        m.SpecialWorkA[p] = Yc(m, p);
        m.SpecialWorkB[p] = 31;
        m.SpecialWorkC[p] = (5 * m.DiggerY[q] - 5 * m.DiggerY[p] - 450) / 30;
    } else if (t >= 15 && t <= 43) {
        m.SpecialWorkC[p] += 1;
        m.SpecialWorkA[p] += m.SpecialWorkC[p];
        EffectX(m, p) += (Xc(m, q) - EffectX(m, p)) / (44 - t);
    } else if (t >= 44) {
        m.DiggerAct[p] = RandInt(w, 16) == 0 ? ActKnocked : ActRest;  // a mishap fells goo too
        m.DiggerTimer[p] = 0;
        Aftermath(m, p) = 0;
        m.DiggerAct[q] = ActKnocked;
        m.DiggerTimer[q] = 0;
        w.sound.SeRequest[p] = SeSpecialGoo;
        const int cell = (m.DiggerX[q] / 4) * data::FieldRows + m.DiggerY[q] / 4;
        if (IsPlayableCell(cell)) m.CellFx[size_t(cell)] = 24;
        SpawnSparkles(w, 5 * m.DiggerX[q] + 28 * q + 2, 5 * m.DiggerY[q] + 14);
    }
}

void SpecialBoma(World& w, int p) {
    MatchState& m = w.match;
    const int t = ++m.DiggerTimer[p];
    Script(m, p, t, {{1, 9, 20}, {10, 19, 21}, {20, 29, 22}, {30, 35, 23}});

    if (t == 35) {
        w.sound.SeRequest[p] = SeSpecialBoma;
        const bool mishap = RandInt(w, 16) == 0;  // only the two corner pieces 4 and 5
        for (int c = 1; c <= 6; ++c)
            for (int r = 1; r <= 9; ++r) {
                const int cell = data::CellIndex(p, c, r);
                if (m.Field[size_t(cell)] == 0) continue;
                SetCell(w, cell, uint8_t(mishap ? 4 + RandInt(w, 2) : 1 + RandInt(w, 6)));
                m.CellFx[size_t(cell)] = 29;
            }
    } else if (t >= 36) {
        // Worn out: boma rests for 20 frames.
        m.DiggerAct[p] = ActPause;
        m.DiggerTimer[p] = 0;
        m.DiggerFrame[p] = 23;
        PauseFrames(m, p) = 20;
    }
}

void SpecialGen(World& w, int p) {
    MatchState& m = w.match;
    const int q = 1 - p;
    const int t = ++m.DiggerTimer[p];
    Script(m, p, t,
            {{1, 4, 32}, {5, 9, 33}, {10, 14, 34}, {15, 19, 35}, {20, 24, 36}, {25, 26, 35}, {27, 29, 37},
             {30, 34, 33}, {35, 39, 21}});

    if (t == 27) {
        w.sound.SeRequest[p] = SeSpecialGen;
        w.screen.ShakeFrames = 30;
        const int k = RandInt(w, 16) == 0 ? 0 : 1;  // a mishap shakes every block away
        m.DiggerAct[q] = ActPause;
        m.DiggerTimer[q] = 0;
        PauseFrames(m, q) = 100;
        for (int c = 1; c <= 6; ++c)
            for (int r = 1; r <= 9; ++r) {
                const int cell = data::CellIndex(q, c, r);
                if (m.Field[size_t(cell)] == 0) continue;
                SetCell(w, cell, uint8_t((1 + RandInt(w, 6)) * k));  // drawn even after a mishap
                m.CellFx[size_t(cell)] = 29;
            }
    } else if (t >= 40) {
        EndAtRest(m, p);
        m.DiggerFrame[p] = 0;
        Aftermath(m, p) = 0;
    }
}

}  // namespace quarvel
