// lezy: a sleepy electric lizard who wakes up for a fight (yellow, teal).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

// Each palette holds three shades; kBoltBlue takes the crest's place whenever the pose's extra is
// above zero.
constexpr Tones kScale{0xfff8a0, 0xf8d838, 0xc09818};
constexpr Tones kScaleDark{0xe0c030, 0xc09818, 0x806010};
constexpr Tones kTeal{0x70f0e8, 0x20b8b8, 0x107878};
constexpr Tones kBelly{0xfffff0, 0xfff0b8, 0xe0c880};
constexpr Tones kBoltBlue{0xe8ffff, 0x90f0ff, 0x40b0f0};

// The tail, swishing with the phase and raised when fully charged (extra 2).
void Tail(Canvas& c, const Body& b, const Pose& p) {
    // The tail starts 3 px right of and 2 px below the body centre; up is 1 only for extra 2,
    // which raises segment i by 0.3*i*i, so the tip at i=5 sits at y-2.5 instead of y+5.
    const float x = b.r.bodyX + 3, y = b.r.bodyY + 2, up = p.extra == 2 ? 1.0f : 0.0f;
    float px = x, py = y;
    for (int i = 1; i <= 5; ++i) {
        const float fi = float(i);
        // The wobble uses integer division i/2, so segment 1 never sways, segments 2–3 sway by 0.6
        // and 4–5 by 1.2; each phase step adds about a quarter turn (1.57 rad), so phases 0–3 give
        // one full swing.
        const float nx = x + 2.2f * fi,
                    ny = y + 1.0f * fi - up * fi * fi * 0.3f + std::sin(float(p.phase) * 1.57f + fi) * 0.6f * float(i / 2);
        // Thickness drops by 0.35 per segment, from 2.25 at i=1 to 0.85 at i=5, so the tail tapers
        // to a point.
        Part(c, Capsule(px, py, nx, ny, 2.6f - fi * 0.35f), kScale, {1, 0.7f, 1.2f});
        // Teal spots go on odd segments only (1, 3, 5), at the segment's midpoint and 1 px above
        // it.
        if (i % 2) Part(c, Disc((px + nx) / 2, (py + ny) / 2 - 1.0f, 0.9f), kTeal, {0, 0, 0});
        // The end of each segment becomes the start of the next, so the capsules join without
        // gaps.
        px = nx;
        py = ny;
    }
}

// Body with a pale belly and teal back stripes.
void Torso(Canvas& c, const Body& b, const Pose&) {
    // The pose is ignored; the body shape comes from the rig alone.
    const Rig& r = b.r;
    Part(c, Ellipse(r.bodyX, r.bodyY, r.bodyRX, r.bodyRY), kScale);
    // The belly is skipped in the back view and shifted 1.6 px toward the snout side in the side
    // view.
    if (!b.back) Part(c, Ellipse(r.bodyX - (b.front ? 0 : 1.6f), r.bodyY + 0.8f, r.bodyRX * 0.6f, r.bodyRY * 0.72f), kBelly, {0, 0.5f, 1});
    // The stripes sit right of centre, so they show in the side and back views but not the front
    // view.
    if (!b.front) {
        Part(c, Disc(r.bodyX + 3.4f, r.bodyY - 2.0f, 1.1f), kTeal, {0, 0, 0});
        Part(c, Disc(r.bodyX + 4.0f, r.bodyY + 1.2f, 1.0f), kTeal, {0, 0, 0});
    }
}

// A round skull with a long snout to the left, teal crest, sleepy eyes on top.
void Head(Canvas& c, const Body& b, const Pose& p) {
    const float hx = b.hx, hy = b.hy;
    // Any positive extra (1 or 2) counts as charged and recolours the crest and the cheek spark.
    const bool back = b.back, front = b.front, charged = p.extra > 0;
    // Crest.
    const float cr = back ? 0 : 1;
    // The crest is drawn before the skull, so the skull covers its lower edge.
    Part(c, Poly({hx - 2, hy - 5, hx - 0.5f, hy - 9, hx + 1, hy - 5.5f, hx + 2.5f, hy - 8.5f, hx + 3.5f, hy - 4.5f, hx + 5.5f,
                  hy - 6.5f, hx + 6, hy - 2, hx + 2, hy - 2}),
         charged ? kBoltBlue : kTeal, {1, 0.6f, 0.8f});
    ShapeFn head = Ellipse(hx + cr * 0.5f, hy - 0.5f, 6.0f, 5.4f);
    // The side view adds a snout 4.5 px to the left, the front view a muzzle below the centre, and
    // the back view keeps the plain round skull.
    if (!back && !front) head = Union(head, Ellipse(hx - 4.5f, hy + 1.5f, 4.5f, 3.3f));
    if (front) head = Union(head, Ellipse(hx, hy + 2.5f, 5.0f, 3.4f));
    Part(c, head, kScale, {1, 0.9f, 1.3f});
    // The back view stops here: crest and skull only, with no eyes, nostril, cheek or mouth.
    if (back) return;
    // ex is the left eye; the eye spacing is 6 px facing front and 4.5 px in profile, and the
    // bulges and Eyes use the same spacing so they line up.
    const float ex = front ? hx - 4.0f : hx - 3.5f;
    // Big eye bulges.
    Part(c, Disc(ex + 1, hy - 2.0f, 2.6f), kScale, {1, 0.8f, 0.6f});
    Part(c, Disc(ex + 1 + (front ? 6.f : 4.5f), hy - 2.5f, 2.4f), kScale, {1, 0.8f, 0.6f});
    Eyes(c, ex, hy - 3.0f, front ? 6.0f : 4.5f, p.eye, p.look, 0x207060);
    // A dark dot marks a heavy lid whenever the eyes are sleepy or closed.
    if (p.eye == Eye::Sleepy || p.eye == Eye::Shut || p.eye == Eye::Blink) Dot(c, ex - 0.5f, hy - 3.5f, 0xc09818);
    // Nostril, cheek spark and mouth line.
    if (!front) Dot(c, hx - 8.0f, hy + 0.5f, 0x806010);
    // The cheek spark turns from orange to cyan when charged; it sits near the muzzle in the front
    // view and behind the snout in profile.
    Part(c, Disc(front ? hx - 4.5f : hx - 1.0f, hy + 2.0f, 1.1f), charged ? FlatTones(0x90f0ff) : FlatTones(0xff9060), {0, 0, 0});
    MouthAt(c, front ? hx - 1.5f : hx - 7.0f, hy + 3.0f, p.mouth);
}

// Crackling sparks round the charged body.
void Sparks(Canvas& c, const Body& b, const Pose& p) {
    // Zero or negative extra draws no sparks.
    if (p.extra <= 0) return;
    const int v = p.phase;
    for (int i = 0; i < 3; ++i) {
        // Three sparks sit 120 degrees apart and rotate 50 degrees per phase step; phase 1 puts
        // them at 50, 170 and 290 degrees.
        const float a = Rad(float(v * 50 + i * 120));
        // They circle on an ellipse 10 px wide and 9 px tall, centred 4 px above the body centre.
        const float x = b.r.bodyX + std::cos(a) * 10, y = b.r.bodyY - 4 + std::sin(a) * 9;
        // Each spark is a small zigzag bolt, drawn as a flat outlined ring.
        FlatRing(c, Poly({x, y - 2.5f, x + 1.5f, y - 0.5f, x + 0.2f, y, x + 1, y + 2.5f, x - 1.2f, y + 0.2f, x, y - 0.2f}),
                 0xfff060);
    }
}

// 39: one segment of the lightning column. The bolt enters at the top centre and leaves at
// the bottom centre twenty pixels lower, so nine segments stacked at 20-pixel steps make one
// jagged column.
void Lightning(Canvas& c) {
    // Five points make four segments; the first and last both have x=18, so stacked cells meet at
    // the same column.
    const float pts[] = {18, 7, 12.5f, 13, 21, 17, 14.5f, 23, 18, 29};
    // Three passes, widest first: a blue glow of radius 3, then light cyan of radius 2, then a
    // near-white core of 0.9; each pass paints over the one before, so the order sets the
    // layering.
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
    // Two loose sparkle dots float off the bolt.
    Dot(c, 29, 10, 0xffffff);
    Dot(c, 6, 24, 0xffffff);
}

}  // namespace

// The rig is built from these sizes and limb styles; Tail draws behind the body and Sparks over
// it, and the arms are drawn after the head. Poses are keyed by sheet cell: extra 1 charges the
// crest and sparks, extra 2 also raises the tail, and cell 39 is drawn by Lightning instead of the
// character.
const Chara kLezy = {
    .name = "LEZY",
    .look =
        {
            .build = {.headR = 6.8f, .bodyRX = 5.0f, .bodyRY = 5.2f, .legLen = 3.6f, .armLen = 4.4f},
            .headDy = 1,
            .backArm = {.limb = Stroke(1.3f, kScaleDark), .end = Round(1.4f, kScaleDark)},
            .backLeg = {.limb = Stroke(1.7f, kScaleDark), .end = OvalAt(-0.6f, 0, 2.3f, 1.3f, kScaleDark)},
            .frontLeg = {.limb = Stroke(1.7f, kScale), .end = OvalAt(-0.8f, 0, 2.4f, 1.3f, kScale)},
            .frontArm = {.limb = Stroke(1.4f, kScale), .end = Round(1.5f, kScale)},
            .armOrder = ArmOrder::AfterHead,
            .behind = Tail,
            .torso = Torso,
            .head = Head,
            .over = Sparks,
        },
    .poses =
        {
            // Rest: slow breathing with heavy eyelids, dozing off.
            {0, {.eye = Eye::Sleepy, .mouth = Mouth::Flat}},
            {1, {.squash = 0.4f, .eye = Eye::Sleepy, .mouth = Mouth::Flat, .phase = 1}},
            {2, {.squash = 0.8f, .eye = Eye::Sleepy, .mouth = Mouth::Flat, .phase = 2}},
            {8, {.squash = 1.0f, .eye = Eye::Shut, .mouth = Mouth::Flat, .fx = FxZzz, .tilt = 1.5f}},
            {9, {.squash = 1.3f, .eye = Eye::Shut, .mouth = Mouth::Flat, .fx = FxZzz, .tilt = 2.0f, .phase = 1}},
            {10, {.eye = Eye::Blink, .mouth = Mouth::Flat}},
            // Alert: jittery with sparks.
            {16, {.armF = 60, .armB = -40, .eye = Eye::Wide, .mouth = Mouth::Wavy, .fx = FxSweat, .extra = 1}},
            {17, {.dx = 1, .armF = 60, .armB = -40, .eye = Eye::Wide, .mouth = Mouth::Wavy, .extra = 1, .phase = 1}},
            // Fidget: tail swish and scratching.
            {18, {.armF = 150, .armB = -20, .eye = Eye::Sleepy, .mouth = Mouth::Flat, .phase = 1}},
            {19, {.armF = 120, .armB = -20, .eye = Eye::Sleepy, .mouth = Mouth::Flat, .tilt = 1, .phase = 3}},
            {20, {.squash = -0.8f, .armF = 170, .armB = -170, .eye = Eye::Shut, .mouth = Mouth::Shout, .phase = 2}},  // yawn
            {24, {.dx = -1, .armF = 40, .armB = -40, .eye = Eye::Blink, .mouth = Mouth::Wavy}},  // shake awake
            // End of a run: lean back, shake, grin.
            {21, {.armF = -20, .armB = -40, .tilt = -1.5f, .phase = 1}},
            {22, {.dx = 1, .armF = 60, .eye = Eye::Blink, .mouth = Mouth::Grin, .extra = 1, .phase = 2}},
            {23, {.armF = 160, .armB = -20, .eye = Eye::Happy, .mouth = Mouth::Grin, .fx = FxSpark, .phase = 3}},
            // Victory: a charged pose.
            {25, {.dy = -2, .armF = 120, .armB = -120, .mouth = Mouth::Grin, .extra = 1}},
            {26, {.dy = -4, .squash = -0.6f, .armF = 170, .armB = -170, .eye = Eye::Happy, .mouth = Mouth::Open, .extra = 1, .phase = 2}},
            {27, {.armF = 170, .armB = -30, .eye = Eye::Happy, .mouth = Mouth::Grin, .fx = FxSpark, .extra = 2, .phase = 1}},
            // Defeat: slumps and falls asleep.
            {28, {.squash = 1.4f, .eye = Eye::Sad, .mouth = Mouth::Frown, .fx = FxSweat, .tilt = 2}},
            {29, {.dy = 1, .squash = 2.0f, .legF = 70, .legB = 60, .eye = Eye::Sad, .mouth = Mouth::Wavy, .fx = FxTears, .tilt = 2.5f}},
            {30, {.dy = 1, .squash = 2.0f, .legF = 70, .legB = 60, .eye = Eye::Cry, .mouth = Mouth::Wavy, .fx = FxTears, .tilt = 2.5f, .phase = 1}},
            {31, {.dx = 2, .dy = 4, .armF = 20, .armB = -20, .eye = Eye::Shut, .mouth = Mouth::Flat, .fx = FxZzz, .rot = -80}},
            // Charging the lightning.
            {32, {.squash = 1.2f, .armF = 60, .armB = -60, .eye = Eye::Angry, .mouth = Mouth::Flat, .extra = 1}},
            {33, {.squash = 0.6f, .armF = 90, .armB = -90, .eye = Eye::Angry, .mouth = Mouth::Grin, .extra = 1, .phase = 1}},
            {34, {.dx = 0.5f, .squash = 0.6f, .armF = 100, .armB = -80, .eye = Eye::Angry, .mouth = Mouth::Grin, .extra = 1, .phase = 3}},
            {35, {.dy = -2, .armF = 170, .armB = -100, .eye = Eye::Angry, .mouth = Mouth::Shout, .extra = 2, .phase = 2}},
            {36, {.dy = -3, .squash = -0.8f, .armF = 175, .armB = -175, .eye = Eye::Wide, .mouth = Mouth::Shout, .fx = FxSpark, .extra = 2}},
            {38, {.armF = 100, .armB = -160, .eye = Eye::Angry, .mouth = Mouth::Grin, .extra = 1, .tilt = 1.5f, .phase = 3}},
            // Landing ends awake and standing (35 and 36 before it are the crackling charge poses).
            {37, {.squash = 0.2f, .armF = 20, .armB = -20}},
        },
    .cells = {{39, Lightning}},
    .portrait = {.armF = 30, .armB = -150, .eye = Eye::Sleepy, .mouth = Mouth::Wavy, .extra = 1, .phase = 1},
    .calm = {.eye = Eye::Sleepy, .mouth = Mouth::Flat},
    .alarmed = {.eye = Eye::Wide, .mouth = Mouth::Shout},
    .headX = 15.0f, .headY = 12.0f, .portraitZoom = 4.2f, .faceZoom = 1.15f,
    .back0 = 0x20a0a0, .back1 = 0x0c4850, .nameTop = 0xfff8a0, .nameBottom = 0x20c8c0,
};

}  // namespace chara

// Draws the whole LEZY sheet into img through DrawSheet.
ART_PICTURE(imgkez2) { chara::DrawSheet(img, chara::kLezy); }
