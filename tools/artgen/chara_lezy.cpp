// lezy: a sleepy electric lizard who wakes up for a fight (yellow, teal).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

const Tones kScale{0xfff8a0, 0xf8d838, 0xc09818};
const Tones kScaleDark{0xe0c030, 0xc09818, 0x806010};
const Tones kTeal{0x70f0e8, 0x20b8b8, 0x107878};
const Tones kBelly{0xfffff0, 0xfff0b8, 0xe0c880};
const Tones kBolt{0xffffff, 0xfff880, 0xf0c020};
const Tones kBoltBlue{0xe8ffff, 0x90f0ff, 0x40b0f0};

void Tail(Canvas& c, float x, float y, int phase, float up) {
    float px = x, py = y;
    for (int i = 1; i <= 5; ++i) {
        const float nx = x + 2.2f * i, ny = y + 1.0f * i - up * i * i * 0.3f + std::sin(phase * 1.57f + i) * 0.6f * (i / 2);
        Part(c, Capsule(px, py, nx, ny, 2.6f - i * 0.35f), kScale, {1, 0.7f, 1.2f});
        if (i % 2) Part(c, Disc((px + nx) / 2, (py + ny) / 2 - 1.0f, 0.9f), kTeal, {0, 0, 0});
        px = nx;
        py = ny;
    }
}

void Figure(Canvas& c, const Pose& p) {
    c.rot = p.rot;
    Build b;
    b.headR = 6.8f;
    b.bodyRX = 5.0f;
    b.bodyRY = 5.2f;
    b.legLen = 3.6f;
    b.armLen = 4.4f;
    Rig r = MakeRig(p, b);
    c.pivx = r.cx;
    c.pivy = r.ground - 10;
    const bool back = p.view == 1, front = p.view == 2;
    const bool charged = p.extra > 0;
    // Tail, back limbs.
    Tail(c, r.bodyX + 3, r.bodyY + 2, p.phase, p.extra == 2 ? 1.0f : 0.0f);
    Part(c, Capsule(r.shBX, r.shBY, r.handBX, r.handBY, 1.3f), kScaleDark);
    Part(c, Disc(r.handBX, r.handBY, 1.4f), kScaleDark);
    Part(c, Capsule(r.hipBX, r.hipBY, r.footBX, r.footBY, 1.7f), kScaleDark);
    Part(c, Ellipse(r.footBX - 0.6f, r.footBY, 2.3f, 1.3f), kScaleDark);
    // Body with a pale belly and teal back stripes.
    Part(c, Ellipse(r.bodyX, r.bodyY, r.bodyRX, r.bodyRY), kScale);
    if (!back) Part(c, Ellipse(r.bodyX - (front ? 0 : 1.6f), r.bodyY + 0.8f, r.bodyRX * 0.6f, r.bodyRY * 0.72f), kBelly, {0, 0.5f, 1});
    if (!front) {
        Part(c, Disc(r.bodyX + 3.4f, r.bodyY - 2.0f, 1.1f), kTeal, {0, 0, 0});
        Part(c, Disc(r.bodyX + 4.0f, r.bodyY + 1.2f, 1.0f), kTeal, {0, 0, 0});
    }
    Part(c, Capsule(r.hipFX, r.hipFY, r.footFX, r.footFY, 1.7f), kScale);
    Part(c, Ellipse(r.footFX - 0.8f, r.footFY, 2.4f, 1.3f), kScale);
    // Head: a round skull with a long snout to the left, teal crest, sleepy eyes on top.
    const float hx = r.headX, hy = r.headY + 1;
    // Crest.
    const float cr = back ? 0 : 1;
    Part(c, Poly({hx - 2, hy - 5, hx - 0.5f, hy - 9, hx + 1, hy - 5.5f, hx + 2.5f, hy - 8.5f, hx + 3.5f, hy - 4.5f, hx + 5.5f,
                  hy - 6.5f, hx + 6, hy - 2, hx + 2, hy - 2}),
         charged ? kBoltBlue : kTeal, {1, 0.6f, 0.8f});
    ShapeFn head = Ellipse(hx + cr * 0.5f, hy - 0.5f, 6.0f, 5.4f);
    if (!back && !front) head = Union(head, Ellipse(hx - 4.5f, hy + 1.5f, 4.5f, 3.3f));
    if (front) head = Union(head, Ellipse(hx, hy + 2.5f, 5.0f, 3.4f));
    Part(c, head, kScale, {1, 0.9f, 1.3f});
    if (!back) {
        const float ex = front ? hx - 4.0f : hx - 3.5f;
        // Big eye bulges.
        Part(c, Disc(ex + 1, hy - 2.0f, 2.6f), kScale, {1, 0.8f, 0.6f});
        Part(c, Disc(ex + 1 + (front ? 6.f : 4.5f), hy - 2.5f, 2.4f), kScale, {1, 0.8f, 0.6f});
        Eyes(c, ex, hy - 3.0f, front ? 6.0f : 4.5f, p.eye, p.look, 0x207060);
        if (p.eye == Eye::Sleepy || p.eye == Eye::Shut || p.eye == Eye::Blink) {
            Dot(c, ex - 0.5f, hy - 3.5f, 0xc09818);
        }
        // Nostril, cheek spark and mouth line.
        if (!front) Dot(c, hx - 8.0f, hy + 0.5f, 0x806010);
        Part(c, Disc(front ? hx - 4.5f : hx - 1.0f, hy + 2.0f, 1.1f), charged ? FlatTones(0x90f0ff) : FlatTones(0xff9060), {0, 0, 0});
        MouthAt(c, front ? hx - 1.5f : hx - 7.0f, hy + 3.0f, p.mouth);
    }
    Part(c, Capsule(r.shFX, r.shFY, r.handFX, r.handFY, 1.4f), kScale);
    Part(c, Disc(r.handFX, r.handFY, 1.5f), kScale);
    if (charged) {
        // Crackling sparks round the body.
        const int v = p.phase;
        for (int i = 0; i < 3; ++i) {
            const float a = Rad(float(v * 50 + i * 120));
            const float x = r.bodyX + std::cos(a) * 10, y = r.bodyY - 4 + std::sin(a) * 9;
            FlatRing(c, Poly({x, y - 2.5f, x + 1.5f, y - 0.5f, x + 0.2f, y, x + 1, y + 2.5f, x - 1.2f, y + 0.2f, x, y - 0.2f}),
                     0xfff060);
        }
    }
    c.rot = 0;
    DrawFx(c, p.fx, hx, hy, r.ground, p.phase);
}

std::vector<CellPose> Table() {
    std::vector<CellPose> t = CommonActionPoses();
    auto add = [&](int n, Pose p) { t.push_back({n, p}); };
    Pose p;
    // Rest: slow breathing with heavy eyelids, dozing off.
    p = {}; p.eye = Eye::Sleepy; p.mouth = Mouth::Flat; p.armF = 10; add(0, p);
    p.squash = 0.4f; p.phase = 1; add(1, p);
    p.squash = 0.8f; p.phase = 2; add(2, p);
    p = {}; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.squash = 1.0f; p.tilt = 1.5f; p.fx = FxZzz; p.phase = 0; add(8, p);
    p.tilt = 2.0f; p.squash = 1.3f; p.phase = 1; add(9, p);
    p = {}; p.eye = Eye::Blink; p.mouth = Mouth::Flat; add(10, p);
    // Alert: jittery with sparks.
    p = {}; p.eye = Eye::Wide; p.mouth = Mouth::Wavy; p.armF = 60; p.armB = -40; p.fx = FxSweat; p.extra = 1; p.phase = 0; add(16, p);
    p.dx = 1; p.phase = 1; p.fx = 0; add(17, p);
    // Fidget: tail swish and scratching.
    p = {}; p.eye = Eye::Sleepy; p.mouth = Mouth::Flat; p.armF = 150; p.armB = -20; p.phase = 1; add(18, p);
    p.armF = 120; p.phase = 3; p.tilt = 1; add(19, p);
    p = {}; p.eye = Eye::Shut; p.mouth = Mouth::Shout; p.armF = 170; p.armB = -170; p.squash = -0.8f; p.phase = 2; add(20, p);  // yawn
    p = {}; p.eye = Eye::Blink; p.mouth = Mouth::Wavy; p.dx = -1; p.armF = 40; p.armB = -40; p.phase = 0; p.extra = 0; add(24, p);  // shake awake
    // End of a run: lean back, shake, grin.
    p = {}; p.tilt = -1.5f; p.armF = -20; p.armB = -40; p.eye = Eye::Open; p.mouth = Mouth::Smile; p.phase = 1; add(21, p);
    p = {}; p.dx = 1; p.eye = Eye::Blink; p.mouth = Mouth::Grin; p.armF = 60; p.phase = 2; p.extra = 1; add(22, p);
    p = {}; p.armF = 160; p.armB = -20; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.fx = FxSpark; p.phase = 3; add(23, p);
    // Victory: a charged pose.
    p = {}; p.dy = -2; p.armF = 120; p.armB = -120; p.eye = Eye::Open; p.mouth = Mouth::Grin; p.extra = 1; p.phase = 0; add(25, p);
    p = {}; p.dy = -4; p.squash = -0.6f; p.armF = 170; p.armB = -170; p.eye = Eye::Happy; p.mouth = Mouth::Open; p.extra = 1; p.phase = 2; add(26, p);
    p = {}; p.armF = 170; p.armB = -30; p.eye = Eye::Happy; p.mouth = Mouth::Grin; p.extra = 2; p.fx = FxSpark; p.phase = 1; add(27, p);
    // Defeat: slumps and falls asleep.
    p = {}; p.squash = 1.4f; p.tilt = 2; p.armF = 10; p.armB = -10; p.eye = Eye::Sad; p.mouth = Mouth::Frown; p.fx = FxSweat; add(28, p);
    p = {}; p.squash = 2.0f; p.dy = 1; p.tilt = 2.5f; p.legF = 70; p.legB = 60; p.eye = Eye::Sad; p.mouth = Mouth::Wavy; p.fx = FxTears; add(29, p);
    p.eye = Eye::Cry; p.phase = 1; p.fx = FxTears; add(30, p);
    p = {}; p.rot = -80; p.dy = 4; p.dx = 2; p.armF = 20; p.armB = -20; p.eye = Eye::Shut; p.mouth = Mouth::Flat; p.fx = FxZzz; add(31, p);
    // Charging the lightning.
    p = {}; p.squash = 1.2f; p.armF = 60; p.armB = -60; p.eye = Eye::Angry; p.mouth = Mouth::Flat; p.extra = 1; p.phase = 0; add(32, p);
    p = {}; p.squash = 0.6f; p.armF = 90; p.armB = -90; p.eye = Eye::Angry; p.mouth = Mouth::Grin; p.extra = 1; p.phase = 1; add(33, p);
    p.phase = 3; p.dx = 0.5f; p.armF = 100; p.armB = -80; add(34, p);
    p = {}; p.dy = -2; p.armF = 170; p.armB = -100; p.eye = Eye::Angry; p.mouth = Mouth::Shout; p.extra = 2; p.phase = 2; add(35, p);
    p = {}; p.dy = -3; p.squash = -0.8f; p.armF = 175; p.armB = -175; p.eye = Eye::Wide; p.mouth = Mouth::Shout; p.extra = 2; p.fx = FxSpark; p.phase = 0; add(36, p);
    p = {}; p.armF = 100; p.armB = -160; p.tilt = 1.5f; p.eye = Eye::Angry; p.mouth = Mouth::Grin; p.extra = 1; p.phase = 3; add(38, p);
    // Landing ends awake and standing (35 and 36 before it are the crackling charge poses).
    p = {}; p.squash = 0.2f; p.armF = 20; p.armB = -20; p.eye = Eye::Open; p.mouth = Mouth::Smile; add(37, p);
    return t;
}

}  // namespace

ART_PICTURE(imgkez2) {
    RenderTable(img, Figure, Table());
    // 39: one segment of the lightning column (twenty pixels tall, joining the next one).
    RenderCustom(img, 39, [](Canvas& c) {
        // The bolt enters at the top centre and leaves at the bottom centre twenty pixels lower,
        // so nine segments stacked at 20-pixel steps make one jagged column.
        const float pts[] = {18, 7, 12.5f, 13, 21, 17, 14.5f, 23, 18, 29};
        for (int i = 0; i < 4; ++i)
            Flat(c, Capsule(pts[2 * i], pts[2 * i + 1], pts[2 * i + 2], pts[2 * i + 3], 3.0f), 0x3c78e8);
        for (int i = 0; i < 4; ++i)
            Flat(c, Capsule(pts[2 * i], pts[2 * i + 1], pts[2 * i + 2], pts[2 * i + 3], 2.0f), 0x90e8ff);
        for (int i = 0; i < 4; ++i)
            Flat(c, Capsule(pts[2 * i], pts[2 * i + 1], pts[2 * i + 2], pts[2 * i + 3], 0.9f), 0xfffff0);
        // Side forks.
        DotLine(c, 21, 17, 26, 14, 0xfff080);
        DotLine(c, 26, 14, 28, 16, 0xfff080);
        DotLine(c, 12.5f, 13, 8, 16, 0xfff080);
        DotLine(c, 8, 16, 7, 19, 0xfff080);
        Dot(c, 29, 10, 0xffffff);
        Dot(c, 6, 24, 0xffffff);
    });
}

const CharaInfo kLezyInfo = {
    "LEZY", Figure,
    [] { Pose p; p.armF = 30; p.armB = -150; p.eye = Eye::Sleepy; p.mouth = Mouth::Grin; p.extra = 1; p.phase = 1; return p; }(),
    [] { Pose p; p.eye = Eye::Sleepy; p.mouth = Mouth::Flat; return p; }(),
    [] { Pose p; p.eye = Eye::Wide; p.mouth = Mouth::Shout; return p; }(),
    15.0f, 12.0f, 4.2f, 1.15f, 0x20a0a0, 0x0c4850, 0xfff8a0, 0x20c8c0,
};

}  // namespace chara
