// goo: a big, good-natured green slime whose heavy lob knocks the opponent down (green, lime).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

const Tones kSlime{0xc8ff90, 0x58d040, 0x208838};
const Tones kSlimeDark{0x70c848, 0x30a030, 0x186828};
const Tones kLob{0xa8f070, 0x40a838, 0x1c5c28};

void Figure(Canvas& c, const Pose& p) {
    c.rot = p.rot;
    const float sq = p.squash;
    const float rx = 10.0f * (1 + sq * 0.13f), ry = 9.0f * (1 - sq * 0.14f);
    const float cx = 18 + p.dx, ground = 29 + p.dy, cy = ground - ry;
    c.pivx = cx;
    c.pivy = cy;
    const bool back = p.view == 1, front = p.view == 2;
    // Pseudopods: the back one behind the body when raised.
    auto pod = [&](float ang, float sx, const Tones& sh) {
        float ex, ey;
        const float x0 = cx + sx, y0 = cy - 1;
        LimbEnd(x0, y0, ang, 7.0f, ex, ey);
        Part(c, Capsule(x0, y0, ex, ey, 2.2f), sh, {1, 0.7f, 1.0f});
        Part(c, Disc(ex, ey, 2.6f), sh, {1, 0.7f, 1.0f});
    };
    if (std::fabs(p.armB) >= 60) pod(p.armB, rx * 0.55f, kSlimeDark);
    // Body: a dome with a flat-ish bottom, a drip, and a wet shine.
    ShapeFn body = Union(Ellipse(cx, cy + 1, rx, ry), Ellipse(cx, ground - 2.2f, rx + 0.8f, 2.2f));
    body = Union(body, Ellipse(cx + (p.phase % 2 ? 3.f : -2.f), cy - ry + 0.8f, 2.4f, 2.2f));
    Part(c, body, kSlime, {1, 1.6f, 2.4f});
    Part(c, Ellipse(cx - rx * 0.45f, cy - ry * 0.45f, 2.2f, 1.4f), FlatTones(0xf0ffd8), {0, 0, 0});
    Dot(c, cx - rx * 0.45f + 2.5f, cy - ry * 0.45f + 1.5f, 0xf0ffd8);
    // Little bubbles inside.
    Part(c, Disc(cx + rx * 0.45f, cy + ry * 0.35f, 1.1f), FlatTones(0x90e868), {0, 0, 0});
    Part(c, Disc(cx + rx * 0.2f, cy + ry * 0.6f, 0.7f), FlatTones(0x90e868), {0, 0, 0});
    if (!back) {
        const float ex = front ? cx - 4.5f : cx - 6.0f, ey = cy - 2.5f + (p.look == 3 ? 1.5f : 0);
        if (p.eye == Eye::Open || p.eye == Eye::Wide || p.eye == Eye::Angry) {
            for (int k = 0; k < 2; ++k) {
                const float x = ex + k * (front ? 7.0f : 6.0f);
                Part(c, Ellipse(x + 1, ey + 1.5f, 1.8f, p.eye == Eye::Wide ? 2.8f : 2.4f), FlatTones(kSoftWhite), {0, 0, 0});
                const float lx = p.look == 1 ? 1.f : 0.f, ly = p.look == 2 ? -1.f : 0.f;
                Flat(c, Rect(x + lx, ey + 0.5f + ly, x + 1.5f + lx, ey + 3 + ly), kEyeInk);
                if (p.eye == Eye::Angry) DotLine(c, x - 1 + 2 * k, ey - 2 + k * 0, x + 2 - k * 0, ey - 1 + k * 0, kEyeInk);
            }
        } else {
            Eyes(c, ex, ey, front ? 7.0f : 6.0f, p.eye, p.look);
        }
        MouthAt(c, front ? cx - 1.5f : cx - 3.5f, cy + 2.5f, p.mouth);
        Dot(c, ex - 1, ey + 4, 0xffa0a0);
        Dot(c, ex + (front ? 8.f : 7.f), ey + 4, 0xffa0a0);
    }
    if (std::fabs(p.armF) >= 60) pod(p.armF, -rx * 0.5f, kSlime);
    if (p.extra == 1) {
        // Holding the lob up high.
        float ex, ey;
        LimbEnd(cx - rx * 0.5f, cy - 1, p.armF, 7.0f, ex, ey);
        Part(c, Disc(ex, ey - 3, 4.0f), kLob, {1, 1, 1.5f});
        Dot(c, ex - 1.5f, ey - 5, 0xd8ffb0);
    }
    c.rot = 0;
    DrawFx(c, p.fx, cx - 2, cy - 2, ground, p.phase);
}

std::vector<CellPose> Table() {
    std::vector<CellPose> t = CommonActionPoses();
    // A slime's feet are its body: rework the movement cells as squash and stretch.
    for (auto& e : t) {
        Pose& p = e.pose;
        if (e.cell == 3 || e.cell == 11) p.squash = e.cell == 3 ? -1.6f : -1.0f;
        if (e.cell == 40) p.squash = 2.8f;
        if (e.cell == 41) p.squash = -1.2f;
        if (e.cell == 42) p.squash = 1.6f;
        if (e.cell == 6 || e.cell == 7) p.squash = 1.0f, p.dx = -1;
        if (e.cell == 14 || e.cell == 15) p.squash = -0.6f, p.dx = 0;
        if (e.cell == 4) p.squash = -1.0f;
        if (e.cell == 5) p.squash = 1.2f;
    }
    auto add = [&](int n, Pose p) { t.push_back({n, p}); };
    Pose p;
    // Rest: a slow wobble.
    p = {}; p.squash = 0.3f; p.phase = 0; add(8, p);
    p = {}; p.squash = 0.7f; p.phase = 1; add(9, p);
    p = {}; p.squash = 0.3f; p.phase = 0; p.eye = Eye::Blink; add(10, p);
    p = {}; p.squash = -0.2f; p.phase = 1; add(0, p);
    // Fidget: a jiggle.
    p = {}; p.squash = -0.7f; p.dy = -1; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.phase = 1; add(1, p);
    p = {}; p.squash = 1.0f; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.phase = 0; add(2, p);
    // Nervous: a start, then quivering.
    p = {}; p.squash = -1.2f; p.dy = -1; p.eye = Eye::Wide; p.mouth = Mouth::Open; p.fx = FxShock; add(16, p);
    p = {}; p.squash = 0.4f; p.dx = -0.6f; p.eye = Eye::Wide; p.mouth = Mouth::Wavy; p.fx = FxSweat; p.phase = 1; add(17, p);
    p = {}; p.squash = 0.2f; p.dx = 0.6f; p.look = 1; p.eye = Eye::Open; p.mouth = Mouth::Wavy; p.fx = FxSweat; p.phase = 0; add(18, p);
    p.dx = -0.6f; p.look = 0; p.phase = 1; add(19, p);
    // Landing: splat and reform.
    p = {}; p.squash = 3.0f; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.fx = FxDust; add(20, p);
    p = {}; p.squash = 2.0f; p.eye = Eye::Blink; p.mouth = Mouth::Flat; p.phase = 1; add(21, p);
    p = {}; p.squash = -0.8f; p.eye = Eye::Open; p.mouth = Mouth::Open; add(22, p);
    p = {}; p.squash = 0.2f; p.eye = Eye::Happy; p.mouth = Mouth::Smile; p.phase = 1; add(23, p);
    // Lose: deflating into a tearful puddle.
    p = {}; p.squash = 1.2f; p.eye = Eye::Sad; p.mouth = Mouth::Frown; p.fx = FxSweat; add(24, p);
    p = {}; p.squash = 2.0f; p.eye = Eye::Cry; p.mouth = Mouth::Frown; p.fx = FxTears; add(32, p);
    p = {}; p.squash = 2.6f; p.eye = Eye::Cry; p.mouth = Mouth::Shout; p.fx = FxTears; p.phase = 1; add(33, p);
    p = {}; p.squash = 3.1f; p.eye = Eye::Cry; p.mouth = Mouth::Wavy; p.fx = FxTears; p.phase = 0; add(34, p);
    p = {}; p.squash = 3.3f; p.eye = Eye::Cry; p.mouth = Mouth::Shout; p.fx = FxTears; p.phase = 1; add(35, p);
    // End of a run: bouncing.
    p = {}; p.squash = -1.2f; p.dy = -3; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.phase = 0; add(28, p);
    p = {}; p.squash = 1.6f; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.phase = 1; add(29, p);
    p = {}; p.squash = -0.4f; p.dy = -1; p.armF = 150; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.fx = FxSpark; add(30, p);
    // Victory: growing tall and proud.
    p = {}; p.squash = 1.2f; p.eye = Eye::Happy; p.mouth = Mouth::Grin; add(36, p);
    p = {}; p.squash = -0.6f; p.dy = -1; p.armF = 120; p.armB = -120; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.phase = 1; add(37, p);
    p = {}; p.squash = -1.4f; p.dy = -3; p.armF = 160; p.armB = -160; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.fx = FxSpark; add(38, p);
    p = {}; p.squash = -0.4f; p.armF = 150; p.armB = -150; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxNotes | FxSpark; p.phase = 1; add(39, p);
    // The lob: wind up (25), lift it high (12, also the climbing stretch), crouch with it (13,
    // also the digging squash), throw (26/27).
    p = {}; p.squash = 1.4f; p.armF = 70; p.eye = Eye::Angry; p.mouth = Mouth::Flat; add(25, p);
    p = {}; p.squash = -1.2f; p.armF = 170; p.eye = Eye::Angry; p.mouth = Mouth::Grin; p.extra = 1; p.phase = 1; add(12, p);
    p = {}; p.squash = 1.6f; p.armF = 150; p.eye = Eye::Angry; p.mouth = Mouth::Flat; p.extra = 1; p.look = 3; add(13, p);
    p = {}; p.squash = -0.8f; p.armF = 100; p.armB = -80; p.tilt = 1; p.eye = Eye::Angry; p.mouth = Mouth::Shout; p.fx = FxSpeed; add(26, p);
    p = {}; p.squash = 0.4f; p.armF = 70; p.armB = -100; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.phase = 1; add(27, p);
    return t;
}

}  // namespace

ART_PICTURE(imgkez5) {
    RenderTable(img, Figure, Table());
    // 31: the lob in flight, a heavy ball of slime with a trail of drops.
    RenderCustom(img, 31, [](Canvas& c) {
        Part(c, Disc(26, 10, 1.8f), kSlime);
        Part(c, Disc(29, 6, 1.2f), kSlime);
        Part(c, Union(Disc(18, 16, 7.0f), Ellipse(18, 22, 4, 2.5f)), kLob, {1, 1.6f, 2.4f});
        Part(c, Ellipse(15, 12, 2.2f, 1.4f), FlatTones(0xe0ffc0), {0, 0, 0});
        Part(c, Disc(21, 18, 1.2f), FlatTones(0x80d050), {0, 0, 0});
    });
}

const CharaInfo kGooInfo = {
    "GOO", Figure,
    [] { Pose p; p.armB = -140; p.eye = Eye::Open; p.mouth = Mouth::Grin; return p; }(),
    [] { Pose p; p.mouth = Mouth::Smile; return p; }(),
    [] { Pose p; p.eye = Eye::Wide; p.mouth = Mouth::Shout; return p; }(),
    17.0f, 19.0f, 3.8f, 1.1f, 0x38a030, 0x104818, 0xe8ff90, 0x40c838,
};

}  // namespace chara
