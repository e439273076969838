// The kit's puppets, from which the eight characters are drawn. Every body part is a shape in
// "design units" (one unit = one pixel of a 36x36 sheet cell, the figure facing left, feet on
// y = 29), so the same puppet renders a sheet cell at 1x, a face at about 1.2x and a portrait
// at 3.5x. Parts get crisp fills, three tones lit from the upper left, and a one-pixel ring.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "kit_pixels.h"

namespace art::kit {

constexpr uint32_t kEyeInk = 0x1c1430;
constexpr uint32_t kSoftWhite = 0xf8f8f8;  // eye whites and glints, a touch below kWhite
constexpr uint32_t kBlush = 0xf08890;
constexpr uint32_t kMouth = 0x8a2038;

// The three tones of a part: lit edge, body, shaded edge.
struct Tones {
    uint32_t hi, mid, lo;
};
constexpr Tones FlatTones(uint32_t c) { return {c, c, c}; }

using ShapeFn = std::function<bool(float, float)>;

ShapeFn Ellipse(float cx, float cy, float rx, float ry);
ShapeFn Disc(float cx, float cy, float r);  // a circle
ShapeFn Capsule(float x0, float y0, float x1, float y1, float r);
ShapeFn Rect(float x0, float y0, float x1, float y1);  // [x0, x1) x [y0, y1)
ShapeFn Poly(std::vector<float> xy);                  // x0, y0, x1, y1, ...
ShapeFn Union(ShapeFn a, ShapeFn b);
ShapeFn Minus(ShapeFn a, ShapeFn b);
// Ellipse rotated by deg around its centre.
ShapeFn RotEllipse(float cx, float cy, float rx, float ry, float deg);

// A picture being drawn, with the view that maps design units to its pixels.
struct Canvas {
    int w, h;
    std::vector<uint32_t> px;  // 0 = empty; filled pixels keep bit 24 set
    float scale = 1, ox = 0, oy = 0;  // pixel = design * scale + offset (before the flip)
    bool flip = false;                // mirrored left-right around the canvas centre
    float rot = 0, pivx = 18, pivy = 20;  // figure rotation (degrees, design space)
    int ring = 1;                          // ink ring thickness in pixels

    Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height, 0) {}
    bool Filled(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && px[y * w + x]; }
    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[y * w + x] = (c & 0xFFFFFF) | 0x1000000;
    }
    void Design(float x, float y, float& X, float& Y) const;  // pixel centre -> design units
};

struct PartOpt {
    int ring = 1;        // ink ring around the part: 0 none, 1 as the canvas says
    float hiD = 1.0f;    // highlight depth (design units)
    float loD = 1.6f;    // shadow depth
};
// A body part: the shape in its three tones, lit from the upper left, with a ring in a deep
// shade of itself where it lies over other parts (the outer edge gets ink from OutlineAll).
void Part(Canvas& c, const ShapeFn& s, const Tones& sh, PartOpt o = {});
inline void Flat(Canvas& c, const ShapeFn& s, uint32_t col) { Part(c, s, FlatTones(col), PartOpt{0, 0, 0}); }
inline void FlatRing(Canvas& c, const ShapeFn& s, uint32_t col) { Part(c, s, FlatTones(col), PartOpt{1, 0, 0}); }
// One design-unit square (a "pixel" at 1x) and a line of them.
void Dot(Canvas& c, float x, float y, uint32_t col);
void DotLine(Canvas& c, float x0, float y0, float x1, float y1, uint32_t col);
// Outline every figure pixel's empty 4-neighbours (thickness = canvas ring).
void OutlineAll(Canvas& c, uint32_t ink = kInk);
void KeepOffEdges(Canvas& c);

// ---- faces ----
enum class Eye { Open, Blink, Happy, Wide, Sad, Dizzy, Angry, Sleepy, Shut, Cry };
// Cat: a bunny's "w"; Fang: a grin with one sharp tooth.
enum class Mouth { None, Smile, Open, Frown, Grin, Wavy, Flat, Shout, Cat, Fang };

// Eyes of a 3/4 face looking left: front eye at (x, y) (top-left), back eye gap units right.
void Eyes(Canvas& c, float x, float y, float gap, Eye e, int look, uint32_t iris = kEyeInk, uint32_t line = kEyeInk);
void MouthAt(Canvas& c, float x, float y, Mouth m);

// ---- effects drawn around a figure ----
enum Fx : unsigned {
    FxSweat = 1, FxTears = 2, FxStars = 4, FxZzz = 8, FxSpeed = 16, FxSpark = 32, FxDust = 64,
    FxNotes = 128, FxBolt = 256, FxShock = 512, FxHeart = 1024, FxDrip = 2048, FxFlame = 4096,
    FxQuestion = 8192,
};
void DrawFx(Canvas& c, unsigned fx, float headX, float headY, float groundY, int variant);

// ---- the pose of one sheet cell ----
struct Pose {
    float dx = 0, dy = 0;  // figure offset (dy < 0 is in the air)
    float squash = 0;      // > 0 squashed (landing), < 0 stretched (jump)
    float armF = 10, armB = -10;  // arm angles, degrees: 0 down, 90 forward (left), 180 up, -90 back
    float legF = 0, legB = 0;     // leg angles: 0 down, + forward
    Eye eye = Eye::Open;
    Mouth mouth = Mouth::Smile;
    int look = 0;        // 0 ahead (left), 1 back (right), 2 up, 3 down
    unsigned fx = 0;     // Fx flags
    float rot = 0;       // rotation of the whole figure
    int view = 0;        // 0 side (3/4 left), 1 back (climbing up), 2 front (digging down)
    int extra = 0;       // character-specific prop state
    float tilt = 0;      // head tilt (units, + leans forward)
    int phase = 0;       // animation phase for flapping things (scarf, tail, ears, fuse)
    bool mirror = false; // drawn facing right
};

// A posed cell of a sheet: the cell number and its pose.
struct CellPose {
    int cell;
    Pose pose;
};

// Common arm and leg layout of a chibi figure.
struct Rig {
    float cx, ground;
    float headX, headY, headR;
    float bodyX, bodyY, bodyRX, bodyRY;
    float shFX, shFY, shBX, shBY, handFX, handFY, handBX, handBY;
    float hipFX, hipFY, hipBX, hipBY, footFX, footFY, footBX, footBY;
};
struct Build {
    float headR = 7.5f, bodyRX = 5.5f, bodyRY = 5.0f, legLen = 4.0f, armLen = 5.5f, neck = 0.5f;
    float hipGap = 2.0f, shoulderDrop = 1.5f;
};
Rig MakeRig(const Pose& p, const Build& b);
inline float Rad(float deg) { return deg * 3.14159265f / 180.0f; }
// End of a limb of length len at angle deg (0 down, 90 toward -x, 180 up).
void LimbEnd(float x0, float y0, float deg, float len, float& x1, float& y1);

// Copies a canvas into an image at (x, y), filled pixels only, never pure black.
void Blit(Image& img, int x, int y, const Canvas& c);

}  // namespace art::kit
