// The rule panel's behaviour over its plain-data model.
#pragma once
#include <string>
#include <string_view>

#include "shell/panel_state.h"
#include "world_fwd.h"

namespace quarvel {

// Frame tick: the five value captions, while the panel is shown.
void RefreshPanelCaptions(World& w);
void Button1Click(World& w);  // "OK"

// Unlocking the extra options: one per character (finishing the story with it), all at once
// (the title's hidden command), or all back to their defaults and locked again.
void UnlockOption(World& w, int chara);
void UnlockAllOptions(World& w);
void ResetAllOptions(World& w);

// The extra options in the order of their unlock flags, flag i belonging to character i:
// AllJelly, Rate, HI-Speed, GaugeFull, GoalLine, Gravity, DeepLevel (both bars), Command.
inline constexpr int OptionCount = 8;
// DeepLevel answers with the left bar, which decides for both.
bool OptionUnlocked(const PanelState& p, int flag);
void SetOptionUnlocked(PanelState& p, int flag, bool unlocked);

// One control of the panel by its name (UpDown1..3, ScrollBar1..2, CheckBox1..9), as the
// player would set it: refused with a reason when the control is locked or the value is out
// of its range. Does not refresh the captions (the frame tick does).
bool SetPanelControl(World& w, std::string_view name, int value, std::string& error);

// The panel's values as one value, and back.
PanelValues ReadPanel(const PanelState& p);
void ApplyPanel(PanelState& p, const PanelValues& v);

}  // namespace quarvel
