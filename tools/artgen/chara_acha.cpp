// acha: a fiery sprinter with a ponytail, always in a hurry (orange, red).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

const Tones kHair{0xff9050, 0xe04020, 0x901818};
const Tones kSkin{0xffe0c0, 0xf8b888, 0xc88058};
const Tones kTop{0xffc060, 0xff8c20, 0xc05810};
const Tones kShorts{0xff6060, 0xd82838, 0x881828};
const Tones kShoe{0xffffff, 0xe0e4ec, 0xa0a8b8};
const Tones kBand{0xffffa0, 0xffe040, 0xd0a020};

void Figure(Canvas& c, const Pose& p) {
    c.rot = p.rot;
    Build b;
    b.headR = 6.8f;
    b.bodyRX = 4.2f;
    b.bodyRY = 4.8f;
    b.legLen = 5.2f;
    b.armLen = 5.4f;
    Rig r = MakeRig(p, b);
    c.pivx = r.cx;
    c.pivy = r.ground - 10;
    const bool back = p.view == 1, front = p.view == 2;
    const float hx = r.headX, hy = r.headY;
    // Ponytail behind, bouncing (phase) and streaming when she dashes (extra).
    {
        const float stream = p.extra ? 1.0f : 0.0f;
        const float bx = hx + 5.5f, by = hy - 3.5f;
        const float ex = bx + 6 + stream * 4, ey = by + 5 - stream * 4 + ((p.phase & 1) ? -1.5f : 1.0f);
        if (!front) {
            Part(c, Union(Capsule(bx, by, (bx + ex) / 2 + 0.5f, (by + ey) / 2 - 0.5f, 2.6f), Capsule((bx + ex) / 2, (by + ey) / 2, ex, ey, 1.8f)),
                 kHair, {1, 0.8f, 1.2f});
            Part(c, Poly({ex - 1, ey - 1, ex + 3, ey + 1 - stream * 2, ex, ey + 1.5f}), kHair);
        } else {
            Part(c, Capsule(hx + 5, hy - 2, hx + 7, hy + 5, 2.0f), kHair);
        }
    }
    // Back limbs.
    Part(c, Capsule(r.shBX, r.shBY, r.handBX, r.handBY, 1.3f), kSkin);
    Part(c, Capsule(r.hipBX, r.hipBY, r.footBX, r.footBY, 1.4f), kSkin);
    Part(c, Ellipse(r.footBX - 1.0f, r.footBY - 0.2f, 2.6f, 1.5f), kShoe);
    // Body: sports top and shorts.
    Part(c, Ellipse(r.bodyX, r.bodyY + 2.2f, r.bodyRX + 0.4f, 2.6f), kShorts);
    Part(c, Ellipse(r.bodyX, r.bodyY - 0.6f, r.bodyRX, r.bodyRY * 0.72f), kTop);
    if (!back) Flat(c, Rect(r.bodyX - 1.5f, r.bodyY - 1.5f, r.bodyX + 0.5f, r.bodyY - 0.5f), 0xfff0d0);
    Part(c, Capsule(r.hipFX, r.hipFY, r.footFX, r.footFY, 1.4f), kSkin);
    Part(c, Ellipse(r.footFX - 1.0f, r.footFY - 0.2f, 2.7f, 1.5f), kShoe);
    Flat(c, Rect(r.footFX - 1.5f, r.footFY - 0.5f, r.footFX + 0.5f, r.footFY + 0.5f), 0xe03030);
    // The front arm: hanging, it tucks under the chin; raised, it goes over the head.
    auto frontArm = [&] {
        Part(c, Capsule(r.shFX, r.shFY, r.handFX, r.handFY, 1.3f), kSkin);
        Part(c, Disc(r.handFX, r.handFY, 1.5f), kSkin);
    };
    if (std::fabs(p.armF) < 90) frontArm();
    // Head: face, spiky fringe, headband.
    Part(c, Disc(hx, hy, r.headR), kHair);
    if (!back) {
        const float fx = front ? hx : hx - 1.5f;
        Part(c, Ellipse(fx, hy + 1.6f, 5.4f, 4.9f), kSkin, {0, 0.8f, 1.2f});
        Part(c, Poly({hx - 7.5f, hy - 0.5f, hx - 6, hy - 5, hx - 1, hy - 7.5f, hx + 6, hy - 4, hx + 6.5f, hy + 1, hx + 3, hy - 1.5f,
                      hx + 1, hy + 0.5f, hx - 1, hy - 1.5f, hx - 3, hy + 0.5f, hx - 4.5f, hy - 1.5f}),
             kHair, {0, 0.8f, 0});
        const float ex = front ? hx - 3.5f : hx - 5.0f;
        Eyes(c, ex, hy + 0.5f, front ? 5.0f : 4.2f, p.eye, p.look, 0x602010);
        MouthAt(c, front ? hx - 1.5f : hx - 3.8f, hy + 4.6f, p.mouth);
        Dot(c, ex - 0.5f, hy + 3.5f, kBlush);
    }
    Part(c, Poly({hx - r.headR, hy - 3.2f, hx + r.headR, hy - 4.5f, hx + r.headR, hy - 2.8f, hx - r.headR, hy - 1.6f}), kBand,
         {0, 0, 0.6f});
    if (!front) Part(c, Poly({hx + 6, hy - 4, hx + 10, hy - 6 + (p.phase & 1), hx + 10, hy - 3, hx + 6.5f, hy - 2.5f}), kBand);
    if (std::fabs(p.armF) >= 90) frontArm();
    c.rot = 0;
    DrawFx(c, p.fx, hx, hy, r.ground, p.phase);
}

Pose Run(int k) {
    // Four frames of a sprint cycle.
    Pose p;
    const float leg[4][2] = {{50, -45}, {15, -15}, {-45, 50}, {-15, 15}};
    const float arm[4][2] = {{-60, 70}, {-20, 30}, {70, -60}, {30, -20}};
    p.legF = leg[k][0];
    p.legB = leg[k][1];
    p.armF = arm[k][0];
    p.armB = arm[k][1];
    p.dy = (k % 2) ? -1.5f : 0;
    p.tilt = 1.5f;
    p.phase = k;
    p.mouth = Mouth::Grin;
    p.eye = Eye::Angry;
    return p;
}

std::vector<CellPose> Table() {
    std::vector<CellPose> t = CommonActionPoses();
    auto add = [&](int n, Pose p) { t.push_back({n, p}); };
    Pose p;
    // Rest: bouncing on her toes.
    p = {}; p.armF = 40; p.armB = -30; p.phase = 0; add(0, p);
    p = {}; p.dy = -1; p.squash = -0.5f; p.armF = 50; p.armB = -40; p.phase = 1; add(1, p);
    p = {}; p.dy = -2; p.squash = -0.6f; p.armF = 45; p.armB = -35; p.legF = 10; p.legB = -10; p.phase = 2; add(2, p);
    // Fidget: hands on hips, stretching.
    p = {}; p.armF = -140; p.armB = 140; p.mouth = Mouth::Flat; p.phase = 0; add(8, p);
    p = {}; p.armF = 170; p.armB = -170; p.eye = Eye::Shut; p.mouth = Mouth::Open; p.squash = -0.8f; p.phase = 1; add(9, p);
    p = {}; p.armF = 60; p.armB = -20; p.legF = 55; p.legB = -30; p.squash = 1.2f; p.tilt = 2; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.phase = 2; add(10, p);
    // Nervous: tapping her foot.
    p = {}; p.armF = -140; p.armB = 140; p.legF = 25; p.eye = Eye::Angry; p.mouth = Mouth::Wavy; p.fx = FxSweat; p.look = 1; add(16, p);
    p.legF = 0; p.phase = 1; p.fx = 0; add(17, p);
    // Skid, panting, thumbs up, victory sign.
    p = {}; p.tilt = -2; p.armF = -40; p.armB = -70; p.legF = 45; p.legB = 15; p.squash = 0.6f; p.eye = Eye::Shut; p.mouth = Mouth::Grin; p.fx = FxDust; p.phase = 1; add(18, p);
    p = {}; p.armF = 30; p.armB = -30; p.eye = Eye::Open; p.mouth = Mouth::Smile; p.phase = 3; add(19, p);
    p = {}; p.squash = 1.0f; p.tilt = 1.5f; p.armF = 40; p.armB = -20; p.eye = Eye::Blink; p.mouth = Mouth::Open; p.fx = FxSweat; p.phase = 0; add(20, p);
    p.squash = 0.6f; p.mouth = Mouth::Flat; p.phase = 2; p.fx = 0; add(21, p);
    p = {}; p.armF = 100; p.armB = -30; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.phase = 1; add(22, p);
    p = {}; p.armF = 165; p.armB = -30; p.eye = Eye::Open; p.mouth = Mouth::Grin; p.fx = FxSpark; p.phase = 3; add(23, p);
    // Victory run on the spot, then jumping.
    for (int k = 0; k < 4; ++k) {
        p = Run(k); p.eye = Eye::Happy; p.fx = FxSpeed; add(24 + k, p);
    }
    p = {}; p.dy = -4; p.armF = 170; p.armB = -160; p.legF = 35; p.legB = -30; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxSpark; p.phase = 1; add(28, p);
    p = {}; p.squash = 0.8f; p.armF = 140; p.armB = -20; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.phase = 3; add(29, p);
    // Defeat: on her knees, pounding the ground.
    p = {}; p.squash = 2.4f; p.dy = 2; p.legF = 80; p.legB = 75; p.armF = 40; p.armB = -10; p.tilt = 2; p.eye = Eye::Cry; p.mouth = Mouth::Shout; p.fx = FxTears; p.phase = 0; add(30, p);
    p.armF = 80; p.fx = FxTears; p.phase = 1; add(31, p);
    // Landing: a sprinter's crouch.
    p = {}; p.squash = 1.6f; p.armF = 20; p.armB = -30; p.legF = 40; p.legB = -35; p.tilt = 2; p.eye = Eye::Angry; p.mouth = Mouth::Flat; p.phase = 2; add(32, p);
    p = {}; p.squash = 2.4f; p.armF = 10; p.armB = -20; p.legF = 55; p.legB = -50; p.tilt = 2.5f; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.fx = FxDust; p.phase = 3; add(33, p);
    // The dash: set, sprint (flames and speed lines), turn, sprint back.
    p = {}; p.squash = 1.8f; p.armF = -30; p.armB = 40; p.legF = 50; p.legB = -60; p.tilt = 3; p.eye = Eye::Angry; p.mouth = Mouth::Grin; p.phase = 0; p.extra = 1; add(34, p);
    p = Run(0); p.fx = FxSpeed | FxFlame; p.extra = 1; add(35, p);
    p = Run(2); p.fx = FxSpeed | FxFlame; p.extra = 1; add(36, p);
    p = {}; p.tilt = -2; p.armF = -60; p.armB = -90; p.legF = 50; p.legB = 10; p.eye = Eye::Angry; p.mouth = Mouth::Grin; p.fx = FxDust; p.phase = 1; add(37, p);
    p = Run(1); p.fx = FxSpeed | FxFlame; p.extra = 1; p.mirror = true; add(38, p);
    p = Run(3); p.fx = FxSpeed | FxFlame; p.extra = 1; p.mirror = true; add(39, p);
    return t;
}

}  // namespace

ART_PICTURE(imgkez3) { RenderTable(img, Figure, Table()); }

const CharaInfo kAchaInfo = {
    "ACHA", Figure,
    [] { Pose p; p.armF = -15; p.armB = -165; p.eye = Eye::Open; p.mouth = Mouth::Grin; p.phase = 1; return p; }(),
    [] { Pose p; p.mouth = Mouth::Smile; return p; }(),
    [] { Pose p; p.eye = Eye::Wide; p.mouth = Mouth::Shout; return p; }(),
    17.0f, 10.5f, 4.2f, 1.15f, 0xe05020, 0x701818, 0xffe070, 0xff5020,
};

}  // namespace chara
