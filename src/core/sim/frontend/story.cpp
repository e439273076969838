// Between the selects and the matches: the stage select, and the one-player story with its
// opponent intro, match result and game over.
#include "data/chara_anim.h"
#include "data/front_tables.h"
#include "data/win_quote.h"
#include "scenes.h"
#include "world.h"

namespace quarvel {

namespace {

constexpr int kLastRound = 8;
constexpr int32_t kEighthRoundScore = 100000;  // the score that earns the eighth set

void AdvanceMarker(int32_t& frame) { frame = frame >= 4 ? 0 : frame + 1; }

// The next 1P opponent after winning round `round` with character `winner`.
int NextOpponent(World& w, int round, int winner) {
    auto& met = w.front.MetOpponent();
    if (round == 6) return data::kHiddenChara;
    if (round == 7) return winner;
    if (round == 0) return 0;
    // Rounds 1..5: a character of 0..6 neither the player's own nor met yet. Only a state no
    // story reaches could leave none; it then meets the hidden character rather than hang.
    bool any = false;
    for (int c = 0; c < 7; ++c) any |= (c != winner && met[size_t(c)] == 0);
    if (!any) return data::kHiddenChara;
    int o = 0;
    do o = RandInt(w, 7);
    while (o == winner || met[size_t(o)] != 0);
    return o;
}

}  // namespace

void StageSelectFrame(World& w) {
    ShellState& s = w.shell;
    MatchState& m = w.match;

    if (w.painter) w.painter->StageSelect(w);

    const auto& pad = w.input.Pad;
    uint8_t p = pad[0] != 0 ? pad[0] : pad[1];
    const int32_t mx = w.input.MousePos[0], my = w.input.MousePos[1];
    if ((pad[0] == PadButton || pad[1] == PadButton) && mx >= 209 && mx <= 302) {
        // A click on an arrow.
        if (my >= 117 && my <= 126) p = PadUp;
        if (my >= 153 && my <= 162) p = PadDown;
    }
    if (p == PadUp) m.Stage = m.Stage == 0 ? 7 : uint8_t(m.Stage - 1);
    if (p == PadDown) m.Stage = m.Stage >= 7 ? 0 : uint8_t(m.Stage + 1);
    if (p == PadUp || p == PadDown) w.sound.SeRequest[0] = SeCursor;

    s.SceneTimer = s.SceneTimer >= 4 ? 0 : uint16_t(s.SceneTimer + 1);

    if (p == PadButton) {
        s.Scene = SceneMatchSetUp;
        w.sound.SeRequest[0] = SeStep;
    }
}

void OpponentIntroFrame(World& w) {
    ShellState& s = w.shell;
    int32_t& phase = s.SceneWorkA;
    int32_t& marker = s.SceneWorkB;
    int32_t& counter = s.SceneWorkC;

    if (s.SceneTimer == 0) phase = marker = counter = 0;
    // The map with the marker on the stage, sliding until the stage is in the middle; the bands
    // close; the portraits slide in; the captions.
    if (w.painter) w.painter->OpponentIntro(w);
    if (phase > 9) AdvanceMarker(marker);
    switch (phase) {
        case 0:
            if (++counter == 10) {
                counter = 0;
                phase = 1;
            }
            AdvanceMarker(marker);
            break;
        case 1:
            if (++counter == 16) {
                counter = 0;
                phase = 10;
            }
            AdvanceMarker(marker);
            break;
        case 10:
            if (++counter == 20) {
                counter = 0;
                phase = 11;
            }
            break;
        case 11:
            if (++counter == 32) {
                counter = 0;
                phase = 12;
            }
            break;
        default: break;
    }
    s.SceneTimer = s.SceneTimer > 200 ? 0 : uint16_t(s.SceneTimer + 1);
    if (s.SceneTimer >= 120 || ((w.input.Pad[0] | w.input.Pad[1]) & PadButton)) s.Scene = SceneMatchSetUp;
}

void MatchResultFrame(World& w) {
    ShellState& s = w.shell;
    MatchState& m = w.match;
    const int win = m.MatchResult[0] == 1 ? 0 : 1;
    const int winner = m.Chara[size_t(win)], loser = m.Chara[size_t(1 - win)];
    const int t = s.SceneTimer;
    uint8_t& quote = m.DiggerAct[0];  // held here for the rest of the scene

    if (t < 20) {
        quote = uint8_t(ValidChara(winner) && data::Rival[size_t(winner)] == loser ? data::kRivalQuote : RandInt(w, 3));
    }
    // The last match frame behind closing bands, the winner sliding in, the text box, the quote
    // typed one glyph every two frames.
    if (w.painter) w.painter->MatchResult(w);

    const bool button = (w.input.Pad[0] | w.input.Pad[1]) & PadButton;
    if (!(t == 120 || (t >= 45 && button)) && t < 120) {
        ++s.SceneTimer;
        return;
    }
    if (s.GameMode != Mode1P) {
        EnterScene(s, SceneModeSelectSetUp);
        return;
    }
    if (s.PlayerKind[size_t(win)] == KindCpu) {
        EnterScene(s, SceneGameOver);
        return;
    }
    if (m.Round >= kLastRound) {
        EnterScene(s, SceneEndingSetUp);
        return;
    }
    const int o = NextOpponent(w, m.Round, winner);
    w.front.MetOpponent()[size_t(o)] = 1;
    m.Stage = uint8_t(o);
    m.Chara[size_t(1 - win)] = uint8_t(o);
    ++m.Round;
    s.Scene = SceneOpponentIntroSetUp;
    if (m.Round == kLastRound && m.Score[size_t(win)] < kEighthRoundScore) {
        EnterScene(s, SceneEndingSetUp);
    }
}

void GameOverFrame(World& w) {
    ShellState& s = w.shell;
    if (s.SceneTimer == 0) w.sound.SeRequest[0] = SeGameOver;
    if (w.painter) w.painter->GameOver(w);
    if (s.SceneTimer <= 100 && !((w.input.Pad[0] | w.input.Pad[1]) & PadButton)) {
        ++s.SceneTimer;
    } else {
        EnterScene(s, SceneRankingSetUp);
    }
}

}  // namespace quarvel
