// Shared between the opening sheet and the ending: the tall title background (320x336).
#pragma once
#include "art.h"

namespace front {
void TitleBackground(art::Image& img);
}
