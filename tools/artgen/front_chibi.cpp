// The simple chibi diggers of the menus and story pictures (see front.h).
#include <algorithm>
#include <cmath>

#include "front.h"

namespace front {
namespace {

// One chibi head being drawn: centred at (cx, cy), unit u, in character colours m and s2.
struct ChibiFace {
    // Reference to the picture being drawn. ChibiHead builds each face as a local, so the
    // reference is used only during one call.
    Image& img;
    // Head centre and unit. Every offset in the drawing methods is a multiple of u, so the head
    // scales with it: with u = 2, the skin oval of Phew, Acha and Mimi is 24 pixels wide and
    // starts at cx - 12.
    double cx, cy, u;
    // 1 swaps the open eyes in EyePair for closed arcs, and 2 adds a brow over each open eye. Lezy
    // also checks for 1 to drop its lids. Gen never reads it.
    int mood;
    // Filled by ChibiHead from kCharaMain[c] and kCharaSecond[c].
    uint32_t m, s2;
    static constexpr uint32_t skin = 0xFFD8B0;

    // Both eyes at row ey, sep to each side of the centre; col tints the lower iris (0 none).
    void EyePair(double ey, double sep, uint32_t col) const {
        // i takes only -1 and then +1. It places the left eye at cx - sep and the right at cx +
        // sep, and it mirrors the brow slant.
        for (int i = -1; i <= 1; i += 2) {
            const double ex = cx + i * sep;
            // Closed eye: two lines meeting at a peak 0.4u above ey, an upturned arc. The oval eye
            // is not drawn at all.
            if (mood == 1) {
                Line(img, int(ex - u * 0.8), int(ey + u * 0.3), int(ex), int(ey - u * 0.4), kInk);
                Line(img, int(ex), int(ey - u * 0.4), int(ex + u * 0.8), int(ey + u * 0.3), kInk);
            } else {
                // Open eye, painted in order: ink oval 1.4u x 2u, white highlight in its upper
                // part, then the iris tint over the lower part. Each oval overwrites the one
                // before.
                FlatOval(img, ex - u * 0.7, ey - u * 1.0, u * 1.4, u * 2.0, kInk);
                FlatOval(img, ex - u * 0.45, ey - u * 0.8, u * 0.7, u * 0.8, 0xFFFFFF);
                if (col) FlatOval(img, ex - u * 0.5, ey + u * 0.1, u * 1.0, u * 0.6, col);
                // The brow starts 0.9u toward the centre and 1.6u above ey, and ends 0.6u outward
                // and 1.2u above. The inner end is therefore higher on both eyes.
                if (mood == 2) Line(img, int(ex - i * u * 0.9), int(ey - u * 1.6), int(ex + i * u * 0.6), int(ey - u * 1.2), kInk);
            }
        }
    }
    // A V mouth whose ends are 0.6u either side of cx at my and whose tip is 0.4u lower. With u =
    // 2 and my = 50, the tip lands at int(50.8) = 50, so small units give a flat line.
    void Smile(double my) const {
        Line(img, int(cx - u * 0.6), int(my), int(cx), int(my + u * 0.4), kInk);
        Line(img, int(cx), int(my + u * 0.4), int(cx + u * 0.6), int(my), kInk);
    }

    // phew: mint hair tuft, goggles on the forehead, white scarf
    void Phew() const {
        // Layers run back to front: skin (softer 112/88 shading), hair cap over its top, two
        // tufts, goggle strap and lenses, eyes, mouth, then the scarf over the chin.
        ShadedOval(img, cx - 6 * u, cy - 5.5 * u, 12 * u, 11 * u, skin, 112, 88);
        ShadedOval(img, cx - 6.4 * u, cy - 7 * u, 12.8 * u, 6.5 * u, m);
        FillTri(img, cx + 2 * u, cy - 6.5 * u, cx + 8 * u, cy - 8.5 * u, cx + 5 * u, cy - 3 * u, m);
        FillTri(img, cx - 3 * u, cy - 6.5 * u, cx - 1 * u, cy - 10 * u, cx + 2 * u, cy - 6 * u, Shade(m, 120));
        // The strap is at least 2 pixels tall, so it still shows at u = 1, where 1.3u would give
        // 1.
        Fill(img, int(cx - 6 * u), int(cy - 3.4 * u), int(12 * u), int(std::max(2.0, 1.3 * u)), 0x6A4A30);
        ShadedOval(img, cx - 4.8 * u, cy - 4.6 * u, 4.2 * u, 3.2 * u, 0x9CE8FF);
        ShadedOval(img, cx + 0.6 * u, cy - 4.6 * u, 4.2 * u, 3.2 * u, 0x9CE8FF);
        EyePair(cy + 0.3 * u, 2.4 * u, 0x2C9C70);
        Smile(cy + 2.4 * u);
        ShadedOval(img, cx - 6 * u, cy + 3.6 * u, 12 * u, 3.4 * u, s2);
    }

    // ramy: fluffy cream wool, pink face, curled horns
    void Ramy() const {
        // Seven wool puffs at angles -π to 0 in π/6 steps. With y growing downward, this runs over
        // the top half of a 5u by 4.5u ring around (cx, cy - u). Subtracting 2.6u centres each
        // 5.2u puff on its point.
        for (int i = 0; i < 7; ++i) {
            const double a = -kPi + i * kPi / 6;
            ShadedOval(img, cx + std::cos(a) * 5 * u - 2.6 * u, cy - 1 * u + std::sin(a) * 4.5 * u - 2.6 * u, 5.2 * u, 5.2 * u, m);
    }
    ShadedOval(img, cx - 5.8 * u, cy - 5 * u, 11.6 * u, 11 * u, m);
    ShadedOval(img, cx - 4.2 * u, cy - 2.2 * u, 8.4 * u, 8 * u, 0xFFC8D8);
    // Horns sit on each side in s2. The darker 70% dot inside each one marks the curl.
    ShadedOval(img, cx - 9 * u, cy - 3.5 * u, 4.5 * u, 4.5 * u, s2);
    ShadedOval(img, cx + 4.5 * u, cy - 3.5 * u, 4.5 * u, 4.5 * u, s2);
    FlatOval(img, cx - 7.6 * u, cy - 2.1 * u, 1.7 * u, 1.7 * u, Shade(s2, 70));
    FlatOval(img, cx + 5.9 * u, cy - 2.1 * u, 1.7 * u, 1.7 * u, Shade(s2, 70));
    EyePair(cy + 1.0 * u, 1.9 * u, 0x8C4A6A);
    Smile(cy + 3.2 * u);
    }

    // lezy: yellow lizard, teal crest spikes, sleepy lids
    void Lezy() const {
        // Crest spikes come first, so the head oval covers their bases.
        FillTri(img, cx - 3 * u, cy - 4 * u, cx - 1 * u, cy - 8.5 * u, cx + 1 * u, cy - 4 * u, s2);
        FillTri(img, cx + 0 * u, cy - 4.5 * u, cx + 3 * u, cy - 8 * u, cx + 4 * u, cy - 3.5 * u, s2);
        FillTri(img, cx - 6 * u, cy - 3 * u, cx - 5 * u, cy - 7 * u, cx - 2 * u, cy - 4 * u, s2);
        ShadedOval(img, cx - 6.5 * u, cy - 5 * u, 13 * u, 10.5 * u, m);
        ShadedOval(img, cx - 4.5 * u, cy + 0.5 * u, 9 * u, 4.5 * u, Shade(m, 118));
        // When happy, the closed-eye arcs replace the eyes and no lids are drawn. Otherwise the
        // eyes are tinted teal and lidded.
        if (mood == 1) EyePair(cy - 0.6 * u, 2.6 * u, 0);
        else {
            EyePair(cy - 0.6 * u, 2.6 * u, 0x2CB8B0);
            // Lids in 80% skin span cx - 3.4u..cx - 1.6u and cx + 1.8u..cx + 3.6u. Each covers the
            // top of an eye at cx ± 2.6u and is at least one pixel tall.
            Fill(img, int(cx - 3.4 * u), int(cy - 1.7 * u), int(1.8 * u + 1), int(std::max(1.0, 0.7 * u)), Shade(m, 80));
            Fill(img, int(cx + 1.8 * u), int(cy - 1.7 * u), int(1.8 * u + 1), int(std::max(1.0, 0.7 * u)), Shade(m, 80));
    }
    // Two nostril dots on the muzzle.
    FlatOval(img, cx - 1.6 * u, cy + 1.6 * u, 0.8 * u, 0.8 * u, kInk);
    FlatOval(img, cx + 0.8 * u, cy + 1.6 * u, 0.8 * u, 0.8 * u, kInk);
    Smile(cy + 3.0 * u);
    }

    // acha: red hair with a ponytail, headband
    void Acha() const {
        // The ponytail and its tail triangle are drawn before the face, so the skin oval hides
        // where they join.
        ShadedOval(img, cx + 3 * u, cy - 7 * u, 8 * u, 5 * u, s2);
        FillTri(img, cx + 6 * u, cy - 5 * u, cx + 11 * u, cy - 1 * u, cx + 6 * u, cy - 2 * u, s2);
        ShadedOval(img, cx - 6 * u, cy - 5.5 * u, 12 * u, 11 * u, skin, 112, 88);
        ShadedOval(img, cx - 6.3 * u, cy - 7 * u, 12.6 * u, 6 * u, s2);
        FillTri(img, cx - 6 * u, cy - 4 * u, cx - 2 * u, cy - 4 * u, cx - 6 * u, cy + 0 * u, s2);
        // The headband uses the main colour m, while the hair uses s2.
        Fill(img, int(cx - 6 * u), int(cy - 3.6 * u), int(12 * u), int(std::max(2.0, 1.2 * u)), m);
        EyePair(cy + 0.3 * u, 2.4 * u, 0xC84A1C);
        Smile(cy + 2.6 * u);
    }

    // mimi: lavender hair, long white ears, a small bird
    void Mimi() const {
        // The ears start 15u above the centre and run 11u tall, well above the head. They are
        // drawn first so the hair covers their roots.
        ShadedOval(img, cx - 5 * u, cy - 15 * u, 3.6 * u, 11 * u, s2);
        ShadedOval(img, cx + 1.4 * u, cy - 15 * u, 3.6 * u, 11 * u, s2);
        FlatOval(img, cx - 4.1 * u, cy - 13 * u, 1.8 * u, 8 * u, 0xFFC0D8);
        FlatOval(img, cx + 2.3 * u, cy - 13 * u, 1.8 * u, 8 * u, 0xFFC0D8);
        ShadedOval(img, cx - 6 * u, cy - 5.5 * u, 12 * u, 11 * u, skin, 112, 88);
        ShadedOval(img, cx - 6.4 * u, cy - 6.5 * u, 12.8 * u, 5.5 * u, m);
        // Mirrored side locks hang down each cheek.
        FillTri(img, cx - 6.4 * u, cy - 4 * u, cx - 3 * u, cy - 3 * u, cx - 6.4 * u, cy + 3 * u, m);
        FillTri(img, cx + 6.4 * u, cy - 4 * u, cx + 3 * u, cy - 3 * u, cx + 6.4 * u, cy + 3 * u, m);
        EyePair(cy + 0.4 * u, 2.3 * u, 0x7A4ACC);
        Smile(cy + 2.6 * u);
        // The bird goes last, so it sits over the right ear; the orange dot is its beak.
        ShadedOval(img, cx + 4.2 * u, cy - 9.5 * u, 4 * u, 3.2 * u, 0x5CC8FF);
        FlatOval(img, cx + 7.6 * u, cy - 8.4 * u, 1.2 * u, 0.9 * u, 0xFFB02C);
    }

    // goo: a green slime drop with a lime shine
    void Goo() const {
        // The drop's tip comes first, then the body with stronger 150/70 shading, which hides the
        // tip's base.
        FillTri(img, cx - 2 * u, cy - 5 * u, cx + 1 * u, cy - 9 * u, cx + 3 * u, cy - 4 * u, m);
        ShadedOval(img, cx - 7 * u, cy - 5.5 * u, 14 * u, 11.5 * u, m, 150, 70);
        FlatOval(img, cx - 5 * u, cy - 4 * u, 3 * u, 2 * u, s2);
        EyePair(cy - 0.2 * u, 2.6 * u, 0x1C6A1C);
        // A flat line plus a V beneath it makes an open mouth in place of Smile.
        Line(img, int(cx - 2 * u), int(cy + 2.6 * u), int(cx + 2 * u), int(cy + 2.6 * u), kInk);
        Line(img, int(cx - 2 * u), int(cy + 2.6 * u), int(cx), int(cy + 3.6 * u), kInk);
        Line(img, int(cx), int(cy + 3.6 * u), int(cx + 2 * u), int(cy + 2.6 * u), kInk);
    }

    // boma: a round navy bomb with a fuse and a steel cap
    void Boma() const {
        // The fuse radius 0.5u + 0.4 keeps it visible at small units. Its spark is a yellow disc
        // with an orange core.
        ThickLine(img, cx + 1 * u, cy - 6 * u, cx + 3 * u, cy - 9 * u, 0.5 * u + 0.4, 0xB08050);
        FlatOval(img, cx + 2 * u, cy - 11 * u, 2.6 * u, 2.6 * u, 0xFFE060);
        FlatOval(img, cx + 2.6 * u, cy - 10.4 * u, 1.3 * u, 1.3 * u, 0xFF6A20);
        // The body goes after the fuse, so the fuse seems to come out of the bomb.
        ShadedOval(img, cx - 6.5 * u, cy - 6 * u, 13 * u, 12.5 * u, m, 160, 70);
        Fill(img, int(cx - 1.5 * u), int(cy - 7.4 * u), int(3.4 * u), int(2 * u), s2);
        // The iris tint is white here.
        EyePair(cy + 0.2 * u, 2.3 * u, 0xFFFFFF);
        Smile(cy + 2.6 * u);
    }

    // gen: a violet stone golem with a glowing gold core
    void Gen() const {
        // The head is a square block with edges at least one pixel wide (max(1.0, u)): light top,
        // lighter left, dark bottom.
        Fill(img, int(cx - 6 * u), int(cy - 5.5 * u), int(12 * u), int(11 * u), m);
        Fill(img, int(cx - 6 * u), int(cy - 5.5 * u), int(12 * u), int(std::max(1.0, u)), Shade(m, 140));
        Fill(img, int(cx - 6 * u), int(cy - 5.5 * u), int(std::max(1.0, u)), int(11 * u), Shade(m, 125));
        Fill(img, int(cx - 6 * u), int(cy + 4.5 * u), int(12 * u), int(std::max(1.0, u)), Shade(m, 70));
        // A dark visor band holds two s2 eyes. The mouth is a straight line and the s2 crest is a
        // triangle on top.
        Fill(img, int(cx - 4.5 * u), int(cy - 1.5 * u), int(9 * u), int(2 * u), Shade(m, 55));
        Fill(img, int(cx - 3.6 * u), int(cy - 1.1 * u), int(2.2 * u), int(1.2 * u + 1), s2);
        Fill(img, int(cx + 1.4 * u), int(cy - 1.1 * u), int(2.2 * u), int(1.2 * u + 1), s2);
        Line(img, int(cx - 2 * u), int(cy + 2.6 * u), int(cx + 2 * u), int(cy + 2.6 * u), kInk);
        FillTri(img, cx - 2 * u, cy - 5.5 * u, cx, cy - 8.5 * u, cx + 2 * u, cy - 5.5 * u, s2);
    }
};

// Each digger's head, in character order.
constexpr void (ChibiFace::*kChibiHeads[8])() const = {
    &ChibiFace::Phew, &ChibiFace::Ramy, &ChibiFace::Lezy, &ChibiFace::Acha,
    &ChibiFace::Mimi, &ChibiFace::Goo,  &ChibiFace::Boma, &ChibiFace::Gen,
};

}  // namespace

// c must be 0..7, since it indexes kChibiHeads and both colour tables directly. The mood passes
// through to the face unchanged.
void ChibiHead(Image& img, int c, double cx, double cy, double u, int mood) {
    // Aggregate order is img, cx, cy, u, mood, m, s2. skin is static and takes no initialiser.
    const ChibiFace face{img, cx, cy, u, mood, kCharaMain[c], kCharaSecond[c]};
    (face.*kChibiHeads[c])();
}

// Character c standing, feet at (cx, footY); u as above (the whole figure is about 20u tall).
void ChibiBody(Image& img, int c, double cx, double footY, double u, int mood, bool arms_up) {
    const uint32_t m = kCharaMain[c], s2 = kCharaSecond[c];
    // The head centre sits 13.5u above the feet.
    const double headY = footY - 13.5 * u;
    const uint32_t skin = 0xFFD8B0;
    // Indexed by the same c, so c must also be 0..7.
    static const uint32_t clothes[8] = {0x2C9C70, 0xFFF0D8, 0x2CB8B0, 0xE8302C, 0x8A6ADC, 0x4CC04C, 0x34488C, 0x8A5CD0};
    const uint32_t cloth = clothes[c];
    // Goo's body oval spans footY - 13u to footY, with its face at 0.9u, 8u above the feet. It
    // returns early, so arms_up has no effect for goo.
    if (c == 5) {  // goo is one blob with a face
        InkOval(img, cx - 8 * u, footY - 13 * u, 16 * u, 13 * u, m, 150, 70);
        ChibiHead(img, c, cx, footY - 8 * u, u * 0.9, mood);
        return;
    }
    // Hands are main colour for Gen, Ramy and Lezy, s2 for Boma, and skin for the rest.
    const uint32_t limb = c == 7 ? m : c == 6 ? s2 : c == 1 ? m : c == 2 ? m : skin;
    const uint32_t boot = c == 7 ? Shade(m, 70) : c == 1 ? 0x8C6A5C : c == 2 ? Shade(m, 80) : 0x7A4A2C;
    // Things behind the body: lezy's tail, phew's long scarf.
    if (c == 2) {
        InkLimb(img, cx + 2 * u, footY - 4 * u, cx + 7 * u, footY - 3 * u, 1.3 * u, m);
        InkLimb(img, cx + 7 * u, footY - 3 * u, cx + 9 * u, footY - 6 * u, 0.9 * u, m);
    }
    if (c == 0) {
        InkLimb(img, cx - 2 * u, footY - 11 * u, cx - 7 * u, footY - 12.5 * u, 0.9 * u, s2);
        InkLimb(img, cx - 7 * u, footY - 12.5 * u, cx - 11 * u, footY - 11 * u, 0.8 * u, s2);
    }
    // Legs and boots.
    InkLimb(img, cx - 1.8 * u, footY - 6 * u, cx - 2 * u, footY - 2.5 * u, 1.1 * u, c == 7 ? m : Shade(cloth, 70));
    InkLimb(img, cx + 1.8 * u, footY - 6 * u, cx + 2 * u, footY - 2.5 * u, 1.1 * u, c == 7 ? m : Shade(cloth, 70));
    InkOval(img, cx - 4.2 * u, footY - 3 * u, 3.8 * u, 2.8 * u, boot);
    InkOval(img, cx + 0.4 * u, footY - 3 * u, 3.8 * u, 2.8 * u, boot);
    // Arms behind the body when raised.
    const double shY = footY - 9.5 * u;
    // Raised arms come before the torso, so it covers the shoulder joints. Hands sit at footY -
    // 15.5u, beside the head.
    if (arms_up) {
        InkLimb(img, cx - 3 * u, shY, cx - 6.5 * u, footY - 14 * u, 0.95 * u, cloth);
        InkLimb(img, cx + 3 * u, shY, cx + 6.5 * u, footY - 14 * u, 0.95 * u, cloth);
        InkOval(img, cx - 8 * u, footY - 15.5 * u, 2.8 * u, 2.8 * u, limb);
        InkOval(img, cx + 5.2 * u, footY - 15.5 * u, 2.8 * u, 2.8 * u, limb);
    }
    // Torso.
    if (c == 6) InkOval(img, cx - 5 * u, footY - 11 * u, 10 * u, 8.5 * u, m, 160, 70);
    else if (c == 7) {
        Fill(img, int(cx - 5 * u) - 1, int(footY - 11 * u) - 1, int(10 * u) + 2, int(8 * u) + 2, kInk);
        Fill(img, int(cx - 5 * u), int(footY - 11 * u), int(10 * u), int(8 * u), m);
        Fill(img, int(cx - 5 * u), int(footY - 11 * u), int(10 * u), std::max(1, int(u)), Shade(m, 135));
        InkOval(img, cx - 1.8 * u, footY - 9 * u, 3.6 * u, 3.6 * u, s2, 160, 85);
    } else if (c == 1) {  // ramy's woolly coat
        for (int i = 0; i < 5; ++i) InkOval(img, cx - 5 * u + i * 2.1 * u, footY - 11 * u + (i % 2) * u, 3 * u, 3 * u, m);
        InkOval(img, cx - 4.5 * u, footY - 10.5 * u, 9 * u, 7 * u, m);
    } else {
        InkOval(img, cx - 4 * u, footY - 11 * u, 8 * u, 7.5 * u, cloth);
        Fill(img, int(cx - 3.6 * u), int(footY - 5.6 * u), int(7.2 * u), std::max(1, int(0.7 * u)), Shade(cloth, 60));
    }
    // The collar goes after the torso so it lies on top.
    if (c == 4) InkOval(img, cx - 2.5 * u, footY - 10 * u, 5 * u, 3 * u, s2, 110, 85);  // a white collar
    // Arms at the sides.
    if (!arms_up) {
        // Side arms come after the torso, so they sit in front of it. Gen and Boma use the hand
        // colour; others use cloth.
        InkLimb(img, cx - 3.4 * u, shY, cx - 5.2 * u, footY - 6.5 * u, 0.95 * u, c == 7 || c == 6 ? limb : cloth);
        InkLimb(img, cx + 3.4 * u, shY, cx + 5.2 * u, footY - 6.5 * u, 0.95 * u, c == 7 || c == 6 ? limb : cloth);
        InkOval(img, cx - 6.6 * u, footY - 7.4 * u, 2.8 * u, 2.8 * u, limb);
        InkOval(img, cx + 3.8 * u, footY - 7.4 * u, 2.8 * u, 2.8 * u, limb);
    }
    // The head goes last, over everything, at 0.85u. With u = 2, its unit is 1.7 and it is centred
    // 27 pixels above the feet.
    ChibiHead(img, c, cx, headY, u * 0.85, mood);
}

}  // namespace front
