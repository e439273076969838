// phew: a quick little whirlwind digger with goggles and a long scarf (mint, white).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

const Tones kMint{0x9cf8d0, 0x48d8a0, 0x1c9870};
const Tones kMintDark{0x40b890, 0x208868, 0x105848};
const Tones kScarf{0xffffff, 0xe4eef0, 0xa8bcc8};
const Tones kSkin{0xffe8d0, 0xf8c8a0, 0xd09070};
const Tones kGlass{0xc8f8ff, 0x58c0f0, 0x2870b0};
const Tones kStrap{0x988070, 0x705040, 0x483028};
const Tones kBoot{0xffffff, 0xd8e0e8, 0x98a8b8};
const Tones kShorts{0x4890a0, 0x2c6878, 0x184050};

void Scarf(Canvas& c, float x, float y, int phase, float lift) {
    // The long tail streams behind, waving.
    float px = x, py = y;
    for (int i = 1; i <= 6; ++i) {
        const float nx = x + 2.6f * i, ny = y + 0.7f * i - lift * i + std::sin(phase * 1.57f + i * 1.1f) * 1.3f;
        Part(c, Capsule(px, py, nx, ny, i < 6 ? 1.6f : 1.2f), (i % 3 == 2) ? kMint : kScarf, {1, 0.6f, 1.0f});
        px = nx;
        py = ny;
    }
}

void Tornado(Canvas& c, int k) {
    // The whirlwind form of the special move: stacked spinning rings.
    for (int i = 0; i < 7; ++i) {
        const float y = 28 - i * 3.6f, rx = 3.5f + i * 1.6f, sh = std::sin((k * 2.1f + i) * 1.3f) * 2.0f;
        Part(c, Ellipse(18 + sh, y, rx, 2.3f), (i + k) % 2 ? kMint : kScarf, {1, 0.8f, 1.2f});
    }
    // Goggle glint and streaming scarf ends in the wind.
    Part(c, Disc(15 + (k % 3), 15, 1.8f), kGlass);
    Dot(c, 14 + (k % 3), 14, 0xffffff);
    Part(c, Capsule(23 + k, 8, 31, 5 + k, 1.2f), kScarf);
    for (int i = 0; i < 3; ++i) Flat(c, Rect(3 + i * 2 + k, 10 + i * 7, 7 + i * 2 + k, 11 + i * 7), 0xe8fff8);
}

void Figure(Canvas& c, const Pose& p) {
    if (p.extra >= 1 && p.extra <= 3) {
        Tornado(c, p.extra);
        return;
    }
    c.rot = p.rot;
    Build b;
    b.headR = 7.2f;
    b.bodyRX = 4.6f;
    b.bodyRY = 4.6f;
    b.legLen = 4.2f;
    b.armLen = 5.0f;
    Rig r = MakeRig(p, b);
    c.pivx = r.cx;
    c.pivy = r.ground - 10;
    const bool back = p.view == 1, front = p.view == 2;
    // Back limbs.
    Part(c, Capsule(r.shBX, r.shBY, r.handBX, r.handBY, 1.5f), kMintDark);
    Part(c, Disc(r.handBX, r.handBY, 1.7f), kBoot);
    Part(c, Capsule(r.hipBX, r.hipBY, r.footBX, r.footBY, 1.6f), kShorts);
    Part(c, Ellipse(r.footBX - 0.5f, r.footBY - 0.3f, 2.3f, 1.6f), kBoot);
    if (!back) Scarf(c, r.headX + 3, r.headY + 6.5f, p.phase, p.dy < -2 ? 0.6f : 0.0f);
    // Body.
    Part(c, Ellipse(r.bodyX, r.bodyY, r.bodyRX, r.bodyRY), kMint);
    if (!back) Part(c, Ellipse(r.bodyX - 1.2f, r.bodyY + 1, r.bodyRX * 0.55f, r.bodyRY * 0.6f), kScarf, {0, 0.6f, 1.0f});
    Part(c, Capsule(r.hipFX, r.hipFY, r.footFX, r.footFY, 1.6f), kShorts);
    Part(c, Ellipse(r.footFX - 0.8f, r.footFY - 0.3f, 2.5f, 1.6f), kBoot);
    // The front arm: hanging, it tucks under the chin; raised, it goes over the head.
    auto frontArm = [&] {
        Part(c, Capsule(r.shFX, r.shFY, r.handFX, r.handFY, 1.5f), kMint);
        Part(c, Disc(r.handFX, r.handFY, 1.8f), kBoot);
    };
    if (std::fabs(p.armF) < 90) frontArm();
    // Head: mint hair with a whirl tuft, goggles on the brow.
    const float hx = r.headX, hy = r.headY, R = r.headR;
    Part(c, Union(Poly({hx + 1, hy - R + 1.5f, hx + 6, hy - R - 4, hx + 4.5f, hy - R + 3}), Disc(hx, hy, R)), kMint);
    if (!back) {
        const float fx = front ? hx - 0.5f : hx - 1.6f;
        Part(c, Ellipse(fx, hy + 1.6f, R * 0.8f, R * 0.72f), kSkin, {0, 0.8f, 1.2f});
        // Fringe over the face.
        Part(c, Poly({hx - R - 0.5f, hy - 1, hx - R + 1, hy - 4, hx + 2, hy - R + 0.5f, hx + R - 1, hy - 1, hx + 3, hy - 1.5f,
                      hx + 0.5f, hy - 0.5f, hx - 2.5f, hy - 1.5f}),
             kMint, {0, 0.7f, 0});
        const float ex = front ? hx - 3.5f : hx - 5.0f;
        Eyes(c, ex, hy, front ? 4.5f : 4.0f, p.eye, p.look);
        MouthAt(c, front ? hx - 1.5f : hx - 3.5f, hy + 4.5f, p.mouth);
        if (p.eye != Eye::Wide) Dot(c, ex - 0.5f, hy + 3, kBlush);
    } else {
        Part(c, Disc(hx + 1, hy, 2.5f), kMintDark, {0, 0, 1});
    }
    // Goggles strap and lenses.
    Part(c, Poly({hx - R, hy - 4.5f, hx + R, hy - 3.5f, hx + R, hy - 2, hx - R, hy - 3}), kStrap, {0, 0, 0.8f});
    if (!back) {
        Part(c, Disc(hx - 4, hy - 4.5f, 2.4f), kGlass);
        Part(c, Disc(hx + 0.8f, hy - 4.2f, 2.2f), kGlass);
        Dot(c, hx - 5, hy - 5.5f, 0xffffff);
    }
    // Scarf knot at the neck.
    Part(c, Ellipse(r.headX + 0.5f, r.headY + R - 0.8f, 3.8f, 1.6f), kScarf);
    if (back) Scarf(c, r.headX + 3, r.headY + 6.5f, p.phase, 0.8f);
    if (std::fabs(p.armF) >= 90) frontArm();
    c.rot = 0;
    DrawFx(c, p.fx, hx, hy, r.ground, p.phase);
}

std::vector<CellPose> Table() {
    std::vector<CellPose> t = CommonActionPoses();
    auto add = [&](int n, Pose p) { t.push_back({n, p}); };
    Pose p;
    // Rest: a springy bob with the scarf streaming.
    p = {}; p.phase = 0; add(0, p);
    p.dy = -1; p.squash = -0.5f; p.phase = 1; p.armF = 20; add(1, p);
    p = {}; p.squash = 0.6f; p.phase = 2; p.armF = 5; add(2, p);
    p = {}; p.eye = Eye::Blink; p.phase = 3; add(10, p);
    // Win loop: jumping cheer.
    p = {}; p.dy = -4; p.squash = -0.8f; p.armF = 165; p.armB = -160; p.legF = 25; p.legB = -20; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxSpark; p.phase = 1;
    add(8, p);
    p = {}; p.squash = 1.0f; p.armF = 130; p.armB = -130; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxSpark; p.phase = 3;
    add(9, p);
    // Winding up, then a spin on the spot.
    p = {}; p.squash = 1.2f; p.armF = -40; p.armB = -70; p.tilt = 1.5f; p.eye = Eye::Angry; p.mouth = Mouth::Flat; p.phase = 2;
    add(16, p);
    p = {}; p.armF = 95; p.armB = -95; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxSpeed; p.phase = 0;
    add(17, p);
    p = {}; p.view = 1; p.armF = 95; p.armB = -95; p.mouth = Mouth::None; p.fx = FxSpeed; p.phase = 1;
    add(18, p);
    p = {}; p.mirror = true; p.armF = 95; p.armB = -95; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.phase = 2;
    add(19, p);
    p = {}; p.view = 2; p.armF = 100; p.armB = -100; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxSpeed; p.phase = 3;
    add(20, p);
    // Nervous glances.
    p = {}; p.look = 1; p.armF = 30; p.armB = -10; p.eye = Eye::Open; p.mouth = Mouth::Wavy; p.fx = FxSweat; p.phase = 0;
    add(21, p);
    p = {}; p.eye = Eye::Wide; p.armF = 60; p.armB = 20; p.mouth = Mouth::Wavy; p.fx = FxSweat; p.phase = 2; p.squash = 0.4f;
    add(22, p);
    // Arms up, a hop, the whirlwind.
    p = {}; p.armF = 170; p.armB = -170; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.phase = 1;
    add(23, p);
    p = {}; p.dy = -3; p.squash = -0.8f; p.armF = 120; p.armB = -60; p.legF = 30; p.legB = -25; p.eye = Eye::Open; p.mouth = Mouth::Open; p.phase = 2;
    add(24, p);
    p = {}; p.extra = 1; add(25, p);
    p.extra = 2; add(26, p);
    p.extra = 3; add(27, p);
    // Landing: ready, squash, recover, balance.
    p = {}; p.armF = 20; p.armB = -30; p.mouth = Mouth::Grin; p.phase = 1;
    add(28, p);
    p = {}; p.squash = 2.4f; p.armF = 80; p.armB = -80; p.legF = 45; p.legB = -40; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.fx = FxDust; p.phase = 2;
    add(29, p);
    p = {}; p.squash = 1.0f; p.armF = 60; p.armB = -60; p.legF = 20; p.legB = -20; p.eye = Eye::Blink; p.phase = 3;
    add(30, p);
    p = {}; p.armF = 90; p.armB = -90; p.eye = Eye::Open; p.mouth = Mouth::Smile; p.phase = 0;
    add(31, p);
    // End of a run: skid, pump the fist, a cool pose.
    p = {}; p.tilt = -1.5f; p.armF = -30; p.armB = -60; p.legF = 40; p.legB = 10; p.eye = Eye::Shut; p.mouth = Mouth::Grin; p.fx = FxDust; p.phase = 1;
    add(32, p);
    p = {}; p.dy = -1; p.armF = 170; p.armB = -30; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.phase = 2;
    add(33, p);
    p = {}; p.armF = 110; p.armB = -20; p.squash = 0.5f; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.phase = 3;
    add(34, p);
    p = {}; p.armF = 140; p.armB = -10; p.eye = Eye::Open; p.mouth = Mouth::Grin; p.fx = FxSpark; p.phase = 0;
    add(35, p);
    // Defeat: sitting and crying, and the collapse before it.
    p = {}; p.squash = 2.2f; p.dy = 2; p.legF = 80; p.legB = 75; p.armF = 100; p.armB = -20; p.eye = Eye::Cry; p.mouth = Mouth::Shout; p.fx = FxTears; p.phase = 0;
    add(36, p);
    p.eye = Eye::Cry; p.armF = 120; p.fx = FxTears; p.phase = 1; p.tilt = 0.5f;
    add(37, p);
    p = {}; p.squash = 2.4f; p.dy = 2; p.legF = 85; p.legB = 80; p.armF = 10; p.armB = -10; p.eye = Eye::Sad; p.mouth = Mouth::Frown; p.tilt = 1.5f; p.phase = 2;
    add(38, p);
    // A somersault in the air.
    p = {}; p.dy = -5; p.rot = -100; p.armF = 150; p.armB = -150; p.legF = 60; p.legB = 50; p.eye = Eye::Shut; p.mouth = Mouth::Grin; p.phase = 3;
    add(39, p);
    return t;
}

}  // namespace

ART_PICTURE(imgkez0) { RenderTable(img, Figure, Table()); }

const CharaInfo kPhewInfo = {
    "PHEW", Figure,
    [] { Pose p; p.armF = -15; p.armB = -160; p.eye = Eye::Open; p.mouth = Mouth::Open; p.phase = 1; return p; }(),
    [] { Pose p; p.mouth = Mouth::Smile; return p; }(),
    [] { Pose p; p.eye = Eye::Wide; p.mouth = Mouth::Shout; return p; }(),
    17.0f, 11.5f, 4.2f, 1.15f, 0x2c8868, 0x104838, 0xe8fff4, 0x48d8a0,
};

}  // namespace chara
