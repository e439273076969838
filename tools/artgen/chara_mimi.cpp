// mimi: a long-eared bunny girl with a pet bird that carries her opponents away (lavender, white).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

const Tones kLav{0xe8d0ff, 0xb890f0, 0x7858b8};
const Tones kLavDark{0xa080e0, 0x7858b8, 0x4c3880};
const Tones kEarIn{0xffd8e8, 0xffb0d0, 0xe088b0};
const Tones kSkin{0xfff0e0, 0xffd8c0, 0xe0a890};
const Tones kDress{0xffffff, 0xeef0ff, 0xb8b8e0};
const Tones kHair{0xffffff, 0xece4fc, 0xb4a8d8};
const Tones kBird{0xffffff, 0xf0f4ff, 0xb0b8e0};
const Tones kBeak{0xfff080, 0xffc030, 0xc08010};

// The bird, centred on (x, y); size 1 is the pet, about 2.2 the flyer. wing: 0 up, 1 level, 2 down.
void Bird(Canvas& c, float x, float y, float s, int wing, bool faceRight = false) {
    const float d = faceRight ? -1.f : 1.f;
    const float wy[3] = {-3.2f, -0.5f, 2.5f};
    // Far wing, body, tail, head, near wing.
    Part(c, Poly({x + d * 0.5f * s, y - 0.5f * s, x + d * 3.5f * s, y + wy[wing] * s - 0.5f * s, x + d * 2.5f * s, y + 0.8f * s}), kLav);
    Part(c, Poly({x + d * 2 * s, y, x + d * 4.2f * s, y - 0.6f * s, x + d * 4 * s, y + 1.2f * s}), kLav);
    Part(c, Ellipse(x, y, 2.6f * s, 2.0f * s), kBird, {1, 0.4f * s, 0.8f * s});
    Part(c, Disc(x - d * 2.0f * s, y - 1.2f * s, 1.5f * s), kBird, {1, 0.3f * s, 0.5f * s});
    Part(c, Poly({x - d * 3.2f * s, y - 1.5f * s, x - d * 4.8f * s, y - 0.9f * s, x - d * 3.2f * s, y - 0.4f * s}), kBeak, {1, 0, 0});
    Dot(c, std::floor(x - d * 2.4f * s), std::floor(y - 1.8f * s), kEyeInk);
    if (s > 1.5f) Dot(c, std::floor(x - d * 2.4f * s) + (faceRight ? 1 : -1), std::floor(y - 1.8f * s) - 1, kEyeInk);
    Part(c, Poly({x - d * 0.5f * s, y - 0.3f * s, x + d * 2.5f * s, y + wy[wing] * s, x + d * 2.0f * s, y + 1.0f * s,
                  x + d * 0.2f * s, y + 1.2f * s}),
         kLav, {1, 0.5f, 0.8f});
    // Crest feather.
    Part(c, Capsule(x - d * 2.0f * s, y - 2.6f * s, x - d * 1.2f * s, y - 3.8f * s, 0.5f * s), kLav, {1, 0, 0});
}

void Figure(Canvas& c, const Pose& p) {
    c.rot = p.rot;
    Build b;
    b.headR = 6.8f;
    b.bodyRX = 4.6f;
    b.bodyRY = 4.8f;
    b.legLen = 4.0f;
    b.armLen = 5.0f;
    Rig r = MakeRig(p, b);
    c.pivx = r.cx;
    c.pivy = r.ground - 10;
    const bool back = p.view == 1, front = p.view == 2;
    const float hx = r.headX, hy = r.headY + 2.5f;
    // Ears: long, up, drooping with sadness (look 3 or sad eyes) and twitching with phase.
    const bool droop = p.eye == Eye::Cry || p.eye == Eye::Sad;
    const float tw = (p.phase % 4 == 1) ? -12.f : (p.phase % 4 == 3) ? 10.f : 0.f;
    for (int k = 1; k >= 0; --k) {
        const float ax = hx - 1.5f + k * 4.0f, ay = hy - 5.0f;
        float ang = droop ? 110.0f + k * 30 : 165.0f - k * 22 + (k ? 0 : tw);
        if (front) ang = droop ? 120.0f - k * 240 : 170.0f - k * 20;
        float ex, ey;
        LimbEnd(ax, ay, ang, 7.5f, ex, ey);
        Part(c, Capsule(ax, ay, ex, ey, 2.1f), k ? kLavDark : kLav, {1, 0.6f, 1.0f});
        if (!back && k == 0) Part(c, Capsule(ax + (ex - ax) * 0.2f, ay + (ey - ay) * 0.2f, ex, ey, 0.9f), kEarIn, {0, 0, 0});
    }
    // Back limbs.
    Part(c, Capsule(r.shBX, r.shBY, r.handBX, r.handBY, 1.3f), kSkin);
    Part(c, Capsule(r.hipBX, r.hipBY, r.footBX, r.footBY, 1.4f), kSkin);
    Part(c, Ellipse(r.footBX - 0.6f, r.footBY - 0.4f, 2.2f, 1.6f), kLavDark);
    // Dress: white top, lavender flared skirt, and a cotton tail.
    Part(c, Disc(r.bodyX + r.bodyRX + 0.5f, r.bodyY + 1.5f, 1.8f), kDress);
    Part(c, Poly({r.bodyX - 3, r.bodyY - 1, r.bodyX + 3, r.bodyY - 1, r.bodyX + 6.2f, r.bodyY + 4.5f, r.bodyX - 6.2f, r.bodyY + 4.5f}),
         kLav, {1, 0.8f, 1.2f});
    Part(c, Ellipse(r.bodyX, r.bodyY - 1.5f, r.bodyRX * 0.85f, r.bodyRY * 0.6f), kDress);
    Part(c, Capsule(r.hipFX, r.hipFY + 1, r.footFX, r.footFY, 1.4f), kSkin);
    Part(c, Ellipse(r.footFX - 0.8f, r.footFY - 0.4f, 2.3f, 1.6f), kLav);
    // The front arm: hanging, it tucks under the chin; raised, it goes over the head.
    auto frontArm = [&] {
        Part(c, Capsule(r.shFX, r.shFY, r.handFX, r.handFY, 1.3f), kSkin);
        Part(c, Disc(r.handFX, r.handFY, 1.5f), kSkin);
    };
    if (std::fabs(p.armF) < 90) frontArm();
    // Head: silver-white bob hair round a soft face.
    Part(c, Disc(hx, hy, r.headR), kHair);
    if (!back) {
        const float fx = front ? hx : hx - 1.5f;
        Part(c, Ellipse(fx, hy + 1.6f, 5.4f, 4.9f), kSkin, {0, 0.8f, 1.2f});
        Part(c, Poly({hx - 7.2f, hy + 1, hx - 6, hy - 5, hx - 1, hy - 7, hx + 5, hy - 5, hx + 6.5f, hy + 2, hx + 3.5f, hy - 1.5f,
                      hx + 1, hy - 2.5f, hx - 2, hy - 1.8f, hx - 4.5f, hy - 2.5f, hx - 6, hy - 0.5f}),
             kHair, {0, 0.7f, 0});
        const float ex = front ? hx - 3.5f : hx - 5.0f;
        Eyes(c, ex, hy + 0.5f, front ? 5.0f : 4.2f, p.eye, p.look, 0x301850);
        MouthAt(c, front ? hx - 1.5f : hx - 3.8f, hy + 4.6f, p.mouth);
        Dot(c, ex - 0.5f, hy + 3.5f, kBlush);
        if (!front) Dot(c, ex + 4.5f, hy + 3.5f, kBlush);
    }
    // A ribbon between the ears.
    Part(c, Union(Poly({hx + 1, hy - 6, hx - 1.5f, hy - 8, hx - 1.5f, hy - 4.5f}), Poly({hx + 1, hy - 6, hx + 3.5f, hy - 8, hx + 3.5f, hy - 4.5f})),
         Tones{0xffb8e0, 0xff70b0, 0xc04080});
    if (std::fabs(p.armF) >= 90) frontArm();
    c.rot = 0;
    // The pet: on her head (extra 0) or fluttering around (extra 2: phase picks the spot).
    if (p.extra == 0) Bird(c, r.bodyX + 6.5f, r.bodyY - 5.0f, 1.3f, p.phase % 2 ? 1 : 0);
    if (p.extra == 2) {
        const float bx[4] = {8, 6, 9, 27}, by[4] = {8, 14, 4, 6};
        Bird(c, bx[p.phase % 4], by[p.phase % 4] + 2, 1.3f, p.phase % 3);
    }
    DrawFx(c, p.fx, hx, hy, r.ground, p.phase);
}

std::vector<CellPose> Table() {
    std::vector<CellPose> t = CommonActionPoses();
    auto add = [&](int n, Pose p) { t.push_back({n, p}); };
    Pose p;
    // Rest: ears twitching, the bird hopping about on her head.
    p = {}; p.armF = 15; add(0, p);
    p = {}; p.armF = 15; p.phase = 1; add(1, p);
    p = {}; p.armF = 15; p.phase = 3; p.eye = Eye::Blink; add(2, p);
    p = {}; p.armF = 100; p.look = 2; p.phase = 0; p.mouth = Mouth::Open; add(9, p);
    p = {}; p.armF = 120; p.look = 2; p.phase = 1; p.eye = Eye::Happy; add(10, p);
    // Fidget: playing with the bird.
    p = {}; p.look = 2; p.armF = 40; p.phase = 2; add(8, p);
    for (int k = 0; k < 3; ++k) {
        p = {}; p.extra = 2; p.phase = k; p.armF = 90 + 30 * k; p.armB = -20; p.eye = Eye::Happy; p.mouth = Mouth::Open; add(16 + k, p);
    }
    // Nervous: clutching her ears (22, the call for the bird, doubles as a worried shout).
    p = {}; p.armF = 160; p.armB = -160; p.eye = Eye::Wide; p.mouth = Mouth::Wavy; p.fx = FxSweat; p.squash = 0.6f; p.extra = 1; add(19, p);
    // Special: whistling, calling, waving the flyer on, then giggling.
    p = {}; p.armF = 120; p.armB = -10; p.eye = Eye::Shut; p.mouth = Mouth::Open; p.fx = FxNotes; p.extra = 1; p.phase = 1; add(21, p);
    p = {}; p.armF = 165; p.armB = -20; p.eye = Eye::Open; p.mouth = Mouth::Shout; p.extra = 1; p.phase = 0; add(22, p);
    p = {}; p.armF = 140; p.armB = -150; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.extra = 1; p.phase = 3; add(23, p);
    p = {}; p.armF = 60; p.armB = -60; p.tilt = 1; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxNotes; p.extra = 1; p.phase = 1; add(20, p);
    // Landing.
    p = {}; p.squash = 2.2f; p.armF = 70; p.armB = -70; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.fx = FxDust; p.phase = 0; add(24, p);
    p = {}; p.squash = 1.0f; p.armF = 50; p.armB = -50; p.eye = Eye::Blink; p.phase = 3; add(25, p);
    p = {}; p.armF = 30; p.armB = -30; p.eye = Eye::Open; p.phase = 1; add(26, p);
    p = {}; p.armF = 15; p.eye = Eye::Happy; p.mouth = Mouth::Smile; add(27, p);
    // End of a run: a happy hop and an ear-wiggle dance.
    p = {}; p.dy = -3; p.squash = -0.6f; p.armF = 150; p.armB = -150; p.legF = 30; p.legB = -20; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.phase = 2; add(28, p);
    p = {}; p.armF = 120; p.armB = 20; p.tilt = 1; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.phase = 1; add(29, p);
    p = {}; p.armF = 20; p.armB = -120; p.tilt = -1; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.phase = 3; add(30, p);
    // Victory dance with the bird circling.
    for (int k = 0; k < 4; ++k) {
        p = {}; p.extra = 2; p.phase = k; p.dy = (k % 2) ? -3.f : 0.f; p.armF = (k % 2) ? 165.f : 120.f; p.armB = (k % 2) ? -165.f : -60.f;
        p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = k == 1 ? unsigned(FxHeart) : k == 3 ? unsigned(FxSpark) : 0u; p.mirror = k == 2; add(32 + k, p);
    }
    // Defeat: sobbing with drooping ears, then sitting.
    p = {}; p.armF = 120; p.armB = -110; p.tilt = 1; p.eye = Eye::Cry; p.mouth = Mouth::Shout; p.fx = FxTears; p.phase = 0; add(36, p);
    p.squash = 0.6f; p.phase = 1; add(37, p);
    p = {}; p.squash = 2.2f; p.dy = 2; p.legF = 80; p.legB = 75; p.armF = 50; p.armB = -10; p.tilt = 1.5f; p.eye = Eye::Sad; p.mouth = Mouth::Frown; p.fx = FxTears; p.phase = 1; add(38, p);
    return t;
}

}  // namespace

ART_PICTURE(imgkez4) {
    RenderTable(img, Figure, Table());
    // 31: the flyer on the wing; 39: the flyer perched, talons down, wings spread (it sits on
    // top of a character drawn at the same spot, who hangs below it in cell 43).
    RenderCustom(img, 31, [](Canvas& c) { Bird(c, 18, 16, 2.4f, 0); });
    RenderCustom(img, 39, [](Canvas& c) {
        Flat(c, Rect(15, 9, 16, 12), 0xe0a020);
        Flat(c, Rect(20, 9, 21, 12), 0xe0a020);
        Bird(c, 18, 5.5f, 2.2f, 0);
    });
}

const CharaInfo kMimiInfo = {
    "MIMI", Figure,
    [] { Pose p; p.armF = -15; p.armB = -150; p.eye = Eye::Open; p.mouth = Mouth::Grin; p.extra = 0; p.phase = 1; return p; }(),
    [] { Pose p; p.mouth = Mouth::Smile; p.extra = 1; return p; }(),
    [] { Pose p; p.eye = Eye::Wide; p.mouth = Mouth::Shout; p.extra = 1; return p; }(),
    17.0f, 13.0f, 4.2f, 1.1f, 0x9070d0, 0x483078, 0xffffff, 0xc8a0ff,
};

}  // namespace chara
