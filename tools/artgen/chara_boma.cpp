// boma: a round bomb-like fellow with a short fuse who reshuffles his own field (navy, steel).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

constexpr Tones kNavy{0x7088d8, 0x34449c, 0x1c2458};
constexpr Tones kSteel{0xf0f4f8, 0xb0bcc8, 0x687888};
constexpr Tones kGlove{0xffffff, 0xe8ecf0, 0xa8b0c0};
constexpr Tones kBoot{0xd8e0e8, 0x8898a8, 0x485868};
constexpr Tones kSoot{0x686070, 0x403848, 0x282030};
constexpr Tones kFire{0xfffff0, 0xffe040, 0xff7020};

void Spark(Canvas& c, float x, float y, float s, int phase) {
    for (int i = 0; i < 4; ++i) {
        const float a = Rad(float(i * 90 + (phase % 2) * 45));
        Part(c, Capsule(x, y, x + std::cos(a) * 2.6f * s, y + std::sin(a) * 2.6f * s, 0.6f), FlatTones(0xfff080), {0, 0, 0});
    }
    Part(c, Disc(x, y, 1.2f * s), kFire, {0, 0, 0});
    Dot(c, std::floor(x), std::floor(y), 0xffffff);
}

// A bomb has no skeleton: one ball, squashed by the pose, hands and feet floating beside it.
Body Ball(const Pose& p) {
    Body b;
    const float sq = p.squash;
    const float R = 8.2f;
    b.rx = R * (1 + sq * 0.08f);
    b.ry = R * (1 - sq * 0.1f);
    b.ground = 29 + p.dy;
    b.cx = 18 + p.dx;
    b.cy = b.ground - 3.2f - b.ry;
    b.hx = b.cx - 2;
    b.hy = b.cy - 3;
    return b;
}

// The cap on top and the end of the fuse rising from it, shorter as it burns (extra 1 = lit
// short).
struct Fuse {
    float capX, capY, x, y;
};
Fuse FuseOf(const Body& b, const Pose& p) {
    Fuse f;
    f.capX = b.cx + 2.5f - p.tilt;
    f.capY = b.cy - b.ry + 0.5f;
    const float len = p.extra == 1 ? 0.5f : 1.0f;
    f.x = f.capX + 3.5f * len;
    f.y = f.capY - 4.5f * len + (p.phase % 2 ? -0.5f : 0.5f);
    return f;
}

// The fuse, the back hand and the back foot.
void Behind(Canvas& c, const Body& b, const Pose& p) {
    const Fuse f = FuseOf(b, p);
    const float capX = f.capX, capY = f.capY, fx = f.x, fy = f.y;
    Part(c, Capsule(capX + 0.5f, capY - 1.5f, (capX + fx) / 2 + 1.5f, (capY + fy) / 2 - 1.0f, 0.7f), FlatTones(0xc8a070), {1, 0, 0});
    Part(c, Capsule((capX + fx) / 2 + 1.5f, (capY + fy) / 2 - 1.0f, fx, fy, 0.7f), FlatTones(0xc8a070), {1, 0, 0});
    float hx, hy;
    LimbEnd(b.cx + 5, b.cy + 1, p.armB, b.rx * 0.55f + 3, hx, hy);
    Part(c, Disc(hx, hy, 2.3f), kGlove);
    Part(c, Ellipse(b.cx + 3.5f - p.legB * 0.06f, b.ground - 1.6f, 3.0f, 1.7f), kBoot);
}

// The ball (sooty after the pop, extra 2), a steel band with rivets round the middle, the cap.
void Torso(Canvas& c, const Body& b, const Pose& p) {
    const float cx = b.cx, cy = b.cy, rx = b.rx, ry = b.ry;
    const bool sooty = p.extra == 2;
    Part(c, Ellipse(cx, cy, rx, ry), sooty ? kSoot : kNavy, {1, 1.8f, 2.6f});
    Part(c, Ellipse(cx - rx * 0.45f, cy - ry * 0.5f, 2.0f, 1.3f), FlatTones(sooty ? 0x888098 : 0xb8c8ff), {0, 0, 0});
    Part(c, Minus(Ellipse(cx, cy, rx, ry), Union(Rect(0, 0, 36, cy + 2.5f), Rect(0, cy + 4.5f, 36, 36))), kSteel, {0, 0, 0.8f});
    for (int i = -2; i <= 2; ++i) Dot(c, std::floor(cx + float(i) * 3.0f), std::floor(cy + 3), 0x485868);
    const Fuse f = FuseOf(b, p);
    const float capX = f.capX, capY = f.capY;
    Part(c, Poly({capX - 3, capY - 1, capX + 3, capY - 2.2f, capX + 3.4f, capY + 1.2f, capX - 2.6f, capY + 2.2f}), kSteel, {1, 0.6f, 0.8f});
}

// Round eyes under stern brows; closed eyes and the mouth are light strokes on the dark body.
void Face(Canvas& c, const Body& b, const Pose& p) {
    if (b.back) return;
    const float cx = b.cx, cy = b.cy;
    const bool front = b.front;
    const float ex = front ? cx - 4.5f : cx - 6.0f, ey = cy - 3.5f;
    if (p.eye == Eye::Open || p.eye == Eye::Wide || p.eye == Eye::Angry) {
        for (int k = 0; k < 2; ++k) {
            const float x = ex + float(k) * (front ? 7.0f : 5.5f);
            Part(c, Ellipse(x + 1, ey + 1.5f, 1.7f, p.eye == Eye::Wide ? 2.6f : 2.2f), FlatTones(kSoftWhite), {0, 0, 0});
            const float lx = p.look == 1 ? 1.f : 0.f, ly = p.look == 2 ? -1.f : p.look == 3 ? 1.f : 0.f;
            Flat(c, Rect(x + 0.5f * lx, ey + 0.5f + ly, x + 1.5f + 0.5f * lx, ey + 2.5f + ly), kEyeInk);
        }
        // Stern brows: he is a serious little fellow.
        if (p.eye != Eye::Wide) {
            DotLine(c, ex - 1, ey - 2, ex + 2, ey - 1, 0xe0e8ff);
            DotLine(c, ex + (front ? 6.f : 4.5f), ey - 1, ex + (front ? 9.f : 7.5f), ey - 2, 0xe0e8ff);
        }
    } else {
        Eyes(c, ex, ey, front ? 7.0f : 5.5f, p.eye, p.look, kSoftWhite, kSoftWhite);
    }
    const float mx = front ? cx - 1.5f : cx - 4.0f, my = cy + 0.0f;
    switch (p.mouth) {
        case Mouth::None: break;
        case Mouth::Smile: Dot(c, mx, my, kSoftWhite); Dot(c, mx + 1, my + 1, kSoftWhite); Dot(c, mx + 2, my + 1, kSoftWhite); break;
        case Mouth::Frown: Dot(c, mx, my + 1, kSoftWhite); Dot(c, mx + 1, my, kSoftWhite); Dot(c, mx + 2, my + 1, kSoftWhite); break;
        case Mouth::Wavy:
            Dot(c, mx - 1, my + 1, kSoftWhite); Dot(c, mx, my, kSoftWhite); Dot(c, mx + 1, my + 1, kSoftWhite); Dot(c, mx + 2, my, kSoftWhite);
            break;
        case Mouth::Flat: Flat(c, Rect(mx, my, mx + 3, my + 1), kSoftWhite); break;
        default: MouthAt(c, mx, my, p.mouth); break;
    }
}

// The front foot and the front hand.
void Over(Canvas& c, const Body& b, const Pose& p) {
    Part(c, Ellipse(b.cx - 3.0f - p.legF * 0.06f, b.ground - 1.6f, 3.1f, 1.8f), kBoot);
    float hx, hy;
    LimbEnd(b.cx - 4, b.cy + 1, p.armF, b.rx * 0.55f + 3, hx, hy);
    Part(c, Disc(hx, hy, 2.4f), kGlove);
}

// The spark on the fuse, or the puff of smoke where it was.
void Props(Canvas& c, const Body& b, const Pose& p) {
    const Fuse f = FuseOf(b, p);
    if (p.extra != 2 && p.extra != 3) Spark(c, f.x, f.y, p.extra == 1 ? 1.4f : 1.0f, p.phase);
    if (p.extra == 2) FlatRing(c, Union(Disc(f.x, f.y - 1, 2.2f), Disc(f.x + 2.5f, f.y - 3, 1.6f)), 0xa8a0b0);
}

// The blast behind him as he reshuffles his field (extra 3).
void Blast(Canvas& c, const Pose& p) {
    if (p.extra != 3) return;
    const int k = p.phase;
    for (int i = 0; i < 10; ++i) {
        const float a = Rad(float(i) * 36.0f + float(k * 18)), r0 = 13.5f + float(i % 2) * 2.5f;
        Part(c, Poly({18 + std::cos(a - 0.25f) * 6, 18 + std::sin(a - 0.25f) * 6, 18 + std::cos(a) * r0, 18 + std::sin(a) * r0,
                      18 + std::cos(a + 0.25f) * 6, 18 + std::sin(a + 0.25f) * 6}),
             kFire, {1, 0.5f, 0.5f});
    }
    Part(c, Disc(18, 17, 11.0f), kFire, {1, 1.5f, 2});
}

}  // namespace

const Chara kBoma = {
    .name = "BOMA",
    .look =
        {
            .shape = Ball,
            .backdrop = Blast,
            .behind = Behind,
            .torso = Torso,
            .head = Face,
            .over = Over,
            .props = Props,
        },
    .poses =
        {
            // Rest: steady, the fuse fizzing.
            {0, {.armF = 20, .armB = -20, .mouth = Mouth::Flat}},
            {1, {.squash = 0.3f, .armF = 20, .armB = -20, .mouth = Mouth::Flat, .phase = 1}},
            {2, {.squash = 0.6f, .armF = 20, .armB = -20, .mouth = Mouth::Flat}},
            {8, {.armF = 20, .armB = -20, .eye = Eye::Blink, .mouth = Mouth::Flat, .phase = 1}},
            // Landing: thump and bounce.
            {9, {.dy = -2, .squash = -0.8f, .armF = 90, .armB = -90, .mouth = Mouth::Open}},
            {10, {.squash = 2.0f, .armF = 80, .armB = -80, .eye = Eye::Shut, .mouth = Mouth::Flat, .fx = FxDust, .phase = 1}},
            // Fidget and victory: arms folded, a stomp, a spinning hop (35..37).
            {17, {.armF = 50, .armB = 40}},
            {18, {.armF = 60, .armB = -30, .legF = 30, .eye = Eye::Angry, .mouth = Mouth::Flat, .phase = 1}},
            {19, {.squash = 0.8f, .armF = 40, .armB = -50, .eye = Eye::Angry, .mouth = Mouth::Flat, .fx = FxDust}},
            {16, {.armF = 150, .armB = -150, .eye = Eye::Happy, .mouth = Mouth::Grin}},
            {35, {.dy = -3, .armF = 120, .armB = -120, .eye = Eye::Happy, .mouth = Mouth::Grin, .rot = -30}},
            {36, {.dy = -4, .armF = 120, .armB = -120, .mouth = Mouth::None, .view = 1, .phase = 1}},
            {37, {.dy = -3, .armF = 120, .armB = -120, .eye = Eye::Happy, .mouth = Mouth::Grin, .rot = -30, .mirror = true}},
            {38, {.armF = 170, .armB = -170, .eye = Eye::Happy, .mouth = Mouth::Grin, .fx = FxSpark | FxStars, .extra = 3}},
            {39, {.dy = -2, .armF = 150, .armB = -20, .eye = Eye::Happy, .mouth = Mouth::Open, .fx = FxSpark, .phase = 1}},
            // Nervous: the fuse flares, he glances about.
            {32, {.armF = 70, .armB = -70, .eye = Eye::Wide, .mouth = Mouth::Wavy, .fx = FxSweat, .extra = 1}},
            {33, {.squash = 0.4f, .armF = 100, .armB = -60, .eye = Eye::Wide, .mouth = Mouth::Wavy, .fx = FxSweat, .extra = 1, .phase = 1}},
            {34, {.armF = 70, .armB = -100, .eye = Eye::Wide, .mouth = Mouth::Wavy, .look = 1, .fx = FxSweat, .extra = 1}},
            // End of a run: skid, punch, pose, smug hold.
            {28, {.squash = 0.6f, .armF = -20, .armB = -60, .eye = Eye::Shut, .mouth = Mouth::Flat, .fx = FxDust, .tilt = -1}},
            {29, {.dy = -1, .armF = 165, .armB = -30, .eye = Eye::Angry, .mouth = Mouth::Grin, .phase = 1}},
            {30, {.armF = 100, .armB = -100, .eye = Eye::Happy, .mouth = Mouth::Grin}},
            {31, {.armF = 50, .armB = 40, .eye = Eye::Happy, .fx = FxSpark, .phase = 1}},
            // Defeat: the fuse fizzles out, a pop, covered in soot.
            {24, {.armF = 120, .armB = -120, .eye = Eye::Wide, .mouth = Mouth::Open, .fx = FxSweat, .extra = 1}},
            {25, {.dy = -1, .squash = -0.6f, .armF = 150, .armB = -150, .eye = Eye::Shut, .mouth = Mouth::Shout, .extra = 1, .phase = 1}},
            {26, {.squash = 1.0f, .armF = 60, .armB = -60, .eye = Eye::Dizzy, .mouth = Mouth::Open, .fx = FxStars, .extra = 2}},
            {27, {.dy = 1, .squash = 1.8f, .armF = 30, .armB = -30, .eye = Eye::Cry, .mouth = Mouth::Wavy, .fx = FxTears, .extra = 2}},
            // The reshuffle: crouch with the fuse lit, trembling, the blast, sooty afterwards.
            {20, {.squash = 1.2f, .armF = 60, .armB = -60, .eye = Eye::Angry, .mouth = Mouth::Grin, .extra = 1}},
            {21, {.dx = 0.7f, .squash = 1.6f, .armF = 150, .armB = -150, .eye = Eye::Shut, .mouth = Mouth::Flat, .fx = FxSweat, .extra = 1, .phase = 1}},
            {22, {.dy = -2, .squash = -1.0f, .armF = 120, .armB = -120, .eye = Eye::Wide, .mouth = Mouth::Shout, .extra = 3}},
            {23, {.squash = 0.8f, .armF = 40, .armB = -40, .eye = Eye::Dizzy, .mouth = Mouth::Wavy, .fx = FxStars, .extra = 2}},
        },
    .portrait = {.armF = 40, .armB = -150, .mouth = Mouth::Shout},
    .calm = {.mouth = Mouth::Flat},
    .alarmed = {.eye = Eye::Wide, .mouth = Mouth::Shout, .extra = 1},
    .headX = 17.0f, .headY = 16.0f, .portraitZoom = 3.8f, .faceZoom = 1.05f,
    .back0 = 0x3c4c9c, .back1 = 0x141c48, .nameTop = 0xe0e8f0, .nameBottom = 0x7088c8,
};

}  // namespace chara

ART_PICTURE(imgkez6) { chara::DrawSheet(img, chara::kBoma); }
