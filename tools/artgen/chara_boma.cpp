// boma: a round bomb-like fellow with a short fuse who reshuffles his own field (navy, steel).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

const Tones kNavy{0x7088d8, 0x34449c, 0x1c2458};
const Tones kSteel{0xf0f4f8, 0xb0bcc8, 0x687888};
const Tones kGlove{0xffffff, 0xe8ecf0, 0xa8b0c0};
const Tones kBoot{0xd8e0e8, 0x8898a8, 0x485868};
const Tones kSoot{0x686070, 0x403848, 0x282030};
const Tones kFire{0xfffff0, 0xffe040, 0xff7020};

void Spark(Canvas& c, float x, float y, float s, int phase) {
    for (int i = 0; i < 4; ++i) {
        const float a = Rad(float(i * 90 + (phase % 2) * 45));
        Part(c, Capsule(x, y, x + std::cos(a) * 2.6f * s, y + std::sin(a) * 2.6f * s, 0.6f), FlatTones(0xfff080), {0, 0, 0});
    }
    Part(c, Disc(x, y, 1.2f * s), kFire, {0, 0, 0});
    Dot(c, std::floor(x), std::floor(y), 0xffffff);
}

void Figure(Canvas& c, const Pose& p) {
    c.rot = p.rot;
    const float sq = p.squash;
    const float R = 8.2f, rx = R * (1 + sq * 0.08f), ry = R * (1 - sq * 0.1f);
    const float ground = 29 + p.dy, cx = 18 + p.dx, cy = ground - 3.2f - ry;
    c.pivx = cx;
    c.pivy = cy;
    const bool back = p.view == 1, front = p.view == 2;
    const bool sooty = p.extra == 2;
    const Tones& skin = sooty ? kSoot : kNavy;
    // Fuse: from the cap up and back, shorter as it burns (extra 1 = lit short).
    const float capX = cx + 2.5f - p.tilt, capY = cy - ry + 0.5f;
    const float len = p.extra == 1 ? 0.5f : 1.0f;
    const float fx = capX + 3.5f * len, fy = capY - 4.5f * len + (p.phase % 2 ? -0.5f : 0.5f);
    Part(c, Capsule(capX + 0.5f, capY - 1.5f, (capX + fx) / 2 + 1.5f, (capY + fy) / 2 - 1.0f, 0.7f), FlatTones(0xc8a070), {1, 0, 0});
    Part(c, Capsule((capX + fx) / 2 + 1.5f, (capY + fy) / 2 - 1.0f, fx, fy, 0.7f), FlatTones(0xc8a070), {1, 0, 0});
    // Feet and back hand.
    float hx, hy;
    LimbEnd(cx + 5, cy + 1, p.armB, rx * 0.55f + 3, hx, hy);
    Part(c, Disc(hx, hy, 2.3f), kGlove);
    const float lf = p.legF * 0.06f, lb = p.legB * 0.06f;
    Part(c, Ellipse(cx + 3.5f - lb, ground - 1.6f, 3.0f, 1.7f), kBoot);
    // Body.
    Part(c, Ellipse(cx, cy, rx, ry), skin, {1, 1.8f, 2.6f});
    Part(c, Ellipse(cx - rx * 0.45f, cy - ry * 0.5f, 2.0f, 1.3f), FlatTones(sooty ? 0x888098 : 0xb8c8ff), {0, 0, 0});
    // A steel band with rivets round the middle.
    Part(c, Minus(Ellipse(cx, cy, rx, ry), Union(Rect(0, 0, 36, cy + 2.5f), Rect(0, cy + 4.5f, 36, 36))), kSteel, {0, 0, 0.8f});
    for (int i = -2; i <= 2; ++i) Dot(c, std::floor(cx + i * 3.0f), std::floor(cy + 3), 0x485868);
    // Cap.
    Part(c, Poly({capX - 3, capY - 1, capX + 3, capY - 2.2f, capX + 3.4f, capY + 1.2f, capX - 2.6f, capY + 2.2f}), kSteel, {1, 0.6f, 0.8f});
    if (!back) {
        const float ex = front ? cx - 4.5f : cx - 6.0f, ey = cy - 3.5f;
        if (p.eye == Eye::Open || p.eye == Eye::Wide || p.eye == Eye::Angry) {
            for (int k = 0; k < 2; ++k) {
                const float x = ex + k * (front ? 7.0f : 5.5f);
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
            // Closed and crying eyes are light strokes on the dark body.
            Eyes(c, ex, ey, front ? 7.0f : 5.5f, p.eye, p.look, kSoftWhite, kSoftWhite);
        }
        const float mx = front ? cx - 1.5f : cx - 4.0f, my = cy + 0.0f;
        if (p.mouth != Mouth::None) {
            if (p.mouth == Mouth::Smile || p.mouth == Mouth::Frown || p.mouth == Mouth::Wavy || p.mouth == Mouth::Flat) {
                // Light strokes on the dark body.
                if (p.mouth == Mouth::Smile) { Dot(c, mx, my, kSoftWhite); Dot(c, mx + 1, my + 1, kSoftWhite); Dot(c, mx + 2, my + 1, kSoftWhite); }
                if (p.mouth == Mouth::Frown) { Dot(c, mx, my + 1, kSoftWhite); Dot(c, mx + 1, my, kSoftWhite); Dot(c, mx + 2, my + 1, kSoftWhite); }
                if (p.mouth == Mouth::Wavy) { Dot(c, mx - 1, my + 1, kSoftWhite); Dot(c, mx, my, kSoftWhite); Dot(c, mx + 1, my + 1, kSoftWhite); Dot(c, mx + 2, my, kSoftWhite); }
                if (p.mouth == Mouth::Flat) Flat(c, Rect(mx, my, mx + 3, my + 1), kSoftWhite);
            } else {
                MouthAt(c, mx, my, p.mouth);
            }
        }
    }
    Part(c, Ellipse(cx - 3.0f - lf, ground - 1.6f, 3.1f, 1.8f), kBoot);
    // Front hand.
    LimbEnd(cx - 4, cy + 1, p.armF, rx * 0.55f + 3, hx, hy);
    Part(c, Disc(hx, hy, 2.4f), kGlove);
    c.rot = 0;
    if (p.extra != 2 && p.extra != 3) Spark(c, fx, fy, p.extra == 1 ? 1.4f : 1.0f, p.phase);
    if (sooty) {
        // A puff of smoke where the spark was.
        FlatRing(c, Union(Disc(fx, fy - 1, 2.2f), Disc(fx + 2.5f, fy - 3, 1.6f)), 0xa8a0b0);
    }
    DrawFx(c, p.fx, cx - 2, cy - 3, ground, p.phase);
}

// The blast behind boma as he reshuffles his field.
void Blast(Canvas& c, int k) {
    for (int i = 0; i < 10; ++i) {
        const float a = Rad(i * 36.0f + k * 18), r0 = 13.5f + (i % 2) * 2.5f;
        Part(c, Poly({18 + std::cos(a - 0.25f) * 6, 18 + std::sin(a - 0.25f) * 6, 18 + std::cos(a) * r0, 18 + std::sin(a) * r0,
                      18 + std::cos(a + 0.25f) * 6, 18 + std::sin(a + 0.25f) * 6}),
             kFire, {1, 0.5f, 0.5f});
    }
    Part(c, Disc(18, 17, 11.0f), kFire, {1, 1.5f, 2});
}

std::vector<CellPose> Table() {
    std::vector<CellPose> t = CommonActionPoses();
    auto add = [&](int n, Pose p) { t.push_back({n, p}); };
    Pose p;
    // Rest: steady, the fuse fizzing.
    p = {}; p.eye = Eye::Open; p.mouth = Mouth::Flat; p.armF = 20; p.armB = -20; add(0, p);
    p.phase = 1; p.squash = 0.3f; add(1, p);
    p.phase = 0; p.squash = 0.6f; add(2, p);
    p = {}; p.eye = Eye::Blink; p.mouth = Mouth::Flat; p.armF = 20; p.armB = -20; p.phase = 1; add(8, p);
    // Landing: thump and bounce.
    p = {}; p.dy = -2; p.squash = -0.8f; p.armF = 90; p.armB = -90; p.eye = Eye::Open; p.mouth = Mouth::Open; add(9, p);
    p = {}; p.squash = 2.0f; p.armF = 80; p.armB = -80; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.fx = FxDust; p.phase = 1; add(10, p);
    // Fidget and victory: arms folded, a stomp, a spinning hop (35..37).
    p = {}; p.armF = 50; p.armB = 40; p.eye = Eye::Open; p.mouth = Mouth::Smile; add(17, p);
    p = {}; p.armF = 60; p.armB = -30; p.legF = 30; p.eye = Eye::Angry; p.mouth = Mouth::Flat; p.phase = 1; add(18, p);
    p = {}; p.armF = 40; p.armB = -50; p.squash = 0.8f; p.eye = Eye::Angry; p.mouth = Mouth::Flat; p.fx = FxDust; add(19, p);
    p = {}; p.armF = 150; p.armB = -150; p.eye = Eye::Happy; p.mouth = Mouth::Grin; add(16, p);
    p = {}; p.dy = -3; p.armF = 120; p.armB = -120; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.rot = -30; add(35, p);
    p = {}; p.dy = -4; p.armF = 120; p.armB = -120; p.view = 1; p.rot = 0; p.mouth = Mouth::None; p.phase = 1; add(36, p);
    p = {}; p.dy = -3; p.armF = 120; p.armB = -120; p.mirror = true; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.rot = -30; add(37, p);
    p = {}; p.armF = 170; p.armB = -170; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxSpark | FxStars; p.extra = 3; add(38, p);
    p = {}; p.dy = -2; p.armF = 150; p.armB = -20; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.fx = FxSpark; p.phase = 1; add(39, p);
    // Nervous: the fuse flares, he glances about.
    p = {}; p.look = 0; p.eye = Eye::Wide; p.mouth = Mouth::Wavy; p.armF = 70; p.armB = -70; p.fx = FxSweat; p.extra = 1; add(32, p);
    p = {}; p.eye = Eye::Wide; p.mouth = Mouth::Wavy; p.armF = 100; p.armB = -60; p.fx = FxSweat; p.extra = 1; p.phase = 1; p.squash = 0.4f; add(33, p);
    p = {}; p.look = 1; p.eye = Eye::Wide; p.mouth = Mouth::Wavy; p.armF = 70; p.armB = -100; p.fx = FxSweat; p.extra = 1; add(34, p);
    // End of a run: skid, punch, pose, smug hold.
    p = {}; p.tilt = -1; p.armF = -20; p.armB = -60; p.squash = 0.6f; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.fx = FxDust; add(28, p);
    p = {}; p.dy = -1; p.armF = 165; p.armB = -30; p.eye = Eye::Angry; p.mouth = Mouth::Grin; p.phase = 1; add(29, p);
    p = {}; p.armF = 100; p.armB = -100; p.eye = Eye::Happy; p.mouth = Mouth::Grin; add(30, p);
    p = {}; p.armF = 50; p.armB = 40; p.eye = Eye::Happy; p.mouth = Mouth::Smile; p.fx = FxSpark; p.phase = 1; add(31, p);
    // Defeat: the fuse fizzles out, a pop, covered in soot.
    p = {}; p.eye = Eye::Wide; p.mouth = Mouth::Open; p.armF = 120; p.armB = -120; p.extra = 1; p.fx = FxSweat; add(24, p);
    p = {}; p.squash = -0.6f; p.dy = -1; p.eye = Eye::Shut; p.mouth = Mouth::Shout; p.armF = 150; p.armB = -150; p.extra = 1; p.phase = 1; add(25, p);
    p = {}; p.squash = 1.0f; p.eye = Eye::Dizzy; p.mouth = Mouth::Open; p.armF = 60; p.armB = -60; p.extra = 2; p.fx = FxStars; add(26, p);
    p = {}; p.squash = 1.8f; p.dy = 1; p.eye = Eye::Cry; p.mouth = Mouth::Wavy; p.armF = 30; p.armB = -30; p.extra = 2; p.fx = FxTears; add(27, p);
    // The reshuffle: crouch with the fuse lit, trembling, the blast, sooty afterwards.
    p = {}; p.squash = 1.2f; p.armF = 60; p.armB = -60; p.eye = Eye::Angry; p.mouth = Mouth::Grin; p.extra = 1; add(20, p);
    p = {}; p.squash = 1.6f; p.dx = 0.7f; p.armF = 150; p.armB = -150; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.extra = 1; p.phase = 1; p.fx = FxSweat; add(21, p);
    p = {}; p.squash = -1.0f; p.dy = -2; p.armF = 120; p.armB = -120; p.eye = Eye::Wide; p.mouth = Mouth::Shout; p.extra = 3; add(22, p);
    p = {}; p.squash = 0.8f; p.armF = 40; p.armB = -40; p.eye = Eye::Dizzy; p.mouth = Mouth::Wavy; p.extra = 2; p.fx = FxStars; add(23, p);
    return t;
}

void FigureWithBlast(Canvas& c, const Pose& p) {
    if (p.extra == 3) Blast(c, p.phase);
    Figure(c, p);
}

}  // namespace

ART_PICTURE(imgkez6) { RenderTable(img, FigureWithBlast, Table()); }

const CharaInfo kBomaInfo = {
    "BOMA", Figure,
    [] { Pose p; p.armF = 40; p.armB = -150; p.eye = Eye::Open; p.mouth = Mouth::Grin; return p; }(),
    [] { Pose p; p.mouth = Mouth::Flat; return p; }(),
    [] { Pose p; p.eye = Eye::Wide; p.mouth = Mouth::Shout; p.extra = 1; return p; }(),
    17.0f, 16.0f, 3.8f, 1.05f, 0x3c4c9c, 0x141c48, 0xe0e8f0, 0x7088c8,
};

}  // namespace chara
