// ramy: a fluffy young ram, patient and careful (cream, pink); its guardian orb shields it.
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

const Tones kWool{0xfffcf0, 0xf4e4c0, 0xc8a880};
const Tones kWoolDark{0xe8d4a8, 0xc8ac80, 0x98785c};
const Tones kFace{0xffd0d8, 0xf0a0b4, 0xc07088};
const Tones kHorn{0xfff0d8, 0xf0c8a0, 0xc08c68};
const Tones kHoof{0xa07080, 0x704858, 0x483040};
const Tones kOrb{0xffffff, 0xffb8e0, 0xe070b0};
const Tones kGlow{0xfff8ff, 0xffd8f0, 0xf0a0d0};

ShapeFn Cloud(float cx, float cy, float rx, float ry) {
    // A wool puff: an ellipse with bumps round its rim.
    ShapeFn s = Ellipse(cx, cy, rx * 0.85f, ry * 0.85f);
    for (int i = 0; i < 8; ++i) {
        const float a = Rad(i * 45.0f + 20);
        s = Union(s, Disc(cx + std::cos(a) * rx * 0.72f, cy + std::sin(a) * ry * 0.72f, std::min(rx, ry) * 0.42f));
    }
    return s;
}

void Orb(Canvas& c, float x, float y, float r) {
    Part(c, Disc(x, y, r), kOrb, {1, r * 0.3f, r * 0.3f});
    Part(c, Disc(x - r * 0.3f, y - r * 0.3f, r * 0.35f), FlatTones(0xffffff), {0, 0, 0});
}

void Figure(Canvas& c, const Pose& p) {
    c.rot = p.rot;
    Build b;
    b.headR = 6.5f;
    b.bodyRX = 5.8f;
    b.bodyRY = 5.2f;
    b.legLen = 3.6f;
    b.armLen = 4.2f;
    b.neck = 1.0f;
    Rig r = MakeRig(p, b);
    c.pivx = r.cx;
    c.pivy = r.ground - 10;
    const bool back = p.view == 1, front = p.view == 2;
    // Back limbs: wool sleeves with hooves.
    Part(c, Capsule(r.shBX, r.shBY, r.handBX, r.handBY, 1.8f), kWoolDark);
    Part(c, Disc(r.handBX, r.handBY, 1.5f), kHoof);
    Part(c, Capsule(r.hipBX, r.hipBY, r.footBX, r.footBY, 1.5f), kWoolDark);
    Part(c, Ellipse(r.footBX, r.footBY, 1.9f, 1.4f), kHoof);
    // A little tail tuft and the woolly body.
    Part(c, Cloud(r.bodyX + r.bodyRX, r.bodyY + 1, 2.3f, 2.3f), kWool);
    Part(c, Cloud(r.bodyX, r.bodyY, r.bodyRX, r.bodyRY), kWool, {1, 1.0f, 1.8f});
    Part(c, Capsule(r.hipFX, r.hipFY, r.footFX, r.footFY, 1.5f), kWool);
    Part(c, Ellipse(r.footFX, r.footFY, 2.0f, 1.4f), kHoof);
    const float hx = r.headX, hy = r.headY;
    auto frontArm = [&] {
        Part(c, Capsule(r.shFX + 1, r.shFY, r.handFX + 1, r.handFY, 1.9f), kWool);
        Part(c, Disc(r.handFX + 1, r.handFY, 1.5f), kHoof);
    };
    if (std::fabs(p.armF) < 90) frontArm();
    if (p.extra >= 1 && p.extra <= 3) Orb(c, hx - 1, hy - 10 + p.extra, 1.5f + p.extra);
    // Head: a pink face under a woolly cap, curled horns at the sides.
    if (back) {
        Part(c, Cloud(hx, hy, 7.0f, 6.4f), kWool);
        Part(c, Disc(hx - 5, hy + 0.5f, 2.6f), kHorn);
        Part(c, Disc(hx + 5, hy + 0.5f, 2.6f), kHorn);
    } else {
        const float fx = front ? hx : hx - 2.3f;
        if (!front) Part(c, RotEllipse(hx + 5.8f, hy + 2.5f, 3.0f, 1.5f, 35), kFace);
        Part(c, Ellipse(fx, hy + 1.4f, 6.0f, 5.4f), kFace, {1, 0.8f, 1.2f});
        Part(c, Cloud(hx + 2.0f, hy - 4.8f, 5.8f, 2.8f), kWool);
        const float ex = front ? fx - 3.5f : fx - 4.0f;
        Eyes(c, ex, hy, front ? 5.0f : 4.0f, p.eye, p.look);
        Part(c, Ellipse(front ? fx : fx - 2.0f, hy + 4.4f, 2.6f, 1.5f), Tones{0xfff0f4, 0xffdce4, 0xf0b8c4}, {0, 0.5f, 0.8f});
        Dot(c, front ? fx - 0.5f : fx - 3.5f, hy + 3.5f, 0xb05878);
        MouthAt(c, front ? fx - 1 : fx - 3.0f, hy + 5.0f, p.mouth);
        if (front) {
            Part(c, Disc(hx - 6.2f, hy + 0.5f, 2.6f), kHorn);
            Part(c, Disc(hx + 6.2f, hy + 0.5f, 2.6f), kHorn);
        } else {
            Part(c, Disc(hx + 4.2f, hy + 0.2f, 2.7f), kHorn);
            Dot(c, hx + 4.0f, hy - 0.2f, 0xb07050);
            Dot(c, hx + 4.0f, hy + 0.8f, 0xb07050);
        }
    }
    // A raised front arm goes over the head.
    if (std::fabs(p.armF) >= 90) frontArm();
    if (p.extra >= 4) Orb(c, r.handFX - 3, r.handFY - 1, 4);
    c.rot = 0;
    DrawFx(c, p.fx, hx, hy, r.ground, p.phase);
}

std::vector<CellPose> Table() {
    std::vector<CellPose> t = CommonActionPoses();
    auto add = [&](int n, Pose p) { t.push_back({n, p}); };
    Pose p;
    // Rest: a slow chewing bob.
    p = {}; p.armF = 5; add(0, p);
    p = {}; p.mouth = Mouth::Open; p.armF = 5; p.squash = 0.3f; add(1, p);
    p = {}; p.eye = Eye::Blink; p.mouth = Mouth::Smile; p.squash = 0.6f; add(2, p);
    // Nervous: a start, then trembling.
    p = {}; p.eye = Eye::Wide; p.mouth = Mouth::Open; p.armF = 60; p.armB = -50; p.fx = FxSweat; p.dy = -1; add(8, p);
    p = {}; p.eye = Eye::Sad; p.mouth = Mouth::Wavy; p.armF = 40; p.armB = -20; p.dx = -0.5f; p.fx = FxSweat; add(9, p);
    p.dx = 0.5f; p.phase = 1; add(10, p);
    // Fidget: looks up, tilts its head this way and that, content.
    p = {}; p.look = 2; p.eye = Eye::Open; p.mouth = Mouth::Flat; p.armF = 30; add(16, p);
    p = {}; p.tilt = 1.5f; p.eye = Eye::Happy; p.armF = 20; p.mouth = Mouth::Smile; add(17, p);
    p = {}; p.tilt = -1.5f; p.eye = Eye::Happy; p.armF = 20; p.mouth = Mouth::Smile; p.dy = -1; add(18, p);
    p = {}; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.armF = 50; p.armB = -40; p.fx = FxHeart; add(19, p);
    // Landing and the happy stance of the victory loop.
    p = {}; p.squash = 2.2f; p.armF = 70; p.armB = -70; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.fx = FxDust; add(20, p);
    p = {}; p.armF = 150; p.armB = -150; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxNotes; add(21, p);
    // Defeat: sobbing.
    p = {}; p.squash = 1.0f; p.armF = 120; p.armB = -30; p.tilt = 1; p.eye = Eye::Cry; p.mouth = Mouth::Shout; p.fx = FxTears; add(22, p);
    p.squash = 1.4f; p.armF = 100; p.phase = 1; add(23, p);
    // End of a run: happy hops.
    p = {}; p.dy = -2; p.squash = -0.6f; p.armF = 60; p.armB = -60; p.eye = Eye::Happy; p.mouth = Mouth::Open; add(24, p);
    p = {}; p.dy = -4; p.squash = -0.8f; p.armF = 130; p.armB = -120; p.legF = 20; p.legB = -20; p.eye = Eye::Happy; p.mouth = Mouth::Grin; add(25, p);
    p = {}; p.armF = 160; p.armB = -20; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxSpark; add(26, p);
    // Victory dance.
    p = {}; p.armF = 100; p.armB = 20; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.tilt = 1; add(27, p);
    p = {}; p.view = 1; p.armF = 100; p.armB = -100; p.mouth = Mouth::None; add(28, p);
    p = {}; p.mirror = true; p.armF = 100; p.armB = 20; p.eye = Eye::Happy; p.mouth = Mouth::Open; add(29, p);
    p = {}; p.view = 2; p.armF = 110; p.armB = -110; p.eye = Eye::Happy; p.mouth = Mouth::Grin; add(30, p);
    p = {}; p.dy = -4; p.armF = 170; p.armB = -170; p.legF = 30; p.legB = -30; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxSpark; add(31, p);
    // The guardian orb: prayer, the orb growing above, and the throw.
    p = {}; p.armF = 70; p.armB = -20; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.squash = 0.6f; add(32, p);
    p = {}; p.armF = 150; p.armB = -150; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.extra = 1; add(33, p);
    p.extra = 2; p.fx = FxSpark; add(34, p);
    p.extra = 3; p.eye = Eye::Open; p.mouth = Mouth::Open; p.phase = 1; add(35, p);
    p = {}; p.armF = 100; p.armB = -60; p.tilt = 1.5f; p.eye = Eye::Angry; p.mouth = Mouth::Shout; p.extra = 4; add(36, p);
    p = {}; p.armF = 70; p.armB = -80; p.tilt = 2; p.eye = Eye::Open; p.mouth = Mouth::Open; p.legF = 25; p.legB = -20; add(37, p);
    return t;
}

}  // namespace

ART_PICTURE(imgkez1) {
    RenderTable(img, Figure, Table());
    // 38: the orb in flight; 39: the guard standing round the depth marker.
    RenderCustom(img, 38, [](Canvas& c) {
        Part(c, Disc(18, 18, 7.5f), kGlow, {1, 1, 1});
        Orb(c, 18, 18, 5.5f);
        for (int i = 0; i < 4; ++i) Dot(c, 18 + (i % 2 ? 9.f : -9.f), 18 + (i / 2 ? 5.f : -5.f), 0xfff0ff);
    });
    RenderCustom(img, 39, [](Canvas& c) {
        const ShapeFn ring = Minus(Ellipse(18, 18, 14.0f, 15.0f), Ellipse(18, 18, 12.0f, 13.0f));
        Part(c, ring, kOrb, {1, 1, 1});
        for (int i = 0; i < 6; ++i) {
            const float a = Rad(i * 60.0f);
            Part(c, Disc(18 + std::cos(a) * 13.0f, 18 + std::sin(a) * 14.0f, 1.8f), kGlow);
        }
    });
}

const CharaInfo kRamyInfo = {
    "RAMY", Figure,
    [] { Pose p; p.armF = 20; p.armB = -150; p.eye = Eye::Open; p.mouth = Mouth::Grin; return p; }(),
    [] { Pose p; p.mouth = Mouth::Smile; return p; }(),
    [] { Pose p; p.eye = Eye::Wide; p.mouth = Mouth::Open; return p; }(),
    16.0f, 11.5f, 4.2f, 1.15f, 0xc87898, 0x683850, 0xfff4e0, 0xf8a8c0,
};

}  // namespace chara
