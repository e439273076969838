// mimi: a long-eared bunny girl with a pet bird that carries her opponents away (lavender, white).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

constexpr Tones kLav{0xe8d0ff, 0xb890f0, 0x7858b8};
constexpr Tones kLavDark{0xa080e0, 0x7858b8, 0x4c3880};
constexpr Tones kEarIn{0xffd8e8, 0xffb0d0, 0xe088b0};
constexpr Tones kSkin{0xfff0e0, 0xffd8c0, 0xe0a890};
constexpr Tones kDress{0xffffff, 0xeef0ff, 0xb8b8e0};
constexpr Tones kHair{0xffffff, 0xece4fc, 0xb4a8d8};
constexpr Tones kBird{0xffffff, 0xf0f4ff, 0xb0b8e0};
constexpr Tones kBeak{0xfff080, 0xffc030, 0xc08010};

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
    if (s > 1.5f) Dot(c, std::floor(x - d * 2.4f * s) + (faceRight ? 1.f : -1.f), std::floor(y - 1.8f * s) - 1, kEyeInk);
    Part(c, Poly({x - d * 0.5f * s, y - 0.3f * s, x + d * 2.5f * s, y + wy[wing] * s, x + d * 2.0f * s, y + 1.0f * s,
                  x + d * 0.2f * s, y + 1.2f * s}),
         kLav, {1, 0.5f, 0.8f});
    // Crest feather.
    Part(c, Capsule(x - d * 2.0f * s, y - 2.6f * s, x - d * 1.2f * s, y - 3.8f * s, 0.5f * s), kLav, {1, 0, 0});
}

// Ears: long, up, drooping with sadness (sad or crying eyes) and twitching with the phase.
void Ears(Canvas& c, const Body& b, const Pose& p) {
    const float hx = b.hx, hy = b.hy;
    const bool droop = p.eye == Eye::Cry || p.eye == Eye::Sad;
    const float tw = (p.phase % 4 == 1) ? -12.f : (p.phase % 4 == 3) ? 10.f : 0.f;
    for (int k = 1; k >= 0; --k) {
        const float ax = hx - 1.5f + float(k) * 4.0f, ay = hy - 5.0f;
        float ang = droop ? 110.0f + float(k * 30) : 165.0f - float(k * 22) + (k ? 0 : tw);
        if (b.front) ang = droop ? 120.0f - float(k * 240) : 170.0f - float(k * 20);
        float ex, ey;
        LimbEnd(ax, ay, ang, 7.5f, ex, ey);
        Part(c, Capsule(ax, ay, ex, ey, 2.1f), k ? kLavDark : kLav, {1, 0.6f, 1.0f});
        if (!b.back && k == 0) Part(c, Capsule(ax + (ex - ax) * 0.2f, ay + (ey - ay) * 0.2f, ex, ey, 0.9f), kEarIn, {0, 0, 0});
    }
}

// Dress: white top, lavender flared skirt, and a cotton tail.
void Torso(Canvas& c, const Body& b, const Pose&) {
    const Rig& r = b.r;
    Part(c, Disc(r.bodyX + r.bodyRX + 0.5f, r.bodyY + 1.5f, 1.8f), kDress);
    Part(c, Poly({r.bodyX - 3, r.bodyY - 1, r.bodyX + 3, r.bodyY - 1, r.bodyX + 6.2f, r.bodyY + 4.5f, r.bodyX - 6.2f, r.bodyY + 4.5f}),
         kLav, {1, 0.8f, 1.2f});
    Part(c, Ellipse(r.bodyX, r.bodyY - 1.5f, r.bodyRX * 0.85f, r.bodyRY * 0.6f), kDress);
}

// Silver-white bob hair round a soft face, a ribbon between the ears.
void Head(Canvas& c, const Body& b, const Pose& p) {
    const float hx = b.hx, hy = b.hy;
    const bool front = b.front;
    Part(c, Disc(hx, hy, b.r.headR), kHair);
    if (!b.back) {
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
    Part(c, Union(Poly({hx + 1, hy - 6, hx - 1.5f, hy - 8, hx - 1.5f, hy - 4.5f}), Poly({hx + 1, hy - 6, hx + 3.5f, hy - 8, hx + 3.5f, hy - 4.5f})),
         Tones{0xffb8e0, 0xff70b0, 0xc04080});
}

// The pet sitting on her shoulder: a round chick of a bird with a big eye, a yellow beak, a
// crest and a folded wing, so it reads as a creature at 36x36.
void PerchedPet(Canvas& c, float x, float y, bool flap) {
    const float s = 1.25f;  // it faces away from her, to the right
    Part(c, Poly({x - 2.2f * s, y, x - 4.2f * s, y - 1.8f * s, x - 3.8f * s, y + 1.0f * s}), kLav, {1, 0, 0});  // tail
    Part(c, Ellipse(x, y, 2.8f * s, 2.5f * s), kBird, {1, 0.4f, 0.8f});
    Part(c, Poly({x + 2.3f * s, y - 0.9f * s, x + 4.4f * s, y - 0.1f * s, x + 2.3f * s, y + 0.8f * s}), kBeak, {1, 0, 0});
    Part(c, Ellipse(x - 1.2f * s, y + (flap ? -0.2f : 0.9f) * s, 1.3f * s, 0.9f * s), kLav, {1, 0.3f, 0.6f});  // wing
    Part(c, Capsule(x + 0.6f * s, y - 2.2f * s, x - 0.2f * s, y - 3.8f * s, 0.5f * s), kLav, {1, 0, 0});         // crest
    for (int k = 0; k < 4; ++k) Dot(c, std::floor(x + 1.0f * s) + float(k % 2), std::floor(y - 1.4f * s) + float(k / 2), kEyeInk);
}

// The pet: on her head (extra 0) or fluttering around (extra 2: the phase picks the spot).
void Pet(Canvas& c, const Body& b, const Pose& p) {
    if (p.extra == 0) PerchedPet(c, b.r.bodyX + 9.5f, b.r.bodyY - 4.5f, p.phase % 2 == 1);
    if (p.extra == 2) {
        const float bx[4] = {8, 6, 9, 27}, by[4] = {8, 14, 4, 6};
        Bird(c, bx[p.phase % 4], by[p.phase % 4] + 2, 1.3f, p.phase % 3);
    }
}

// 31: the flyer on the wing.
void Flyer(Canvas& c) { Bird(c, 18, 16, 2.4f, 0); }

// 39: the flyer perched, talons down, wings spread (it sits on top of a character drawn at the
// same spot, who hangs below it in cell 43).
void FlyerPerched(Canvas& c) {
    Flat(c, Rect(15, 9, 16, 12), 0xe0a020);
    Flat(c, Rect(20, 9, 21, 12), 0xe0a020);
    Bird(c, 18, 5.5f, 2.2f, 0);
}

}  // namespace

const Chara kMimi = {
    .name = "MIMI",
    .look =
        {
            .build = {.headR = 6.8f, .bodyRX = 4.6f, .bodyRY = 4.8f, .legLen = 4.0f, .armLen = 5.0f},
            .headDy = 2.5f,
            .backArm = {.limb = Stroke(1.3f, kSkin)},
            .backLeg = {.limb = Stroke(1.4f, kSkin), .end = OvalAt(-0.6f, -0.4f, 2.2f, 1.6f, kLavDark)},
            .frontLeg = {.limb = Stroke(1.4f, kSkin), .end = OvalAt(-0.8f, -0.4f, 2.3f, 1.6f, kLav), .jointDy = 1},
            .frontArm = {.limb = Stroke(1.3f, kSkin), .end = Round(1.5f, kSkin)},
            .behind = Ears,
            .torso = Torso,
            .head = Head,
            .props = Pet,
        },
    .poses =
        {
            // Rest: ears twitching, the bird hopping about on her head.
            {0, {.armF = 15}},
            {1, {.armF = 15, .phase = 1}},
            {2, {.armF = 15, .eye = Eye::Blink, .phase = 3}},
            {9, {.armF = 100, .mouth = Mouth::Open, .look = 2}},
            {10, {.armF = 120, .eye = Eye::Happy, .look = 2, .phase = 1}},
            // Fidget: playing with the bird.
            {8, {.armF = 40, .look = 2, .phase = 2}},
            {16, {.armF = 90, .armB = -20, .eye = Eye::Happy, .mouth = Mouth::Open, .extra = 2}},
            {17, {.armF = 120, .armB = -20, .eye = Eye::Happy, .mouth = Mouth::Open, .extra = 2, .phase = 1}},
            {18, {.armF = 150, .armB = -20, .eye = Eye::Happy, .mouth = Mouth::Open, .extra = 2, .phase = 2}},
            // Nervous: clutching her ears (22, the call for the bird, doubles as a worried shout).
            {19, {.squash = 0.6f, .armF = 160, .armB = -160, .eye = Eye::Wide, .mouth = Mouth::Wavy, .fx = FxSweat, .extra = 1}},
            // Special: whistling, calling, waving the flyer on, then giggling.
            {21, {.armF = 120, .eye = Eye::Shut, .mouth = Mouth::Open, .fx = FxNotes, .extra = 1, .phase = 1}},
            {22, {.armF = 165, .armB = -20, .mouth = Mouth::Shout, .extra = 1}},
            {23, {.armF = 140, .armB = -150, .eye = Eye::Happy, .mouth = Mouth::Grin, .extra = 1, .phase = 3}},
            {20, {.armF = 60, .armB = -60, .eye = Eye::Happy, .mouth = Mouth::Grin, .fx = FxNotes, .extra = 1, .tilt = 1, .phase = 1}},
            // Landing.
            {24, {.squash = 2.2f, .armF = 70, .armB = -70, .eye = Eye::Shut, .mouth = Mouth::Flat, .fx = FxDust}},
            {25, {.squash = 1.0f, .armF = 50, .armB = -50, .eye = Eye::Blink, .phase = 3}},
            {26, {.armF = 30, .armB = -30, .phase = 1}},
            {27, {.armF = 15, .eye = Eye::Happy}},
            // End of a run: a happy hop and an ear-wiggle dance.
            {28, {.dy = -3, .squash = -0.6f, .armF = 150, .armB = -150, .legF = 30, .legB = -20, .eye = Eye::Happy, .mouth = Mouth::Grin, .phase = 2}},
            {29, {.armF = 120, .armB = 20, .eye = Eye::Happy, .mouth = Mouth::Open, .tilt = 1, .phase = 1}},
            {30, {.armF = 20, .armB = -120, .eye = Eye::Happy, .mouth = Mouth::Open, .tilt = -1, .phase = 3}},
            // Victory dance with the bird circling.
            {32, {.armF = 120.f, .armB = -60.f, .eye = Eye::Happy, .mouth = Mouth::Grin, .extra = 2}},
            {33, {.dy = -3.f, .armF = 165.f, .armB = -165.f, .eye = Eye::Happy, .mouth = Mouth::Grin, .fx = FxHeart, .extra = 2, .phase = 1}},
            {34, {.armF = 120.f, .armB = -60.f, .eye = Eye::Happy, .mouth = Mouth::Grin, .extra = 2, .phase = 2, .mirror = true}},
            {35, {.dy = -3.f, .armF = 165.f, .armB = -165.f, .eye = Eye::Happy, .mouth = Mouth::Grin, .fx = FxSpark, .extra = 2, .phase = 3}},
            // Defeat: sobbing with drooping ears, then sitting.
            {36, {.armF = 120, .armB = -110, .eye = Eye::Cry, .mouth = Mouth::Shout, .fx = FxTears, .tilt = 1}},
            {37, {.squash = 0.6f, .armF = 120, .armB = -110, .eye = Eye::Cry, .mouth = Mouth::Shout, .fx = FxTears, .tilt = 1, .phase = 1}},
            {38, {.dy = 2, .squash = 2.2f, .armF = 50, .legF = 80, .legB = 75, .eye = Eye::Sad, .mouth = Mouth::Frown, .fx = FxTears, .tilt = 1.5f, .phase = 1}},
        },
    .cells = {{31, Flyer}, {39, FlyerPerched}},
    .portrait = {.armF = -15, .armB = -150, .mouth = Mouth::Cat, .phase = 1},
    .calm = {.extra = 1},
    .alarmed = {.eye = Eye::Wide, .mouth = Mouth::Shout, .extra = 1},
    .headX = 17.0f, .headY = 13.0f, .portraitZoom = 4.2f, .faceZoom = 1.1f,
    .back0 = 0x9070d0, .back1 = 0x483078, .nameTop = 0xffffff, .nameBottom = 0xc8a0ff,
};

}  // namespace chara

ART_PICTURE(imgkez4) { chara::DrawSheet(img, chara::kMimi); }
