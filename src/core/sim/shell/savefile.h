// The 40-byte save file with the high scores and the unlock flags.
#pragma once
#include <string>

#include "world_fwd.h"

namespace quarvel {

// Where a real game keeps its save file: beside the executable when that folder is writable,
// else the user's data folder.
std::string ChooseSaveDir(const std::string& exe_dir);

void LoadSaveFile(World& w);
void WriteSaveFile(World& w);

}  // namespace quarvel
