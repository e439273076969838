// The eight characters as data. Each character file describes one character: its look (the
// proportions, the limbs as a table of pieces, and drawers for the parts only it has), the
// poses of its sheet cells, its extra effect cells, and what the portrait, faces and names
// need. One body routine, DrawFigure, poses every one of them with the puppets of the kit
// (kit_puppet.h); DrawSheet renders a whole 288x216 sheet of 36x36 cells.
#pragma once
#include <cstdint>
#include <vector>

#include "kit.h"

namespace chara {

using namespace art::kit;
using art::Image;

// What DrawFigure has worked out for the parts of one pose.
struct Body {
    Rig r{};                                           // the skeleton (figures with limbs)
    float cx = 0, cy = 0, rx = 0, ry = 0;              // centre and radii of a round body
    float ground = 0;                                  // where the feet are
    float hx = 0, hy = 0;                              // head centre: effects float around it
    bool back = false, front = false;                  // seen from behind / from the front
};
// A character's own part, drawn at its place in the figure's layers.
using PartFn = void (*)(Canvas&, const Body&, const Pose&);

// One piece of a limb: the limb itself, from the joint to its end, or what sits at its end
// (a hand, a foot). Sizes are design units.
enum class Form {
    None,
    Capsule,     // the limb: a rounded stroke of radius r
    Block,       // the limb: a box r either side of the end, from the joint down to the end
    Oval,        // the end: an ellipse of radii r, ry at (end + dx, end + dy)
    TiltedOval,  // the end: an ellipse of radii r, ry turned by deg
};
struct Piece {
    Form form = Form::None;
    float r = 0, ry = 0, dx = 0, dy = 0, deg = 0;
    Tones tones{};
    PartOpt opt{};
};
struct LimbLook {
    Piece limb, end;
    float dx = 0;        // the whole limb shifted right
    float jointDy = 0;   // the joint lowered
    uint32_t lace = 0;   // a stripe across the end (a shoe's lace), 0 none
};
constexpr Piece Stroke(float r, const Tones& t, PartOpt o = {}) { return {Form::Capsule, r, 0, 0, 0, 0, t, o}; }
constexpr Piece Block(float r, const Tones& t, PartOpt o = {}) { return {Form::Block, r, 0, 0, 0, 0, t, o}; }
constexpr Piece Round(float r, const Tones& t, PartOpt o = {}) { return {Form::Oval, r, r, 0, 0, 0, t, o}; }
constexpr Piece OvalAt(float dx, float dy, float rx, float ry, const Tones& t, PartOpt o = {}) {
    return {Form::Oval, rx, ry, dx, dy, 0, t, o};
}
constexpr Piece Tilted(float rx, float ry, float deg, const Tones& t, PartOpt o = {}) {
    return {Form::TiltedOval, rx, ry, 0, 0, deg, t, o};
}

// Where the front arm goes: below the head while it hangs and over it when raised, or always
// on one side.
enum class ArmOrder { ByAngle, BeforeHead, AfterHead };

// How a character is drawn. DrawFigure paints, in this order: backdrop (unrotated), then the
// rotated figure: behind, back arm, back leg, torso, front leg, front arm (by armOrder), head,
// over; then unrotated again: props, and the pose's effects around the head.
struct Look {
    Build build{};
    float size = 1;                        // drawn larger about the feet
    float shoulderF = 0, shoulderB = 0;    // shoulders moved out from the rig's
    float headDx = 0, headDy = 0;          // head centre from the rig's
    float fxDy = 0;                        // effects anchor from the head centre
    LimbLook backArm, backLeg, frontLeg, frontArm;
    ArmOrder armOrder = ArmOrder::ByAngle;
    // A round figure without a skeleton works out its own body (and then has no limbs).
    Body (*shape)(const Pose&) = nullptr;
    // Draws a different figure for this pose instead (true) or nothing (false).
    bool (*instead)(Canvas&, const Pose&) = nullptr;
    void (*backdrop)(Canvas&, const Pose&) = nullptr;
    PartFn behind = nullptr, torso = nullptr, head = nullptr, over = nullptr, props = nullptr;
};

// A sheet cell drawn by hand (effect sprites): draw receives a 36x36 canvas at 1x.
struct CustomCell {
    int cell;
    void (*draw)(Canvas&);
};

struct Chara {
    const char* name;
    Look look;
    std::vector<CellPose> poses;                       // laid over CommonPoses(); last one wins
    void (*retouch)(std::vector<CellPose>&) = nullptr; // adapts the common poses first
    std::vector<CustomCell> cells;                     // drawn after the posed cells
    Pose portrait, calm, alarmed;                      // big and expressive; the two faces
    float headX, headY;     // head centre in design units for the face crop (for pose 0)
    float portraitZoom;     // design units -> portrait pixels
    float faceZoom;
    uint32_t back0, back1;  // face background tones (the portrait is on black)
    uint32_t nameTop, nameBottom;
};

// The one body routine: the figure of look in pose p, facing left, not yet outlined.
void DrawFigure(Canvas& c, const Look& look, const Pose& p);
// Poses shared by every character for the movement and victim cells (3, 11, 4, 12, 5, 13,
// 6, 14, 7, 15, 40..47); a character's own table may override any of them.
const std::vector<CellPose>& CommonPoses();
// The character's whole sheet: every posed cell, then the custom cells.
void DrawSheet(Image& sheet, const Chara& ch);

// Character c (0..7) in the game's order.
const Chara& Character(int c);
// Defined in each character's file.
extern const Chara kPhew, kRamy, kLezy, kAcha, kMimi, kGoo, kBoma, kGen;

}  // namespace chara
