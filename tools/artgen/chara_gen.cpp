// gen: the hidden master, an old stone golem with a glowing core (violet, gold).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

const Tones kStone{0xc8b8e8, 0x8878b8, 0x4c4078};
const Tones kStoneDark{0x8070b0, 0x5c4c90, 0x342858};
const Tones kGold{0xfffff0, 0xffe060, 0xd09018};
const Tones kCoreDim{0xd0b070, 0xa08040, 0x685028};
const Tones kCrystal{0xffe0ff, 0xd090ff, 0x8048c0};

void Figure(Canvas& c, const Pose& p) {
    // The old master stands a head taller than everyone else: draw him larger about his feet.
    const float big = 1.12f, s0 = c.scale;
    c.scale = s0 * big;
    c.ox += (s0 - c.scale) * 18;
    c.oy += (s0 - c.scale) * 29;
    c.rot = p.rot;
    Build b;
    b.headR = 4.6f;
    b.bodyRX = 7.4f;
    b.bodyRY = 6.2f;
    b.legLen = 3.4f;
    b.armLen = 6.0f;
    b.hipGap = 6.0f;
    b.neck = 1.0f;
    b.shoulderDrop = 2.0f;
    Rig r = MakeRig(p, b);
    r.shFX -= 2.0f;
    r.shBX += 1.0f;
    LimbEnd(r.shFX, r.shFY, p.armF, b.armLen, r.handFX, r.handFY);
    LimbEnd(r.shBX, r.shBY, p.armB, b.armLen, r.handBX, r.handBY);
    c.pivx = r.cx;
    c.pivy = r.ground - 10;
    const bool back = p.view == 1, front = p.view == 2;
    const bool dim = p.extra == 2, bright = p.extra == 1;
    const Tones& core = dim ? kCoreDim : kGold;
    // Back arm and leg.
    Part(c, Capsule(r.shBX, r.shBY, r.handBX, r.handBY, 2.4f), kStoneDark);
    Part(c, RotEllipse(r.handBX, r.handBY, 3.0f, 2.6f, 20), kStoneDark);
    Part(c, Rect(r.hipBX - 2.2f + (r.footBX - r.hipBX), r.hipBY - 1, r.hipBX + 2.2f + (r.footBX - r.hipBX), r.footBY + 0.5f), kStoneDark);
    // Body: a heavy boulder torso with a glowing core and a crack.
    const float bx = r.bodyX, by = r.bodyY;
    Part(c, Poly({bx - 7.5f, by - 5, bx - 5, by - 7.5f, bx + 5, by - 7.5f, bx + 8, by - 4.5f, bx + 7, by + 5.5f, bx + 4, by + 7, bx - 4,
                  by + 7, bx - 7, by + 5}),
         kStone, {1, 1.2f, 1.8f});
    if (!back) {
        const float kx = front ? bx : bx + 1.0f;
        Part(c, Disc(kx, by + 0.5f, 3.2f), Tones{0x383060, 0x383060, 0x383060}, {0, 0, 0});
        Part(c, Disc(kx, by + 0.5f, bright ? 2.8f : 2.3f), core, {0, 0.6f, 0.8f});
        if (!dim) Dot(c, kx - 1, by - 1, 0xffffff);
        if (bright) {
            for (int i = 0; i < 4; ++i) {
                const float a = Rad(45.0f + i * 90 + p.phase * 20);
                DotLine(c, kx + std::cos(a) * 4, by + 0.5f + std::sin(a) * 4, kx + std::cos(a) * 6, by + 0.5f + std::sin(a) * 6, 0xfff080);
            }
        }
    }
    DotLine(c, bx + 4, by - 6, bx + 2.5f, by - 2.5f, 0x3c3060);
    DotLine(c, bx + 2.5f, by - 2.5f, bx + 4, by + 1, 0x3c3060);
    if (dim) {
        DotLine(c, bx - 5, by + 2, bx - 2, by + 5, 0x3c3060);
        DotLine(c, bx + 5, by - 1, bx + 6, by + 4, 0x3c3060);
    }
    // Shoulder crystals.
    Part(c, Poly({bx + 4, by - 7, bx + 5.5f, by - 11.5f, bx + 7.5f, by - 7}), kCrystal, {1, 0.6f, 0.6f});
    Part(c, Poly({bx + 6.5f, by - 6.5f, bx + 9, by - 9.5f, bx + 9, by - 5.5f}), kCrystal, {1, 0.6f, 0.6f});
    Part(c, Rect(r.hipFX - 2.4f + (r.footFX - r.hipFX), r.hipFY - 1, r.hipFX + 2.4f + (r.footFX - r.hipFX), r.footFY + 0.5f), kStone,
         {1, 0.8f, 1.0f});
    // Front arm: a long heavy arm with a big fist, behind the head
    // so the glowing eyes stay in view even with the fists raised.
    Part(c, Capsule(r.shFX, r.shFY, r.handFX, r.handFY, 2.6f), kStone);
    Part(c, RotEllipse(r.handFX, r.handFY, 3.3f, 2.8f, 20), kStone, {1, 0.8f, 1.0f});
    // Head: a small block with glowing slit eyes, sunk between the shoulders.
    const float hx = r.headX - 1.5f, hy = r.headY - 0.5f;
    Part(c, Poly({hx - 4.5f, hy - 3, hx - 3, hy - 4.8f, hx + 3.5f, hy - 4.8f, hx + 4.8f, hy - 3, hx + 4.5f, hy + 3.5f, hx - 4.5f, hy + 3.5f}), kStone,
         {1, 0.8f, 1.2f});
    if (!back) {
        const float ex = front ? hx - 3.0f : hx - 4.0f;
        const uint32_t glow = dim ? 0xa08040 : 0xffe060;
        switch (p.eye) {
            case Eye::Shut:
            case Eye::Blink:
            case Eye::Sleepy:
                Flat(c, Rect(ex, hy + 0.5f, ex + 2, hy + 1.5f), 0x3c3060);
                Flat(c, Rect(ex + 3.5f, hy + 0.5f, ex + 5.5f, hy + 1.5f), 0x3c3060);
                break;
            case Eye::Happy:
                Eyes(c, ex, hy - 1, 3.5f, Eye::Happy, 0, glow, glow);
                break;
            case Eye::Dizzy:
            case Eye::Cry:
            case Eye::Sad:
                Eyes(c, ex, hy - 1, 3.5f, p.eye, 0, glow, glow);
                break;
            default: {
                const float ly = p.eye == Eye::Wide ? 1.0f : 0.0f;
                Flat(c, Rect(ex, hy - ly, ex + 2, hy + 1.5f), glow);
                Flat(c, Rect(ex + 3.5f, hy - ly, ex + 5.5f, hy + 1.5f), glow);
                if (p.eye == Eye::Angry) DotLine(c, ex - 0.5f, hy - 2, ex + 5.5f, hy - 1, 0x3c3060);
            }
        }
        // A mossy beard of a jaw.
        Flat(c, Rect(ex + 0.5f, hy + 2.5f, ex + (p.mouth == Mouth::Open || p.mouth == Mouth::Shout ? 4.5f : 3.5f), hy + 3.5f), 0x3c3060);
    }
    c.rot = 0;
    DrawFx(c, p.fx, hx, hy - 1, r.ground, p.phase);
}

std::vector<CellPose> Table() {
    std::vector<CellPose> t = CommonActionPoses();
    auto add = [&](int n, Pose p) { t.push_back({n, p}); };
    Pose p;
    // Rest: slow breathing, the core pulsing.
    p = {}; p.armF = 5; p.armB = -5; p.mouth = Mouth::None; add(0, p);
    p.squash = 0.4f; p.extra = 1; p.phase = 1; add(1, p);
    // Fidget: arms folded, eyes flaring.
    p = {}; p.armF = 70; p.armB = 60; p.eye = Eye::Shut; p.mouth = Mouth::None; add(2, p);
    p = {}; p.armF = 70; p.armB = 60; p.eye = Eye::Wide; p.extra = 1; p.fx = FxSpark; add(10, p);
    // Nervous: glancing, bracing against a rumble.
    p = {}; p.look = 1; p.armF = 30; p.armB = -30; p.eye = Eye::Open; p.fx = FxSweat; add(8, p);
    p = {}; p.armF = 40; p.armB = -40; p.dx = 0.7f; p.squash = 0.6f; p.eye = Eye::Wide; p.fx = FxSweat; add(9, p);
    p.dx = -0.7f; p.phase = 1; add(16, p);
    p = {}; p.armF = 90; p.armB = -90; p.squash = 1.0f; p.eye = Eye::Angry; add(17, p);
    // Landing: a heavy thump.
    p = {}; p.squash = 2.2f; p.armF = 60; p.armB = -60; p.eye = Eye::Shut; p.fx = FxDust; add(20, p);
    p = {}; p.squash = 1.2f; p.armF = 40; p.armB = -40; p.eye = Eye::Open; p.phase = 1; add(21, p);
    p = {}; p.squash = 0.4f; p.armF = 20; p.armB = -20; p.eye = Eye::Open; add(22, p);
    p = {}; p.armF = 5; p.armB = -5; p.eye = Eye::Open; p.extra = 1; add(23, p);
    // End of a run: a stomp and a raised fist.
    p = {}; p.squash = 1.0f; p.legF = 30; p.armF = 40; p.armB = -40; p.eye = Eye::Angry; p.fx = FxDust; add(24, p);
    p = {}; p.armF = 170; p.armB = -30; p.eye = Eye::Angry; p.extra = 1; p.mouth = Mouth::Open; add(25, p);
    p = {}; p.armF = 110; p.armB = -30; p.eye = Eye::Open; p.extra = 1; add(26, p);
    p = {}; p.armF = 70; p.armB = 60; p.eye = Eye::Happy; p.extra = 1; add(27, p);
    // Victory: powering up to a roar.
    p = {}; p.squash = 1.0f; p.armF = 40; p.armB = -40; p.eye = Eye::Shut; p.extra = 1; add(28, p);
    p = {}; p.squash = 0.4f; p.armF = 100; p.armB = -100; p.eye = Eye::Open; p.extra = 1; p.phase = 1; add(29, p);
    p = {}; p.armF = 150; p.armB = -150; p.eye = Eye::Angry; p.mouth = Mouth::Open; p.extra = 1; add(30, p);
    p = {}; p.dy = -1; p.armF = 170; p.armB = -170; p.eye = Eye::Wide; p.mouth = Mouth::Shout; p.extra = 1; p.fx = FxSpark | FxStars; add(39, p);
    p = {}; p.armF = 165; p.armB = -20; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.extra = 1; p.fx = FxSpark; p.phase = 1; add(31, p);
    // Defeat: cracked and crumbled, the core dim.
    p = {}; p.squash = 1.4f; p.armF = 20; p.armB = -20; p.tilt = 1.5f; p.eye = Eye::Wide; p.extra = 2; p.fx = FxShock; add(38, p);
    p = {}; p.squash = 2.2f; p.dy = 2; p.legF = 80; p.legB = 70; p.armF = 20; p.armB = -10; p.tilt = 2; p.eye = Eye::Sad; p.extra = 2; add(18, p);
    p.fx = FxSweat; p.phase = 1; p.squash = 2.4f; add(19, p);
    // The earthquake: gather, raise both fists, leap, slam.
    p = {}; p.squash = 1.6f; p.armF = 30; p.armB = -30; p.eye = Eye::Angry; p.extra = 1; add(32, p);
    p = {}; p.armF = 160; p.armB = -160; p.eye = Eye::Angry; p.mouth = Mouth::Open; p.extra = 1; add(33, p);
    p = {}; p.squash = -0.6f; p.armF = 178; p.armB = -178; p.eye = Eye::Wide; p.mouth = Mouth::Shout; p.extra = 1; p.fx = FxSpark; add(34, p);
    p = {}; p.dy = -4; p.armF = 175; p.armB = -175; p.legF = 20; p.legB = -20; p.eye = Eye::Angry; p.extra = 1; add(35, p);
    p = {}; p.dy = -4; p.armF = 150; p.armB = -150; p.legF = 30; p.legB = -30; p.eye = Eye::Angry; p.mouth = Mouth::Shout; p.extra = 1; p.phase = 1; add(36, p);
    p = {}; p.squash = 2.4f; p.armF = 60; p.armB = -60; p.eye = Eye::Shut; p.mouth = Mouth::Shout; p.extra = 1; p.fx = FxDust | FxStars; add(37, p);
    return t;
}

}  // namespace

ART_PICTURE(imgkez7) { RenderTable(img, Figure, Table()); }

const CharaInfo kGenInfo = {
    "GEN", Figure,
    [] { Pose p; p.armF = 20; p.armB = -160; p.eye = Eye::Open; p.mouth = Mouth::Open; p.extra = 1; return p; }(),
    [] { Pose p; p.mouth = Mouth::None; return p; }(),
    [] { Pose p; p.eye = Eye::Wide; p.mouth = Mouth::Open; p.extra = 1; return p; }(),
    17.0f, 10.0f, 3.4f, 0.95f, 0x6c5ca8, 0x241c48, 0xfff0a0, 0xb080ff,
};

}  // namespace chara
