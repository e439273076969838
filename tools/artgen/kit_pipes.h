// The kit's pipe pieces as the front end shows them (menus, map, story pictures); the match
// tiles themselves are drawn in match_blocks.cpp.
#pragma once
#include <cstdint>

#include "kit_pixels.h"

namespace art::kit {

// Openings of a pipe cell code (1..6 linked, 7..12 the same shapes unlinked): bit 1 up,
// 2 right, 4 down, 8 left.
int PipeOpenings(int code);
// A chunky pipe piece in an s x s square (s = 8 for icons, 20 for larger art).
void PipeIcon(Image& img, int x, int y, int s, int code, uint32_t body, uint32_t bg);
// Colour of pipe kind k (1..6) wherever the front end shows block kinds.
uint32_t PipeColour(int code);

}  // namespace art::kit
