// acha: a fiery sprinter with a ponytail, always in a hurry (orange, red).
#include "chara.h"

namespace chara {
namespace {

// Each tone set runs from its lightest to its darkest shade; hair, skin, top, shorts and shoes
// follow the look's limb pieces and the part drawers below.
constexpr Tones kHair{0xff9050, 0xe04020, 0x901818};
constexpr Tones kSkin{0xffe0c0, 0xf8b888, 0xc88058};
constexpr Tones kTop{0xffc060, 0xff8c20, 0xc05810};
constexpr Tones kShorts{0xff6060, 0xd82838, 0x881828};
constexpr Tones kShoe{0xffffff, 0xe0e4ec, 0xa0a8b8};
// The headband's yellow, used both for the band across the head and for its two flying ends.
constexpr Tones kBand{0xffffa0, 0xffe040, 0xd0a020};

// The ponytail behind, bouncing (phase) and streaming when she dashes (extra).
void Ponytail(Canvas& c, const Body& b, const Pose& p) {
    // The tail hangs from the head centre DrawFigure put in the body, so it follows the head in
    // every pose, squash and tilt.
    const float hx = b.hx, hy = b.hy;
    // Only the dash poses set extra, the set pose (34) and the Sprint frames built with extra 1.
    const float stream = p.extra ? 1.0f : 0.0f;
    // The root sits behind the head: the figure faces left, so 5.5 to the right of the head centre
    // and 3.5 up.
    const float bx = hx + 5.5f, by = hy - 3.5f;
    // At rest on phase 0 the tip is 6 right and 6 down from the root; streaming on phase 1 gives
    // (bx + 10, by - 0.5), the tail flying out nearly level.
    const float ex = bx + 6 + stream * 4, ey = by + 5 - stream * 4 + ((p.phase & 1) ? -1.5f : 1.0f);
    // From the front the tail is hidden by the head; only a short lock beside the face shows.
    if (!b.front) {
        // Two strokes taper the tail: a 2.6 one from the root to just past the middle, then a 1.8
        // one to the tip.
        Part(c, Union(Capsule(bx, by, (bx + ex) / 2 + 0.5f, (by + ey) / 2 - 0.5f, 2.6f), Capsule((bx + ex) / 2, (by + ey) / 2, ex, ey, 1.8f)),
             kHair, {1, 0.8f, 1.2f});
        // A pointed tuft at the tip, its point raised 2 when streaming.
        Part(c, Poly({ex - 1, ey - 1, ex + 3, ey + 1 - stream * 2, ex, ey + 1.5f}), kHair);
    } else {
        Part(c, Capsule(hx + 5, hy - 2, hx + 7, hy + 5, 2.0f), kHair);
    }
}

// Sports top and shorts.
void Torso(Canvas& c, const Body& b, const Pose&) {
    const Rig& r = b.r;
    // The shorts go first and are wide by 0.4, so the top laid over them leaves only their lower
    // band showing.
    Part(c, Ellipse(r.bodyX, r.bodyY + 2.2f, r.bodyRX + 0.4f, 2.6f), kShorts);
    Part(c, Ellipse(r.bodyX, r.bodyY - 0.6f, r.bodyRX, r.bodyRY * 0.72f), kTop);
    // A small light mark on the front of the top, skipped when she is seen from behind.
    if (!b.back) Flat(c, Rect(r.bodyX - 1.5f, r.bodyY - 1.5f, r.bodyX + 0.5f, r.bodyY - 0.5f), 0xfff0d0);
}

// Face, spiky fringe, headband with its flying ends.
void Head(Canvas& c, const Body& b, const Pose& p) {
    const float hx = b.hx, hy = b.hy, R = b.r.headR;
    const bool front = b.front;
    // The whole head starts as hair; seen from behind nothing more is laid on it but the band.
    Part(c, Disc(hx, hy, R), kHair);
    if (!b.back) {
        // In side view the face shifts 1.5 to the left, the way she faces; from the front it is
        // centred.
        const float fx = front ? hx : hx - 1.5f;
        Part(c, Ellipse(fx, hy + 1.6f, 5.4f, 4.9f), kSkin, {0, 0.8f, 1.2f});
        // The spiky fringe: a zigzag of points along the top of the face, light-toned only.
        Part(c, Poly({hx - 7.5f, hy - 0.5f, hx - 6, hy - 5, hx - 1, hy - 7.5f, hx + 6, hy - 4, hx + 6.5f, hy + 1, hx + 3, hy - 1.5f,
                      hx + 1, hy + 0.5f, hx - 1, hy - 1.5f, hx - 3, hy + 0.5f, hx - 4.5f, hy - 1.5f}),
             kHair, {0, 0.8f, 0});
        // Eyes start 3.5 left of centre and 5.0 apart from the front, or 5.0 left and 4.2 apart in
        // side view.
        const float ex = front ? hx - 3.5f : hx - 5.0f;
        Eyes(c, ex, hy + 0.5f, front ? 5.0f : 4.2f, p.eye, p.look, 0x602010);
        MouthAt(c, front ? hx - 1.5f : hx - 3.8f, hy + 4.6f, p.mouth);
        // The blush sits under the first eye, 3 below the eye line.
        Dot(c, ex - 0.5f, hy + 3.5f, kBlush);
    }
    // The band crosses the full head width in every view, rising toward the back of the head.
    Part(c, Poly({hx - R, hy - 3.2f, hx + R, hy - 4.5f, hx + R, hy - 2.8f, hx - R, hy - 1.6f}), kBand, {0, 0, 0.6f});
    // The band's ends trail behind, flicking up by 1 on odd phases; from the front they are
    // hidden.
    if (!front) Part(c, Poly({hx + 6, hy - 4, hx + 10, hy - 6 + float(p.phase & 1), hx + 10, hy - 3, hx + 6.5f, hy - 2.5f}), kBand);
}

// Frame k of her four-frame sprint cycle.
constexpr Pose Sprint(int k, Eye eye, unsigned fx, int extra = 0, bool mirror = false) {
    // Frames 0 and 2 are the two full strides, 1 and 3 the passing steps; each arm swings against
    // the leg on its side, so front leg 50 goes with front arm -60. k must be 0..3, as it indexes
    // these tables.
    constexpr float leg[4][2] = {{50, -45}, {15, -15}, {-45, 50}, {-15, 15}};
    constexpr float arm[4][2] = {{-60, 70}, {-20, 30}, {70, -60}, {30, -20}};
    // The passing frames are lifted 1.5, and k doubles as the phase, so the ponytail and band
    // bounce on alternate frames.
    return {.dy = (k % 2) ? -1.5f : 0, .armF = arm[k][0], .armB = arm[k][1], .legF = leg[k][0], .legB = leg[k][1],
            .eye = eye, .mouth = Mouth::Grin, .fx = fx, .extra = extra, .tilt = 1.5f, .phase = k, .mirror = mirror};
}

}  // namespace

// Her own table fills cells 0..39; cells 40..47 keep the common poses. The shoes sit 1 unit
// forward of the foot, and only the front shoe gets the lace.
const Chara kAcha = {
    .name = "ACHA",
    .look =
        {
            .build = {.headR = 6.8f, .bodyRX = 4.2f, .bodyRY = 4.8f, .legLen = 5.2f, .armLen = 5.4f},
            .backArm = {.limb = Stroke(1.3f, kSkin)},
            .backLeg = {.limb = Stroke(1.4f, kSkin), .end = OvalAt(-1.0f, -0.2f, 2.6f, 1.5f, kShoe)},
            .frontLeg = {.limb = Stroke(1.4f, kSkin), .end = OvalAt(-1.0f, -0.2f, 2.7f, 1.5f, kShoe), .lace = 0xe03030},
            .frontArm = {.limb = Stroke(1.3f, kSkin), .end = Round(1.5f, kSkin)},
            .behind = Ponytail,
            .torso = Torso,
            .head = Head,
        },
    .poses =
        {
            // Rest: bouncing on her toes.
            {0, {.armF = 40, .armB = -30}},
            {1, {.dy = -1, .squash = -0.5f, .armF = 50, .armB = -40, .phase = 1}},
            {2, {.dy = -2, .squash = -0.6f, .armF = 45, .armB = -35, .legF = 10, .legB = -10, .phase = 2}},
            // Fidget: hands on hips, stretching.
            {8, {.armF = -140, .armB = 140, .mouth = Mouth::Flat}},
            {9, {.squash = -0.8f, .armF = 170, .armB = -170, .eye = Eye::Shut, .mouth = Mouth::Open, .phase = 1}},
            {10, {.squash = 1.2f, .armF = 60, .armB = -20, .legF = 55, .legB = -30, .eye = Eye::Shut, .mouth = Mouth::Flat, .tilt = 2, .phase = 2}},
            // Nervous: tapping her foot.
            {16, {.armF = -140, .armB = 140, .legF = 25, .eye = Eye::Angry, .mouth = Mouth::Wavy, .look = 1, .fx = FxSweat}},
            {17, {.armF = -140, .armB = 140, .eye = Eye::Angry, .mouth = Mouth::Wavy, .look = 1, .phase = 1}},
            // Skid, panting, thumbs up, victory sign.
            {18, {.squash = 0.6f, .armF = -40, .armB = -70, .legF = 45, .legB = 15, .eye = Eye::Shut, .mouth = Mouth::Grin, .fx = FxDust, .tilt = -2, .phase = 1}},
            {19, {.armF = 30, .armB = -30, .phase = 3}},
            {20, {.squash = 1.0f, .armF = 40, .armB = -20, .eye = Eye::Blink, .mouth = Mouth::Open, .fx = FxSweat, .tilt = 1.5f}},
            {21, {.squash = 0.6f, .armF = 40, .armB = -20, .eye = Eye::Blink, .mouth = Mouth::Flat, .tilt = 1.5f, .phase = 2}},
            {22, {.armF = 100, .armB = -30, .eye = Eye::Happy, .mouth = Mouth::Grin, .phase = 1}},
            {23, {.armF = 165, .armB = -30, .mouth = Mouth::Grin, .fx = FxSpark, .phase = 3}},
            // Victory run on the spot, then jumping.
            {24, Sprint(0, Eye::Happy, FxSpeed)},
            {25, Sprint(1, Eye::Happy, FxSpeed)},
            {26, Sprint(2, Eye::Happy, FxSpeed)},
            {27, Sprint(3, Eye::Happy, FxSpeed)},
            {28, {.dy = -4, .armF = 170, .armB = -160, .legF = 35, .legB = -30, .eye = Eye::Happy, .mouth = Mouth::Grin, .fx = FxSpark, .phase = 1}},
            {29, {.squash = 0.8f, .armF = 140, .armB = -20, .eye = Eye::Happy, .mouth = Mouth::Open, .phase = 3}},
            // Defeat: on her knees, pounding the ground.
            {30, {.dy = 2, .squash = 2.4f, .armF = 40, .legF = 80, .legB = 75, .eye = Eye::Cry, .mouth = Mouth::Shout, .fx = FxTears, .tilt = 2}},
            {31, {.dy = 2, .squash = 2.4f, .armF = 80, .legF = 80, .legB = 75, .eye = Eye::Cry, .mouth = Mouth::Shout, .fx = FxTears, .tilt = 2, .phase = 1}},
            // Landing: a sprinter's crouch.
            {32, {.squash = 1.6f, .armF = 20, .armB = -30, .legF = 40, .legB = -35, .eye = Eye::Angry, .mouth = Mouth::Flat, .tilt = 2, .phase = 2}},
            {33, {.squash = 2.4f, .armB = -20, .legF = 55, .legB = -50, .eye = Eye::Shut, .mouth = Mouth::Flat, .fx = FxDust, .tilt = 2.5f, .phase = 3}},
            // The dash: set, sprint (flames and speed lines), turn, sprint back.
            {34, {.squash = 1.8f, .armF = -30, .armB = 40, .legF = 50, .legB = -60, .eye = Eye::Angry, .mouth = Mouth::Grin, .extra = 1, .tilt = 3}},
            {35, Sprint(0, Eye::Angry, FxSpeed | FxFlame, 1)},
            {36, Sprint(2, Eye::Angry, FxSpeed | FxFlame, 1)},
            {37, {.armF = -60, .armB = -90, .legF = 50, .legB = 10, .eye = Eye::Angry, .mouth = Mouth::Grin, .fx = FxDust, .tilt = -2, .phase = 1}},
            {38, Sprint(1, Eye::Angry, FxSpeed | FxFlame, 1, true)},
            {39, Sprint(3, Eye::Angry, FxSpeed | FxFlame, 1, true)},
        },
    .portrait = {.armF = -15, .armB = -165, .mouth = Mouth::Fang, .phase = 1},
    .calm = {},
    .alarmed = {.eye = Eye::Wide, .mouth = Mouth::Shout},
    .headX = 17.0f, .headY = 10.5f, .portraitZoom = 4.2f, .faceZoom = 1.15f,
    .back0 = 0xe05020, .back1 = 0x701818, .nameTop = 0xffe070, .nameBottom = 0xff5020,
};

}  // namespace chara

// Her sheet: DrawSheet lays this table over the common poses and renders every cell.
ART_PICTURE(imgkez3) { chara::DrawSheet(img, chara::kAcha); }
