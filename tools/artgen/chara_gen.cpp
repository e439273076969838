// gen: the hidden master, an old stone golem with a glowing core (violet, gold).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

constexpr Tones kStone{0xc8b8e8, 0x8878b8, 0x4c4078};
constexpr Tones kStoneDark{0x8070b0, 0x5c4c90, 0x342858};
constexpr Tones kGold{0xfffff0, 0xffe060, 0xd09018};
constexpr Tones kCoreDim{0xd0b070, 0xa08040, 0x685028};
constexpr Tones kCrystal{0xffe0ff, 0xd090ff, 0x8048c0};

// A heavy boulder torso with a glowing core (bright with extra 1, dim and cracked with
// extra 2) and crystals on the shoulders.
void Torso(Canvas& c, const Body& b, const Pose& p) {
    const bool dim = p.extra == 2, bright = p.extra == 1;
    const float bx = b.r.bodyX, by = b.r.bodyY;
    Part(c, Poly({bx - 7.5f, by - 5, bx - 5, by - 7.5f, bx + 5, by - 7.5f, bx + 8, by - 4.5f, bx + 7, by + 5.5f, bx + 4, by + 7, bx - 4,
                  by + 7, bx - 7, by + 5}),
         kStone, {1, 1.2f, 1.8f});
    if (!b.back) {
        const float kx = b.front ? bx : bx + 1.0f;
        Part(c, Disc(kx, by + 0.5f, 3.2f), Tones{0x383060, 0x383060, 0x383060}, {0, 0, 0});
        Part(c, Disc(kx, by + 0.5f, bright ? 2.8f : 2.3f), dim ? kCoreDim : kGold, {0, 0.6f, 0.8f});
        if (!dim) Dot(c, kx - 1, by - 1, 0xffffff);
        if (bright) {
            for (int i = 0; i < 4; ++i) {
                const float a = Rad(45.0f + float(i * 90) + float(p.phase * 20));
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
    Part(c, Poly({bx + 4, by - 7, bx + 5.5f, by - 11.5f, bx + 7.5f, by - 7}), kCrystal, {1, 0.6f, 0.6f});
    Part(c, Poly({bx + 6.5f, by - 6.5f, bx + 9, by - 9.5f, bx + 9, by - 5.5f}), kCrystal, {1, 0.6f, 0.6f});
}

// A small block with glowing slit eyes, sunk between the shoulders, and a mossy beard of a jaw.
void Head(Canvas& c, const Body& b, const Pose& p) {
    const float hx = b.hx, hy = b.hy;
    Part(c, Poly({hx - 4.5f, hy - 3, hx - 3, hy - 4.8f, hx + 3.5f, hy - 4.8f, hx + 4.8f, hy - 3, hx + 4.5f, hy + 3.5f, hx - 4.5f, hy + 3.5f}), kStone,
         {1, 0.8f, 1.2f});
    if (b.back) return;
    const float ex = b.front ? hx - 3.0f : hx - 4.0f;
    const uint32_t glow = p.extra == 2 ? 0xa08040 : 0xffe060;
    switch (p.eye) {
        case Eye::Shut:
        case Eye::Blink:
        case Eye::Sleepy:
            Flat(c, Rect(ex, hy + 0.5f, ex + 2, hy + 1.5f), 0x3c3060);
            Flat(c, Rect(ex + 3.5f, hy + 0.5f, ex + 5.5f, hy + 1.5f), 0x3c3060);
            break;
        case Eye::Happy:
        case Eye::Dizzy:
        case Eye::Cry:
        case Eye::Sad:
            Eyes(c, ex, hy - 1, 3.5f, p.eye, 0, glow, glow);
            break;
        case Eye::Wide:
            // alarmed: the glow flares into round eyes with dark pupils under raised brows
            Flat(c, Rect(ex - 0.5f, hy - 2, ex + 2.5f, hy + 1.5f), glow);
            Flat(c, Rect(ex + 3, hy - 2, ex + 6, hy + 1.5f), glow);
            Flat(c, Rect(ex + 0.5f, hy - 1, ex + 1.5f, hy + 0.5f), 0x3c3060);
            Flat(c, Rect(ex + 4, hy - 1, ex + 5, hy + 0.5f), 0x3c3060);
            DotLine(c, ex - 0.5f, hy - 3.5f, ex + 2, hy - 4, 0x3c3060);
            DotLine(c, ex + 3.5f, hy - 4, ex + 6, hy - 3.5f, 0x3c3060);
            break;
        default:
            Flat(c, Rect(ex, hy, ex + 2, hy + 1.5f), glow);
            Flat(c, Rect(ex + 3.5f, hy, ex + 5.5f, hy + 1.5f), glow);
            if (p.eye == Eye::Angry) DotLine(c, ex - 0.5f, hy - 2, ex + 5.5f, hy - 1, 0x3c3060);
    }
    if (p.mouth == Mouth::Open || p.mouth == Mouth::Shout)  // a gaping crack in the jaw
        Flat(c, Rect(ex + 0.5f, hy + 2, ex + 4.5f, hy + (p.mouth == Mouth::Shout ? 4.2f : 3.6f)), 0x3c3060);
    else  // a calm, level line
        Flat(c, Rect(ex + 1, hy + 2.5f, ex + 3.5f, hy + 3.2f), 0x3c3060);
}

}  // namespace

const Chara kGen = {
    .name = "GEN",
    .look =
        {
            .build = {.headR = 4.6f, .bodyRX = 7.4f, .bodyRY = 6.2f, .legLen = 3.4f, .armLen = 6.0f, .neck = 1.0f,
                      .hipGap = 6.0f, .shoulderDrop = 2.0f},
            // The old master stands a head taller than everyone else.
            .size = 1.12f,
            .shoulderF = -2.0f,
            .shoulderB = 1.0f,
            .headDx = -1.5f,
            .headDy = -0.5f,
            .fxDy = -1,
            .backArm = {.limb = Stroke(2.4f, kStoneDark), .end = Tilted(3.0f, 2.6f, 20, kStoneDark)},
            .backLeg = {.limb = Block(2.2f, kStoneDark)},
            .frontLeg = {.limb = Block(2.4f, kStone, {1, 0.8f, 1.0f})},
            // A long heavy arm with a big fist, behind the head so the glowing eyes stay in
            // view even with the fists raised.
            .frontArm = {.limb = Stroke(2.6f, kStone), .end = Tilted(3.3f, 2.8f, 20, kStone, {1, 0.8f, 1.0f})},
            .armOrder = ArmOrder::BeforeHead,
            .torso = Torso,
            .head = Head,
        },
    .poses =
        {
            // Rest: slow breathing, the core pulsing.
            {0, {.armF = 5, .armB = -5, .mouth = Mouth::None}},
            {1, {.squash = 0.4f, .armF = 5, .armB = -5, .mouth = Mouth::None, .extra = 1, .phase = 1}},
            // Fidget: arms folded, eyes flaring.
            {2, {.armF = 70, .armB = 60, .eye = Eye::Shut, .mouth = Mouth::None}},
            {10, {.armF = 70, .armB = 60, .eye = Eye::Wide, .fx = FxSpark, .extra = 1}},
            // Nervous: glancing, bracing against a rumble.
            {8, {.armF = 30, .armB = -30, .look = 1, .fx = FxSweat}},
            {9, {.dx = 0.7f, .squash = 0.6f, .armF = 40, .armB = -40, .eye = Eye::Wide, .fx = FxSweat}},
            {16, {.dx = -0.7f, .squash = 0.6f, .armF = 40, .armB = -40, .eye = Eye::Wide, .fx = FxSweat, .phase = 1}},
            {17, {.squash = 1.0f, .armF = 90, .armB = -90, .eye = Eye::Angry}},
            // Landing: a heavy thump.
            {20, {.squash = 2.2f, .armF = 60, .armB = -60, .eye = Eye::Shut, .fx = FxDust}},
            {21, {.squash = 1.2f, .armF = 40, .armB = -40, .phase = 1}},
            {22, {.squash = 0.4f, .armF = 20, .armB = -20}},
            {23, {.armF = 5, .armB = -5, .extra = 1}},
            // End of a run: a stomp and a raised fist.
            {24, {.squash = 1.0f, .armF = 40, .armB = -40, .legF = 30, .eye = Eye::Angry, .fx = FxDust}},
            {25, {.armF = 170, .armB = -30, .eye = Eye::Angry, .mouth = Mouth::Open, .extra = 1}},
            {26, {.armF = 110, .armB = -30, .extra = 1}},
            {27, {.armF = 70, .armB = 60, .eye = Eye::Happy, .extra = 1}},
            // Victory: powering up to a roar.
            {28, {.squash = 1.0f, .armF = 40, .armB = -40, .eye = Eye::Shut, .extra = 1}},
            {29, {.squash = 0.4f, .armF = 100, .armB = -100, .extra = 1, .phase = 1}},
            {30, {.armF = 150, .armB = -150, .eye = Eye::Angry, .mouth = Mouth::Open, .extra = 1}},
            {39, {.dy = -1, .armF = 170, .armB = -170, .eye = Eye::Wide, .mouth = Mouth::Shout, .fx = FxSpark | FxStars, .extra = 1}},
            {31, {.armF = 165, .armB = -20, .eye = Eye::Happy, .mouth = Mouth::Open, .fx = FxSpark, .extra = 1, .phase = 1}},
            // Defeat: cracked and crumbled, the core dim.
            {38, {.squash = 1.4f, .armF = 20, .armB = -20, .eye = Eye::Wide, .fx = FxShock, .extra = 2, .tilt = 1.5f}},
            {18, {.dy = 2, .squash = 2.2f, .armF = 20, .legF = 80, .legB = 70, .eye = Eye::Sad, .extra = 2, .tilt = 2}},
            {19, {.dy = 2, .squash = 2.4f, .armF = 20, .legF = 80, .legB = 70, .eye = Eye::Sad, .fx = FxSweat, .extra = 2, .tilt = 2, .phase = 1}},
            // The earthquake: gather, raise both fists, leap, slam.
            {32, {.squash = 1.6f, .armF = 30, .armB = -30, .eye = Eye::Angry, .extra = 1}},
            {33, {.armF = 160, .armB = -160, .eye = Eye::Angry, .mouth = Mouth::Open, .extra = 1}},
            {34, {.squash = -0.6f, .armF = 178, .armB = -178, .eye = Eye::Wide, .mouth = Mouth::Shout, .fx = FxSpark, .extra = 1}},
            {35, {.dy = -4, .armF = 175, .armB = -175, .legF = 20, .legB = -20, .eye = Eye::Angry, .extra = 1}},
            {36, {.dy = -4, .armF = 150, .armB = -150, .legF = 30, .legB = -30, .eye = Eye::Angry, .mouth = Mouth::Shout, .extra = 1, .phase = 1}},
            {37, {.squash = 2.4f, .armF = 60, .armB = -60, .eye = Eye::Shut, .mouth = Mouth::Shout, .fx = FxDust | FxStars, .extra = 1}},
        },
    .portrait = {.armF = 20, .armB = -160, .mouth = Mouth::Open, .extra = 1},
    .calm = {.mouth = Mouth::None},
    .alarmed = {.eye = Eye::Wide, .mouth = Mouth::Open, .extra = 1},
    .headX = 17.0f, .headY = 10.0f, .portraitZoom = 3.4f, .faceZoom = 0.95f,
    .back0 = 0x6c5ca8, .back1 = 0x241c48, .nameTop = 0xfff0a0, .nameBottom = 0xb080ff,
};

}  // namespace chara

ART_PICTURE(imgkez7) { chara::DrawSheet(img, chara::kGen); }
