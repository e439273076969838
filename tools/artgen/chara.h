// The eight characters: their sheets, portraits, faces and names are all drawn from the
// puppets of the kit (kit_puppet.h).
#pragma once
#include <functional>
#include <vector>

#include "kit.h"

namespace chara {

using namespace art::kit;
using art::Image;

using FigureFn = void (*)(Canvas&, const Pose&);
// Renders one cell: figure (facing left; cells drawn mirrored when flipCell), its effects,
// the outline, and copies it into the sheet at cell n.
void RenderCell(Image& sheet, int n, FigureFn fig, const Pose& p, bool flipCell = false);
// Poses shared by every character for the movement and victim cells (3, 11, 4, 12, 5, 13,
// 6, 14, 7, 15, 40..47); a character's own table may override any of them.
std::vector<CellPose> CommonActionPoses();
// Renders every pose of the table (later entries for the same cell win).
void RenderTable(Image& sheet, FigureFn fig, const std::vector<CellPose>& table);
// Custom cell (effect sprites): draw() receives a 36x36 canvas at 1x.
void RenderCustom(Image& sheet, int n, const std::function<void(Canvas&)>& draw, bool outline = true);

// Everything the portrait, face and name pictures need of one character.
struct CharaInfo {
    const char* name;
    FigureFn figure;
    Pose portrait;       // big, expressive
    Pose calm, alarmed;  // the two faces
    float headX, headY;  // head centre in design units for the face crop (for pose 0)
    float portraitZoom;  // design units -> portrait pixels
    float faceZoom;
    uint32_t back0, back1;  // portrait and face background tones (face only; portrait is on black)
    uint32_t nameTop, nameBottom;
};
const CharaInfo& Info(int c);
// Defined in each character's file.
extern const CharaInfo kPhewInfo, kRamyInfo, kLezyInfo, kAchaInfo, kMimiInfo, kGooInfo, kBomaInfo, kGenInfo;

}  // namespace chara
