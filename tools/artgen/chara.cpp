// The one body routine and the sheets of the eight characters (see chara.h).
#include "chara.h"

#include <cmath>

namespace chara {
namespace {

// A limb from its joint (jx, jy) to its end (ex, ey), then what sits at its end.
void DrawLimb(Canvas& c, const LimbLook& l, float jx, float jy, float ex, float ey) {
    jx += l.dx;
    ex += l.dx;
    jy += l.jointDy;
    const Piece& m = l.limb;
    if (m.form == Form::Capsule) Part(c, Capsule(jx, jy, ex, ey, m.r), m.tones, m.opt);
    if (m.form == Form::Block) Part(c, Rect(jx - m.r + (ex - jx), jy - 1, jx + m.r + (ex - jx), ey + 0.5f), m.tones, m.opt);
    const Piece& e = l.end;
    if (e.form == Form::Oval) Part(c, Ellipse(ex + e.dx, ey + e.dy, e.r, e.ry), e.tones, e.opt);
    if (e.form == Form::TiltedOval) Part(c, RotEllipse(ex + e.dx, ey + e.dy, e.r, e.ry, e.deg), e.tones, e.opt);
    if (l.lace) Flat(c, Rect(ex - 1.5f, ey - 0.5f, ex + 0.5f, ey + 0.5f), l.lace);
}

// The skeleton of a figure with limbs, and where its head is.
Body Skeleton(const Look& look, const Pose& p) {
    Body b;
    Rig& r = b.r;
    r = MakeRig(p, look.build);
    if (look.shoulderF != 0 || look.shoulderB != 0) {
        r.shFX += look.shoulderF;
        r.shBX += look.shoulderB;
        LimbEnd(r.shFX, r.shFY, p.armF, look.build.armLen, r.handFX, r.handFY);
        LimbEnd(r.shBX, r.shBY, p.armB, look.build.armLen, r.handBX, r.handBY);
    }
    b.ground = r.ground;
    b.hx = r.headX + look.headDx;
    b.hy = r.headY + look.headDy;
    return b;
}

void Call(PartFn part, Canvas& c, const Body& b, const Pose& p) {
    if (part) part(c, b, p);
}

// One posed cell of a sheet: the figure, its outline, kept off the cell's edges.
void RenderCell(Image& sheet, int n, const Look& look, const Pose& p) {
    Canvas c(36, 36);
    c.flip = p.mirror;
    DrawFigure(c, look, p);
    OutlineAll(c);
    KeepOffEdges(c);
    Blit(sheet, 36 * (n % 8), 36 * (n / 8), c);
}

}  // namespace

void DrawFigure(Canvas& c, const Look& look, const Pose& p) {
    if (look.backdrop) look.backdrop(c, p);
    if (look.instead && look.instead(c, p)) return;
    if (look.size != 1) {
        const float s0 = c.scale;
        c.scale = s0 * look.size;
        c.ox += (s0 - c.scale) * 18;
        c.oy += (s0 - c.scale) * 29;
    }
    c.rot = p.rot;
    Body b = look.shape ? look.shape(p) : Skeleton(look, p);
    b.back = p.view == 1;
    b.front = p.view == 2;
    const Rig& r = b.r;
    // The figure turns about its middle.
    c.pivx = look.shape ? b.cx : r.cx;
    c.pivy = look.shape ? b.cy : r.ground - 10;
    Call(look.behind, c, b, p);
    DrawLimb(c, look.backArm, r.shBX, r.shBY, r.handBX, r.handBY);
    DrawLimb(c, look.backLeg, r.hipBX, r.hipBY, r.footBX, r.footBY);
    Call(look.torso, c, b, p);
    DrawLimb(c, look.frontLeg, r.hipFX, r.hipFY, r.footFX, r.footFY);
    // A hanging front arm tucks under the chin; a raised one goes over the head.
    const bool armFirst =
        look.armOrder == ArmOrder::BeforeHead || (look.armOrder == ArmOrder::ByAngle && std::fabs(p.armF) < 90);
    if (armFirst) DrawLimb(c, look.frontArm, r.shFX, r.shFY, r.handFX, r.handFY);
    Call(look.head, c, b, p);
    if (!armFirst) DrawLimb(c, look.frontArm, r.shFX, r.shFY, r.handFX, r.handFY);
    Call(look.over, c, b, p);
    // Props and effects stay upright.
    c.rot = 0;
    Call(look.props, c, b, p);
    DrawFx(c, p.fx, b.hx, b.hy + look.fxDy, b.ground, p.phase);
}

const std::vector<CellPose>& CommonPoses() {
    static const std::vector<CellPose> poses = {
        // Falling: arms up, legs dangling.
        {3, {.dy = -1, .armF = 160, .armB = -165, .legF = 15, .legB = -10, .eye = Eye::Wide, .mouth = Mouth::Open, .phase = 1}},
        {11, {.armF = 140, .armB = -150, .legF = -5, .legB = 15, .eye = Eye::Wide, .mouth = Mouth::Open, .phase = 3}},
        // Climbing up through a pipe: seen from behind, arms reaching up in turn.
        {4, {.armF = 170, .armB = -120, .legF = 25, .legB = -15, .mouth = Mouth::None, .view = 1}},
        {12, {.dy = -1, .armF = 120, .armB = -170, .legF = -15, .legB = 25, .mouth = Mouth::None, .view = 1, .phase = 2}},
        // Digging down: facing us, head down, arms shovelling.
        {5, {.armF = 35, .armB = -75, .legF = 15, .legB = -15, .mouth = Mouth::Open, .look = 3, .fx = FxDust, .view = 2, .phase = 1}},
        {13, {.squash = 0.8f, .armF = 75, .armB = -35, .legF = 15, .legB = -15, .mouth = Mouth::Open, .look = 3, .view = 2, .phase = 3}},
        // Walking left, two strides, and the same mirrored for walking right.
        {6, {.armF = -35, .armB = 40, .legF = 35, .legB = -30, .tilt = 1}},
        {14, {.dy = -1, .armF = 40, .armB = -35, .legF = -25, .legB = 30, .tilt = 1, .phase = 2}},
        {7, {.armF = -35, .armB = 40, .legF = 35, .legB = -30, .tilt = 1, .mirror = true}},
        {15, {.dy = -1, .armF = 40, .armB = -35, .legF = -25, .legB = 30, .tilt = 1, .phase = 2, .mirror = true}},
        // Pause: the shock (43, also hanging from mimi's flyer), the knees giving way, sinking,
        // and sitting dazed.
        {43, {.dy = -1, .armF = 165, .armB = -170, .legF = 10, .legB = -5, .eye = Eye::Wide, .mouth = Mouth::Open, .fx = FxShock}},
        {42, {.squash = 1.2f, .armF = 60, .armB = -50, .eye = Eye::Sad, .mouth = Mouth::Wavy, .fx = FxSweat, .tilt = 1}},
        {41, {.armF = 150, .armB = -150, .legF = 20, .legB = -20, .eye = Eye::Wide, .mouth = Mouth::Shout, .fx = FxSweat, .phase = 1}},
        {40, {.dy = 2, .squash = 2.2f, .armF = 20, .armB = -20, .legF = 80, .legB = 70, .eye = Eye::Dizzy, .mouth = Mouth::Wavy, .fx = FxStars}},
        // Stunned: jolted by lightning.
        {44, {.armF = 120, .armB = -110, .legF = 30, .legB = -30, .eye = Eye::Dizzy, .mouth = Mouth::Shout, .fx = FxBolt | FxSpark, .phase = 2}},
        // Confused with reversed controls: a wobble.
        {45, {.armF = 70, .armB = -60, .eye = Eye::Dizzy, .mouth = Mouth::Wavy, .fx = FxQuestion, .rot = -8, .phase = 1}},
        {46, {.armF = 50, .armB = -50, .eye = Eye::Dizzy, .mouth = Mouth::Wavy, .fx = FxQuestion | FxSweat, .phase = 2}},
        {47, {.armF = 60, .armB = -70, .eye = Eye::Dizzy, .mouth = Mouth::Wavy, .fx = FxQuestion, .rot = 8, .phase = 3}},
    };
    return poses;
}

void DrawSheet(Image& sheet, const Chara& ch) {
    std::vector<CellPose> table = CommonPoses();
    if (ch.retouch) ch.retouch(table);
    table.insert(table.end(), ch.poses.begin(), ch.poses.end());
    std::vector<int> last(48, -1);
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].cell >= 0 && table[i].cell < 48) last[size_t(table[i].cell)] = int(i);
    for (int n = 0; n < 48; ++n)
        if (last[size_t(n)] >= 0) RenderCell(sheet, n, ch.look, table[size_t(last[size_t(n)])].pose);
    for (const CustomCell& cell : ch.cells) {
        Canvas c(36, 36);
        cell.draw(c);
        OutlineAll(c);
        KeepOffEdges(c);
        Blit(sheet, 36 * (cell.cell % 8), 36 * (cell.cell / 8), c);
    }
}

const Chara& Character(int c) {
    static const Chara* const all[8] = {&kPhew, &kRamy, &kLezy, &kAcha, &kMimi, &kGoo, &kBoma, &kGen};
    return *all[c & 7];
}

}  // namespace chara
