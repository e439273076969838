// The mode select and the character select.
#include "data/front_tables.h"
#include "frontend/select.h"
#include "scenes.h"
#include "world.h"

namespace quarvel {

namespace {

void SetPanelVisible(World& w, bool visible) {
    if (w.panel.Visible == visible) return;
    w.panel.Visible = visible;
    w.out.widgets = true;
}

// The mode-select item under the mouse row (8-pixel rows), or -1.
int ModeItemAtRow(int row) {
    switch (row) {
        case 8: case 9: return 0;
        case 11: case 12: return 1;
        case 14: case 15: return 2;
        case 17: case 18: return 3;
        case 20: case 21: return 4;
        case 23: case 24: return 5;
        default: return -1;
    }
}


// Mouse cells of the slot panel (16 pixels wide, 32 high, starting 8 above the slot rows).
void MouseSelect(World& w, int p) {
    const int32_t mx = w.input.MousePos[0], my = w.input.MousePos[1];
    const int cell = uint8_t(mx / 16 + 20 * ((my + 8) / 32));
    auto& slot = w.front.SelectSlot[size_t(p)];
    auto& extra = w.front.SelectExtra[size_t(p)];
    if (cell >= 126 && cell <= 133) slot = uint8_t(2 * ((cell - 126) / 2));       // lower row: 0, 2, 4, 6
    if (cell >= 107 && cell <= 112) slot = uint8_t(1 + 2 * ((cell - 107) / 2));   // upper row: 1, 3, 5
    if (cell == 89 || cell == 90) extra = 1;
    if (cell >= 107 && cell <= 133) extra = 0;
}

}  // namespace

uint8_t SelectedChara(const FrontEndState& f, int p) {
    if (f.SelectExtra[size_t(p)] == 1) return data::kHiddenChara;
    const uint8_t slot = f.SelectSlot[size_t(p)];
    return slot < data::SelectSlotChara.size() ? data::SelectSlotChara[slot] : data::SelectSlotChara[3];
}

int ModeSelectCursor(const World& w) {
    const int32_t cursor = w.shell.SceneWorkA;
    return cursor >= 0 && cursor <= 5 ? cursor : 0;
}

void ModeSelectFrame(World& w) {
    ShellState& s = w.shell;
    int32_t& cursor = s.SceneWorkA;

    if (s.SceneTimer == 0) {
        cursor = 0;
        s.SceneTimer = 1;
    }

    if (!w.panel.Visible) {
        const int32_t before = cursor;
        const uint8_t p = w.input.Pad[0] != 0 ? w.input.Pad[0] : w.input.Pad[1];
        if (p == PadUp && cursor > 0) --cursor;
        if (p == PadDown && cursor < 5) ++cursor;
        if (const int item = ModeItemAtRow(w.input.MousePos[1] / 8); item >= 0) cursor = item;
        if (cursor != before) w.sound.SeRequest[0] = SeCursor;
    }

    // The wall scrolling down, the caption, the six items and the one under the cursor lit.
    if (w.painter) w.painter->ModeSelect(w);
    const int k = ModeSelectCursor(w);

    s.SceneTimer = s.SceneTimer >= 224 ? 1 : uint16_t(s.SceneTimer + 1);

    const bool left_button = w.input.Pad[0] & PadButton;
    if (!((w.input.Pad[0] | w.input.Pad[1]) & PadButton) || w.panel.Visible) return;
    w.sound.SeRequest[0] = SeStep;
    switch (k) {
        case 0:  // 1P Mode: the side that did not press becomes the CPU
            s.GameMode = Mode1P;
            EnterScene(s, SceneCharaSelectSetUp);
            s.PlayerKind = {KindHuman, KindHuman};
            w.front.MetOpponent().fill(0);
            if (left_button) s.PlayerKind[1] = KindCpu;
            else s.PlayerKind[0] = KindCpu;
            break;
        case 1:  // VS Mode
            s.GameMode = ModeVs;
            EnterScene(s, SceneCharaSelectSetUp);
            s.PlayerKind = {KindHuman, KindHuman};
            w.match.Chara = {0, 0};
            break;
        case 2:  // Practice: the side that did not press stays out
            s.GameMode = ModePractice;
            EnterScene(s, SceneCharaSelectSetUp);
            s.PlayerKind = {KindHuman, KindHuman};
            if (left_button) s.PlayerKind[1] = KindAbsent;
            else s.PlayerKind[0] = KindAbsent;
            break;
        case 3: SetPanelVisible(w, !w.panel.Visible); break;
        case 4:
            EnterScene(s, SceneRecordsSetUp);
            break;
        default:
            EnterScene(s, SceneReset);
            break;
    }
}

void CharaSelectFrame(World& w) {
    ShellState& s = w.shell;
    MatchState& m = w.match;
    FrontEndState& f = w.front;

    // The map scrolling down, the walls, the portraits of the characters chosen so far.
    if (w.painter) w.painter->CharaSelectBack(w);

    for (int p = 0; p < 2; ++p) {
        if (s.PlayerKind[size_t(p)] != KindHuman) continue;
        auto& slot = f.SelectSlot[size_t(p)];
        auto& extra = f.SelectExtra[size_t(p)];
        if (slot > 6) slot = 3;
        const int old = slot + 7 * extra;
        switch (w.input.Pad[size_t(p)]) {
            case PadUp: extra = 1; break;
            case PadDown: extra = 0; break;
            case PadLeft:
                if (slot > 0) {
                    --slot;
                    extra = 0;
                }
                break;
            case PadRight:
                if (slot < 6) {
                    ++slot;
                    extra = 0;
                }
                break;
            default: break;
        }
        if (p == 0 ? w.panel.CheckBox1 : w.panel.CheckBox2) MouseSelect(w, p);
        if (slot + 7 * extra != old) w.sound.SeRequest[size_t(p)] = SeCursor;
    }

    // The cursors where the players moved them, and the command lists of the characters shown
    // (still those of the last frame).
    if (w.painter) w.painter->CharaSelectFront(w);

    for (int p = 0; p < 2; ++p) m.Chara[size_t(p)] = SelectedChara(f, p);

    s.SceneTimer = s.SceneTimer >= 223 ? 0 : uint16_t(s.SceneTimer + 1);

    if (!((w.input.Pad[0] | w.input.Pad[1]) & PadButton)) return;
    w.sound.SeRequest[0] = SeStep;
    SetPanelVisible(w, false);
    switch (s.GameMode) {
        case Mode1P: {
            EnterScene(s, SceneOpponentIntroSetUp);
            const int h = s.PlayerKind[0] != KindHuman ? 1 : 0;
            auto& met = f.MetOpponent();
            std::fill(met.begin(), met.begin() + 7, uint8_t(0));
            // The first opponent: any of the seven open characters but the player's own.
            int o = 0;
            do o = RandInt(w, 7);
            while (o == m.Chara[size_t(h)]);
            met[size_t(o)] = 1;
            m.Stage = uint8_t(o);
            m.Chara[size_t(1 - h)] = uint8_t(o);
            m.Round = 1;
            m.Score = {0, 0};
            break;
        }
        case ModeVs:
            EnterScene(s, SceneStageSelectSetUp);
            m.Round = 1;
            m.Score = {0, 0};
            break;
        case ModePractice:
            EnterScene(s, SceneStageSelectSetUp);
            if (s.PlayerKind[0] == KindHuman) m.Chara[1] = m.Chara[0];
            else m.Chara[0] = m.Chara[1];
            m.Round = 1;
            m.Score = {0, 0};
            break;
        default: break;
    }
}

}  // namespace quarvel
