// goo: a big, good-natured green slime whose heavy lob knocks the opponent down (green, lime).
#include <cmath>

#include "chara.h"

namespace chara {
namespace {

constexpr Tones kSlime{0xc8ff90, 0x58d040, 0x208838};
constexpr Tones kSlimeDark{0x70c848, 0x30a030, 0x186828};
constexpr Tones kLob{0xa8f070, 0x40a838, 0x1c5c28};

// A slime has no skeleton: one dome, squashed and stretched by the pose.
Body Dome(const Pose& p) {
    Body b;
    const float sq = p.squash;
    b.rx = 10.0f * (1 + sq * 0.13f);
    b.ry = 9.0f * (1 - sq * 0.14f);
    b.cx = 18 + p.dx;
    b.ground = 29 + p.dy;
    b.cy = b.ground - b.ry;
    b.hx = b.cx - 2;
    b.hy = b.cy - 2;
    return b;
}

// A pseudopod from sx beside the middle, at angle ang.
void Pod(Canvas& c, const Body& b, float ang, float sx, const Tones& sh) {
    float ex, ey;
    const float x0 = b.cx + sx, y0 = b.cy - 1;
    LimbEnd(x0, y0, ang, 7.0f, ex, ey);
    Part(c, Capsule(x0, y0, ex, ey, 2.2f), sh, {1, 0.7f, 1.0f});
    Part(c, Disc(ex, ey, 2.6f), sh, {1, 0.7f, 1.0f});
}

// The back pseudopod, behind the body when raised.
void BackPod(Canvas& c, const Body& b, const Pose& p) {
    if (std::fabs(p.armB) >= 60) Pod(c, b, p.armB, b.rx * 0.55f, kSlimeDark);
}

// A dome with a flat-ish bottom, a drip, a wet shine and little bubbles inside.
void Torso(Canvas& c, const Body& b, const Pose& p) {
    const float cx = b.cx, cy = b.cy, rx = b.rx, ry = b.ry;
    ShapeFn body = Union(Ellipse(cx, cy + 1, rx, ry), Ellipse(cx, b.ground - 2.2f, rx + 0.8f, 2.2f));
    body = Union(body, Ellipse(cx + (p.phase % 2 ? 3.f : -2.f), cy - ry + 0.8f, 2.4f, 2.2f));
    Part(c, body, kSlime, {1, 1.6f, 2.4f});
    Part(c, Ellipse(cx - rx * 0.45f, cy - ry * 0.45f, 2.2f, 1.4f), FlatTones(0xf0ffd8), {0, 0, 0});
    Dot(c, cx - rx * 0.45f + 2.5f, cy - ry * 0.45f + 1.5f, 0xf0ffd8);
    Part(c, Disc(cx + rx * 0.45f, cy + ry * 0.35f, 1.1f), FlatTones(0x90e868), {0, 0, 0});
    Part(c, Disc(cx + rx * 0.2f, cy + ry * 0.6f, 0.7f), FlatTones(0x90e868), {0, 0, 0});
}

// Big round eyes while they are open, the usual ones otherwise.
void Face(Canvas& c, const Body& b, const Pose& p) {
    if (b.back) return;
    const float cx = b.cx, cy = b.cy;
    const bool front = b.front;
    const float ex = front ? cx - 4.5f : cx - 6.0f, ey = cy - 2.5f + (p.look == 3 ? 1.5f : 0);
    if (p.eye == Eye::Open || p.eye == Eye::Wide || p.eye == Eye::Angry) {
        for (int k = 0; k < 2; ++k) {
            const float x = ex + float(k) * (front ? 7.0f : 6.0f);
            Part(c, Ellipse(x + 1, ey + 1.5f, 1.8f, p.eye == Eye::Wide ? 2.8f : 2.4f), FlatTones(kSoftWhite), {0, 0, 0});
            const float lx = p.look == 1 ? 1.f : 0.f, ly = p.look == 2 ? -1.f : 0.f;
            Flat(c, Rect(x + lx, ey + 0.5f + ly, x + 1.5f + lx, ey + 3 + ly), kEyeInk);
            if (p.eye == Eye::Angry) DotLine(c, x - 1 + float(2 * k), ey - 2, x + 2, ey - 1, kEyeInk);
        }
    } else {
        Eyes(c, ex, ey, front ? 7.0f : 6.0f, p.eye, p.look);
    }
    MouthAt(c, front ? cx - 1.5f : cx - 3.5f, cy + 2.5f, p.mouth);
    Dot(c, ex - 1, ey + 4, 0xffa0a0);
    Dot(c, ex + (front ? 8.f : 7.f), ey + 4, 0xffa0a0);
}

// The front pseudopod when raised, holding the lob up high (extra 1).
void Over(Canvas& c, const Body& b, const Pose& p) {
    if (std::fabs(p.armF) >= 60) Pod(c, b, p.armF, -b.rx * 0.5f, kSlime);
    if (p.extra == 1) {
        float ex, ey;
        LimbEnd(b.cx - b.rx * 0.5f, b.cy - 1, p.armF, 7.0f, ex, ey);
        Part(c, Disc(ex, ey - 3, 4.0f), kLob, {1, 1, 1.5f});
        Dot(c, ex - 1.5f, ey - 5, 0xd8ffb0);
    }
}

// A slime's feet are its body: the common movement cells become squash and stretch.
void SquashAndStretch(std::vector<CellPose>& t) {
    for (auto& e : t) {
        Pose& p = e.pose;
        if (e.cell == 3 || e.cell == 11) p.squash = e.cell == 3 ? -1.6f : -1.0f;
        if (e.cell == 40) p.squash = 2.8f;
        if (e.cell == 41) p.squash = -1.2f;
        if (e.cell == 42) p.squash = 1.6f;
        if (e.cell == 6 || e.cell == 7) p.squash = 1.0f, p.dx = -1;
        if (e.cell == 14 || e.cell == 15) p.squash = -0.6f, p.dx = 0;
        if (e.cell == 4) p.squash = -1.0f;
        if (e.cell == 5) p.squash = 1.2f;
    }
}

// 31: the lob in flight, a heavy ball of slime with a trail of drops.
void LobInFlight(Canvas& c) {
    Part(c, Disc(26, 10, 1.8f), kSlime);
    Part(c, Disc(29, 6, 1.2f), kSlime);
    Part(c, Union(Disc(18, 16, 7.0f), Ellipse(18, 22, 4, 2.5f)), kLob, {1, 1.6f, 2.4f});
    Part(c, Ellipse(15, 12, 2.2f, 1.4f), FlatTones(0xe0ffc0), {0, 0, 0});
    Part(c, Disc(21, 18, 1.2f), FlatTones(0x80d050), {0, 0, 0});
}

}  // namespace

const Chara kGoo = {
    .name = "GOO",
    .look =
        {
            .shape = Dome,
            .behind = BackPod,
            .torso = Torso,
            .head = Face,
            .over = Over,
        },
    .poses =
        {
            // Rest: a slow wobble.
            {8, {.squash = 0.3f}},
            {9, {.squash = 0.7f, .phase = 1}},
            {10, {.squash = 0.3f, .eye = Eye::Blink}},
            {0, {.squash = -0.2f, .phase = 1}},
            // Fidget: a jiggle.
            {1, {.dy = -1, .squash = -0.7f, .eye = Eye::Happy, .mouth = Mouth::Open, .phase = 1}},
            {2, {.squash = 1.0f, .eye = Eye::Happy, .mouth = Mouth::Grin}},
            // Nervous: a start, then quivering.
            {16, {.dy = -1, .squash = -1.2f, .eye = Eye::Wide, .mouth = Mouth::Open, .fx = FxShock}},
            {17, {.dx = -0.6f, .squash = 0.4f, .eye = Eye::Wide, .mouth = Mouth::Wavy, .fx = FxSweat, .phase = 1}},
            {18, {.dx = 0.6f, .squash = 0.2f, .mouth = Mouth::Wavy, .look = 1, .fx = FxSweat}},
            {19, {.dx = -0.6f, .squash = 0.2f, .mouth = Mouth::Wavy, .fx = FxSweat, .phase = 1}},
            // Landing: splat and reform.
            {20, {.squash = 3.0f, .eye = Eye::Shut, .mouth = Mouth::Flat, .fx = FxDust}},
            {21, {.squash = 2.0f, .eye = Eye::Blink, .mouth = Mouth::Flat, .phase = 1}},
            {22, {.squash = -0.8f, .mouth = Mouth::Open}},
            {23, {.squash = 0.2f, .eye = Eye::Happy, .phase = 1}},
            // Lose: deflating into a tearful puddle.
            {24, {.squash = 1.2f, .eye = Eye::Sad, .mouth = Mouth::Frown, .fx = FxSweat}},
            {32, {.squash = 2.0f, .eye = Eye::Cry, .mouth = Mouth::Frown, .fx = FxTears}},
            {33, {.squash = 2.6f, .eye = Eye::Cry, .mouth = Mouth::Shout, .fx = FxTears, .phase = 1}},
            {34, {.squash = 3.1f, .eye = Eye::Cry, .mouth = Mouth::Wavy, .fx = FxTears}},
            {35, {.squash = 3.3f, .eye = Eye::Cry, .mouth = Mouth::Shout, .fx = FxTears, .phase = 1}},
            // End of a run: bouncing.
            {28, {.dy = -3, .squash = -1.2f, .eye = Eye::Happy, .mouth = Mouth::Grin}},
            {29, {.squash = 1.6f, .eye = Eye::Happy, .mouth = Mouth::Grin, .phase = 1}},
            {30, {.dy = -1, .squash = -0.4f, .armF = 150, .eye = Eye::Happy, .mouth = Mouth::Open, .fx = FxSpark}},
            // Victory: growing tall and proud.
            {36, {.squash = 1.2f, .eye = Eye::Happy, .mouth = Mouth::Grin}},
            {37, {.dy = -1, .squash = -0.6f, .armF = 120, .armB = -120, .eye = Eye::Happy, .mouth = Mouth::Grin, .phase = 1}},
            {38, {.dy = -3, .squash = -1.4f, .armF = 160, .armB = -160, .eye = Eye::Happy, .mouth = Mouth::Open, .fx = FxSpark}},
            {39, {.squash = -0.4f, .armF = 150, .armB = -150, .eye = Eye::Happy, .mouth = Mouth::Grin, .fx = FxNotes | FxSpark, .phase = 1}},
            // The lob: wind up (25), lift it high (12, also the climbing stretch), crouch with it (13,
            // also the digging squash), throw (26/27).
            {25, {.squash = 1.4f, .armF = 70, .eye = Eye::Angry, .mouth = Mouth::Flat}},
            {12, {.squash = -1.2f, .armF = 170, .eye = Eye::Angry, .mouth = Mouth::Grin, .extra = 1, .phase = 1}},
            {13, {.squash = 1.6f, .armF = 150, .eye = Eye::Angry, .mouth = Mouth::Flat, .look = 3, .extra = 1}},
            {26, {.squash = -0.8f, .armF = 100, .armB = -80, .eye = Eye::Angry, .mouth = Mouth::Shout, .fx = FxSpeed, .tilt = 1}},
            {27, {.squash = 0.4f, .armF = 70, .armB = -100, .eye = Eye::Happy, .mouth = Mouth::Grin, .phase = 1}},
        },
    .retouch = SquashAndStretch,
    .cells = {{31, LobInFlight}},
    .portrait = {.armB = -140, .mouth = Mouth::Grin},
    .calm = {},
    .alarmed = {.eye = Eye::Wide, .mouth = Mouth::Shout},
    .headX = 17.0f, .headY = 19.0f, .portraitZoom = 3.8f, .faceZoom = 1.1f,
    .back0 = 0x38a030, .back1 = 0x104818, .nameTop = 0xe8ff90, .nameBottom = 0x40c838,
};

}  // namespace chara

ART_PICTURE(imgkez5) { chara::DrawSheet(img, chara::kGoo); }
