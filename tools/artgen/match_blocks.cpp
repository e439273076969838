// imgbrock: the twenty 20x20 block tiles, colours in the lower row, their masks above.
//   0 empty, 1..6 linked pipes, 7..12 the same shapes unlinked, 13..18 hardened, 19 wall.
// Shapes by openings: 1 left+right, 2 up+down, 3 down+right, 4 down+left, 5 up+right, 6 up+left.
#include <cmath>

#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

constexpr int T = 20;  // tile size


// Five-step ramp, darkest first.
struct Ramp {
    uint32_t c[5];
};

struct Look {
    uint32_t face;     // block face
    Ramp pipe;         // tube shading
    bool stone;        // hardened: recessed channel and cracks
    bool glow;         // linked: a bright core line along the tube
    bool rings;        // unlinked: dark bands across the tube
};

// The three states differ in hue, in brightness (linked brightest, hardened darkest) and in
// pattern (glowing core, banded tube, cracked stone), so they read without colour vision too.
const Look kLinked{0xE8B860, {{0x0C5A78, 0x1898C0, 0x38C8E8, 0x90F0FF, 0xF0FFFF}}, false, true, false};
const Look kUnlinked{0x7C5CA8, {{0x501840, 0x882868, 0xB84890, 0xE07CBC, 0xFFC0E4}}, false, false, true};
const Look kHard{0x5C5C64, {{0x28282E, 0x383840, 0x484850, 0x5A5A62, 0x70707A}}, true, false, false};

// Tube geometry: the tube centre line runs through the tile centre (10, 10) for straight
// pieces and on a quarter circle of radius 10 around a tile corner for bends. s is the signed
// position across the tube (-1..1 on the body), ax/ay the unit direction in which s grows.
struct Across {
    bool inside = false;
    double s = 0, ax = 0, ay = 0;
    double along = 0;  // distance along the centre line, for the unlinked bands
};

constexpr double kHalf = 4.0;  // half body width: body is 8 pixels wide

Across TubeAt(int shape, int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    Across a;
    if (shape == 1) {
        a.s = (py - 10) / kHalf;
        a.along = px;
        a.ax = 0;
        a.ay = 1;
    } else if (shape == 2) {
        a.s = (px - 10) / kHalf;
        a.along = py;
        a.ax = 1;
        a.ay = 0;
    } else {
        // bend centre: the tile corner between the two openings
        const double cx = (shape == 3 || shape == 5) ? T : 0;
        const double cy = (shape == 3 || shape == 4) ? T : 0;
        const double dx = px - cx, dy = py - cy, d = std::sqrt(dx * dx + dy * dy);
        if (d < 1e-9) return a;
        a.s = (d - 10) / kHalf;
        a.along = 10.0 * std::atan2(std::fabs(dy), std::fabs(dx));
        a.ax = dx / d;
        a.ay = dy / d;
    }
    a.inside = std::fabs(a.s) < 1.0;
    return a;
}

// Shade index 0..4 of a cylinder surface at s, lit from the upper left and the front.
int TubeShade(const Across& a, bool recessed) {
    const double nz = std::sqrt(std::max(0.0, 1 - a.s * a.s));
    double nx = a.s * a.ax, ny = a.s * a.ay;
    if (recessed) {
        nx = -nx;
        ny = -ny;
    }
    const double lx = -0.55, ly = -0.65, lz = 0.52;
    const double b = nx * lx + ny * ly + nz * lz;  // about -0.85 .. 1
    if (b > 0.86) return 4;
    if (b > 0.55) return 3;
    if (b > 0.22) return 2;
    if (b > -0.15) return 1;
    return 0;
}

// A small fixed-seed generator: the same speckles on every build.
struct Lcg {
    uint32_t v;
    uint32_t next() {
        v = v * 1664525u + 1013904223u;
        return v >> 16;
    }
};

void DrawBlockFace(Image& img, int ox, int oy, const Look& look, int seed) {
    const uint32_t f = look.face;
    // rounded square: the four corner pixels stay transparent
    Fill(img, ox + 1, oy, T - 2, T, kInk);
    Fill(img, ox, oy + 1, T, T - 2, kInk);
    Fill(img, ox + 1, oy + 1, T - 2, T - 2, f);
    Fill(img, ox + 1, oy + 1, T - 2, 1, Shade(f, 145));
    Fill(img, ox + 1, oy + 1, 1, T - 2, Shade(f, 145));
    Fill(img, ox + 2, oy + 2, T - 4, 1, Shade(f, 118));
    Fill(img, ox + 2, oy + 2, 1, T - 4, Shade(f, 118));
    Fill(img, ox + 1, oy + T - 2, T - 2, 1, Shade(f, 62));
    Fill(img, ox + T - 2, oy + 1, 1, T - 2, Shade(f, 62));
    Fill(img, ox + 2, oy + T - 3, T - 4, 1, Shade(f, 80));
    Fill(img, ox + T - 3, oy + 2, 1, T - 4, Shade(f, 80));
    img.set(ox + 1, oy + 1, Shade(f, 170));
    // speckles
    Lcg r{uint32_t(seed) * 2654435761u + 17};
    for (int i = 0; i < 9; ++i) {
        const int x = 3 + int(r.next() % 14), y = 3 + int(r.next() % 14);
        img.set(ox + x, oy + y, Shade(f, (r.next() & 1) ? 84 : 112));
    }
}

void DrawCracks(Image& img, int ox, int oy, int seed) {
    // a few jagged hairlines in dark grey with a light lip below them
    static const int kPaths[3][8] = {
        {2, 4, 5, 6, 7, 5, 9, 7},
        {13, 2, 12, 5, 15, 7, 17, 9},
        {4, 17, 7, 14, 9, 15, 12, 13},
    };
    const uint32_t dark = 0x222228, lip = 0x8C8C96;
    for (int k = 0; k < 3; ++k) {
        const int* p = kPaths[(k + seed) % 3];
        for (int i = 0; i + 3 < 8; i += 2) {
            Line(img, ox + p[i], oy + p[i + 1] + 1, ox + p[i + 2], oy + p[i + 3] + 1, lip);
            Line(img, ox + p[i], oy + p[i + 1], ox + p[i + 2], oy + p[i + 3], dark);
        }
    }
}

void DrawPipe(Image& img, int ox, int oy, int shape, const Look& look) {
    // Tube outline then body.
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const Across a = TubeAt(shape, x, y);
            if (a.inside) continue;
            bool edge = false;
            for (int k = 0; k < 4 && !edge; ++k) {
                const int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
                if (nx < 0 || ny < 0 || nx >= T || ny >= T) continue;
                edge = TubeAt(shape, nx, ny).inside;
            }
            if (edge && std::fabs(a.s) < 1.6) img.set(ox + x, oy + y, kInk);
        }
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const Across a = TubeAt(shape, x, y);
            if (!a.inside) continue;
            uint32_t c = look.pipe.c[TubeShade(a, look.stone)];
            if (look.glow && std::fabs(a.s) < 0.3) c = Mix(c, 0xFFFFD0, 150);
            // bands every five pixels, centred so both openings of a tile meet between bands
            if (look.rings && std::fmod(a.along + 2.5, 5.0) < 1.0) c = look.pipe.c[std::max(0, TubeShade(a, false) - 2)];
            img.set(ox + x, oy + y, c);
        }
}

void DrawWall(Image& img, int ox, int oy) {
    // dark bedrock bricks
    const uint32_t face = 0x4C4058;
    Fill(img, ox, oy, T, T, kInk);
    const int rows[2][3] = {{0, 10, 20}, {-5, 5, 15}};
    for (int band = 0; band < 2; ++band) {
        const int y = 1 + band * 10;
        for (int k = 0; k < 3; ++k) {
            int x0 = rows[band][k] + 1, x1 = rows[band][k] + 9;
            x0 = std::max(x0, 1);
            x1 = std::min(x1, T - 2);
            if (x1 <= x0) continue;
            Fill(img, ox + x0, oy + y, x1 - x0 + 1, 8, face);
            Fill(img, ox + x0, oy + y, x1 - x0 + 1, 1, Shade(face, 150));
            Fill(img, ox + x0, oy + y, 1, 8, Shade(face, 130));
            Fill(img, ox + x0, oy + y + 7, x1 - x0 + 1, 1, Shade(face, 65));
        }
    }
}

}  // namespace

ART_PICTURE(imgbrock) {
    for (int k = 1; k <= 19; ++k) {
        const int ox = T * k, oy = T;
        if (k == 19) {
            DrawWall(img, ox, oy);
            continue;
        }
        const int shape = (k - 1) % 6 + 1;
        const Look& look = k <= 6 ? kLinked : (k <= 12 ? kUnlinked : kHard);
        DrawBlockFace(img, ox, oy, look, k);
        if (look.stone) DrawCracks(img, ox, oy, k);
        DrawPipe(img, ox, oy, shape, look);
    }
    // Tile 0 stays black (empty); every mask is the exact mask of its colour tile.
    MakeMask(img, 0, T, 20 * T, T, 0, 0);
}
