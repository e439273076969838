#include "net/online.h"

#include <memory>

#include "replay/state.h"
#include "shell/frame.h"
#include "shell/shell_state.h"
#include "world.h"

namespace quarvel::net {

void MakeSetStart(uint64_t seed, std::array<uint8_t, 2> chara, uint8_t stage, std::vector<uint8_t>& out) {
    auto w = std::make_unique<World>();
    formcreate(*w, "", seed);  // no save file is read: the set is played on the default rules
    ShellState& s = w->shell;
    MatchState& m = w->match;
    w->panel.CheckBox1 = false;
    w->panel.CheckBox2 = false;
    // The road of VS Mode through the character and stage selects, taken at once.
    s.GameMode = ModeVs;
    s.PlayerKind = {KindHuman, KindHuman};
    s.CurPlayer = 0;
    m.Chara = {uint8_t(chara[0] & 7), uint8_t(chara[1] & 7)};
    m.Stage = uint8_t(stage & 7);
    m.Round = 1;
    m.Score = {0, 0};
    m.MatchNo = 0;
    m.WinCount = {0, 0};
    EnterScene(s, SceneMatchSetUp);
    SerializeSim(*w, out);
}

Verdict VerdictOf(const World& w) {
    if (InMatch(w.shell.Scene)) return Verdict::Playing;
    const auto& wins = w.match.WinCount;
    if (wins[0] > wins[1]) return Verdict::LeftWon;
    if (wins[1] > wins[0]) return Verdict::RightWon;
    return Verdict::NoWinner;
}

}  // namespace quarvel::net
