// The small sprites of the match screen: cursors (imghold), cell effects (imgfrash), bonus
// marks (imgsmp), sparkles (imghosi), attack shots and warp stars (imgff), hardening shots and
// satellites (imgfs) and the depth-marker frames (imgfacewaku).
#include <cmath>
#include <string>

#include "kit.h"

namespace {

using art::Image;
using namespace art::kit;

constexpr uint32_t kBlue = 0x3C7CF8, kRed = 0xF04848;

// ---- imghold ----------------------------------------------------------------------------

struct CursorColours {
    uint32_t main, light, dark;
};

// Corner brackets of a 24x24 cursor; thick = 2 for the active cursor, 1 for the inactive one.
void Brackets(Image& img, int ox, int oy, int arm, int thick, const CursorColours& c) {
    for (int corner = 0; corner < 4; ++corner) {
        const bool right = corner & 1, bottom = corner & 2;
        for (int i = 0; i < arm; ++i)
            for (int t = 0; t < thick; ++t) {
                const int hx = right ? 23 - 1 - i : 1 + i, hy = bottom ? 23 - 1 - t : 1 + t;
                const int vx = right ? 23 - 1 - t : 1 + t, vy = bottom ? 23 - 1 - i : 1 + i;
                const uint32_t col = t == 0 ? (bottom || right ? c.main : c.light) : c.main;
                img.set(ox + hx, oy + hy, bottom ? c.dark : col);
                img.set(ox + vx, oy + vy, right ? c.dark : col);
            }
    }
    AddOutline(img, ox, oy, 24, 24, kInk, true);
}

void DrawCursorSet(Image& img, int row, uint32_t base, bool lit) {
    const uint32_t main = lit ? Shade(base, 150) : base;
    const CursorColours active{main, Shade(main, 160), Shade(main, 75)};
    Brackets(img, 0, row, 8, 2, active);
    // inactive: thin, greyed brackets
    const uint32_t grey = Mix(base, 0x9090A0, 170);
    Brackets(img, 24, row, 6, 1, {lit ? Shade(grey, 130) : grey, Shade(grey, 150), Shade(grey, 80)});
    // special state: brackets in a warning violet plus a diamond on every side
    const uint32_t vio = Mix(base, lit ? 0xFFE040 : 0xC040FF, 150);
    const CursorColours special{vio, Shade(vio, 160), Shade(vio, 75)};
    Brackets(img, 48, row, 5, 2, special);
    const int mids[4][2] = {{11, 1}, {11, 21}, {1, 11}, {21, 11}};
    for (auto& m : mids) {
        Fill(img, 48 + m[0], row + m[1], 2, 2, special.light);
        AddOutline(img, 48 + m[0] - 1, row + m[1] - 1, 4, 4, kInk, false);
    }
    // previous-cell marker: four small corner dots just inside the cell
    const int dots[4][2] = {{3, 3}, {19, 3}, {3, 19}, {19, 19}};
    for (auto& d : dots) Fill(img, 72 + d[0], row + d[1], 2, 2, lit ? Shade(base, 140) : Shade(base, 110));
    AddOutline(img, 72, row, 24, 24, kInk, false);
}

// ---- imgfrash ---------------------------------------------------------------------------

void FourPointStar(Image& img, int cx, int cy, int r, uint32_t c, uint32_t core) {
    for (int i = -r; i <= r; ++i) {
        img.set(cx + i, cy, c);
        img.set(cx, cy + i, c);
    }
    const int d = r / 3;
    for (int i = -d; i <= d; ++i) {
        img.set(cx + i, cy + i, c);
        img.set(cx + i, cy - i, c);
    }
    FillCircle(img, cx, cy, std::max(0, r / 4), core);
}

// One 32x32 effect cell; age 0 is the first frame shown (phase 4), age 3 the last.
void FlashCell(Image& img, int type, int age, int ox, int oy) {
    const int cx = ox + 15, cy = oy + 15;
    switch (type) {
    case 0: {  // glint on a linked pipe
        const int r[4] = {5, 9, 7, 3};
        FourPointStar(img, cx, cy, r[age], age < 2 ? 0xFFFFC0 : 0xFFE070, kWhite);
        break;
    }
    case 1: {  // cool ripple
        const int r[4] = {5, 8, 11, 13};
        const uint32_t c[4] = {0xE0FFFF, 0x90E8FF, 0x50B8F0, 0x3080D0};
        Circle(img, cx, cy, r[age], c[age]);
        if (age < 2) Circle(img, cx, cy, r[age] - 1, Shade(c[age], 80));
        break;
    }
    case 2: {  // shine sweeping over stone
        const int off = -8 + 6 * age;
        for (int i = -9; i <= 9; ++i) {
            img.set(cx + off + i, cy - i, 0xF0F0F8);
            img.set(cx + off + i + 1, cy - i, 0xB8B8C8);
        }
        break;
    }
    case 3: {  // cracked stone chips flying out
        const int dirs[6][2] = {{-3, -3}, {3, -4}, {4, 1}, {-4, 2}, {0, -5}, {1, 4}};
        for (int k = 0; k < 6; ++k) {
            const int x = cx + dirs[k][0] * (age + 2) * 2 / 3, y = cy + dirs[k][1] * (age + 2) * 2 / 3 + age;
            const int s = age < 2 ? 3 : 2;
            Fill(img, x, y, s, s, k & 1 ? 0xA8A8B4 : 0xD8D8E0);
            img.set(x + s - 1, y + s - 1, 0x606070);
        }
        if (age == 0) FourPointStar(img, cx, cy, 5, 0xFFFFFF, kWhite);
        break;
    }
    case 4: {  // bright burst where the character digs in
        if (age == 0) {
            FillCircle(img, cx, cy, 10, 0xFFF0A0);
            FillCircle(img, cx, cy, 7, 0xFFFFF0);
        } else {
            const int r[4] = {0, 12, 14, 15};
            const uint32_t c[4] = {0, 0xFFE060, 0xFFB030, 0xFF8020};
            Circle(img, cx, cy, r[age], c[age]);
            if (age == 1) Circle(img, cx, cy, r[age] - 1, 0xFFF8C0);
            for (int k = 0; k < 8; ++k) {
                const double a = k * 3.14159265 / 4 + age * 0.3;
                const int x = cx + int(std::lround(std::cos(a) * (r[age] - 4))), y = cy + int(std::lround(std::sin(a) * (r[age] - 4)));
                Fill(img, x, y, 2, 2, kWhite);
            }
        }
        break;
    }
    case 5: {  // blast: fire puffs turning to smoke
        const uint32_t fire[4] = {0xFFF8C0, 0xFFC040, 0xE86020, 0x807078};
        const uint32_t edge[4] = {0xFFC040, 0xE86020, 0xA03010, 0x585060};
        const int puffs[5][2] = {{0, 0}, {-7, -5}, {7, -4}, {-5, 6}, {6, 6}};
        const int r[4] = {7, 6, 5, 4};
        const int spread[4] = {2, 4, 6, 8};
        for (int k = 0; k < 5; ++k) {
            const int x = cx + puffs[k][0] * spread[age] / 6, y = cy + puffs[k][1] * spread[age] / 6 - age;
            FillCircle(img, x, y, r[age], edge[age]);
            FillCircle(img, x - 1, y - 1, r[age] - 2, fire[age]);
        }
        break;
    }
    }
}

// ---- tiny 3x5 digits for the bonus marks -------------------------------------------------

const char* const kTiny[11] = {
    "###,#.#,#.#,#.#,###", ".#.,##.,.#.,.#.,###", "###,..#,###,#..,###", "###,..#,.##,..#,###",
    "#.#,#.#,###,..#,..#", "###,#..,###,..#,###", "###,#..,###,#.#,###", "###,..#,.#.,.#.,.#.",
    "###,#.#,###,#.#,###", "###,#.#,###,..#,###", ".#.,###,.#.,...,...",  // '+' (index 10)
};

void Tiny(Image& img, int x, int y, int glyph, uint32_t c) {
    int row = 0, col = 0;
    for (const char* p = kTiny[glyph]; *p; ++p) {
        if (*p == ',') {
            ++row;
            col = 0;
            continue;
        }
        if (*p == '#') img.set(x + col, y + row, c);
        ++col;
    }
}

}  // namespace

ART_PICTURE(imghold) {
    DrawCursorSet(img, 24, kBlue, false);
    DrawCursorSet(img, 48, kBlue, true);
    DrawCursorSet(img, 72, kRed, false);
    DrawCursorSet(img, 96, kRed, true);
    MakeMask(img, 0, 24, 96, 24, 0, 0);
}

ART_PICTURE(imgfrash) {
    for (int type = 0; type < 6; ++type)
        for (int phase = 1; phase <= 4; ++phase) {
            // drawn in a cell of its own so that nothing spills into the neighbours
            Image cell(32, 32);
            FlashCell(cell, type, 4 - phase, 0, 0);
            Copy(img, 32 * type, 128 + 32 * (phase - 1), cell, 0, 0, 32, 32);
            MakeMask(img, 32 * type, 128 + 32 * (phase - 1), 32, 32, 32 * type, 32 * (phase - 1));
        }
}

ART_PICTURE(imgsmp) {
    // mark m shows "+m" in the lower part of the cell; drawn with OR, so white on black
    for (int m = 1; m <= 18; ++m) {
        const int y = 5 * (m - 1);
        const std::string s = std::to_string(m);
        const int w = 4 + 4 * int(s.size()) - 1;
        int x = (15 - w) / 2;
        Tiny(img, x, y, 10, 0xFFF0A0);
        x += 4;
        for (char ch : s) {
            Tiny(img, x, y, ch - '0', 0xFFFFFF);
            x += 4;
        }
    }
}

ART_PICTURE(imghosi) {
    // The game draws a random cell every frame through one shared mask, so the seven cells are
    // one eight-ray star in the characters' own colours, lit in three turns (cross, diagonals,
    // all): the sparkles flicker and turn as they fly.
    const uint32_t colours[7] = {0x40E0B0, 0xFF90C0, 0xF8E030, 0xFF7020, 0xB890F8, 0x90F040, 0xFFC840};
    for (int k = 0; k < 7; ++k) {
        const int ox = 8 + 8 * k, phase = k % 3;
        const uint32_t c = colours[k], light = Mix(c, kWhite, 140), dim = Shade(c, 60);
        const uint32_t cross = phase == 1 ? dim : (phase == 0 ? light : c);
        const uint32_t diag = phase == 0 ? dim : (phase == 1 ? light : c);
        for (int i = 0; i < 8; ++i) {
            img.set(ox + i, i, diag);
            img.set(ox + 7 - i, i, diag);
        }
        Fill(img, ox + 3, 0, 2, 8, cross);
        Fill(img, ox + 0, 3, 8, 2, cross);
        img.set(ox + 3, 0, Shade(cross, 75));
        img.set(ox + 4, 7, Shade(cross, 75));
        img.set(ox + 0, 4, Shade(cross, 75));
        img.set(ox + 7, 3, Shade(cross, 75));
        Fill(img, ox + 2, 2, 4, 4, c);
        Fill(img, ox + 3, 2, 2, 4, light);
        Fill(img, ox + 2, 3, 4, 2, light);
        Fill(img, ox + 3, 3, 2, 2, kWhite);
    }
    // one mask shared by all seven colours: the union of their shapes
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool any = false;
            for (int k = 0; k < 7; ++k) any = any || img.get(8 + 8 * k + x, y) != 0;
            img.set(x, y, any ? 0 : kWhite);
        }
}

ART_PICTURE(imgff) {
    // per character: dark, mid, light of the shot colour (see the character table of the art notes)
    const uint32_t base[8] = {0x40D8A8, 0xFF90B8, 0xF8E030, 0xFF7020, 0xB090F0, 0x70E040, 0x6880C0, 0xB060F0};
    for (int c = 0; c < 8; ++c) {
        const int y = 16 + 16 * c;
        const uint32_t b = base[c], light = Shade(b, 150), dark = Shade(b, 65);
        // head: a star with a glowing core
        FillCircle(img, 7, y + 7, 5, dark);
        FillCircle(img, 7, y + 7, 4, b);
        FourPointStar(img, 7, y + 7, 7, light, kWhite);
        FillCircle(img, 6, y + 6, 2, kWhite);
        // trail 1: an orb, trail 2: a small spark
        FillCircle(img, 16 + 7, y + 7, 5, dark);
        FillCircle(img, 16 + 7, y + 7, 4, b);
        FillCircle(img, 16 + 6, y + 6, 2, light);
        FillCircle(img, 32 + 7, y + 7, 3, dark);
        FillCircle(img, 32 + 7, y + 7, 2, b);
        img.set(32 + 6, y + 6, light);
    }
    for (int h = 0; h < 3; ++h) {
        // the mask row is shared by all characters: outline the union and use it for everyone
        for (int c = 0; c < 8; ++c) AddOutline(img, 16 * h, 16 + 16 * c, 16, 16, kInk, false);
        MakeMask(img, 16 * h, 16, 16, 16, 16 * h, 0);
    }
}

ART_PICTURE(imgfs) {
    // stone shot / satellite: front (x 16), level (x 32), behind (x 48)
    const int pct[3] = {100, 80, 58};
    for (int k = 0; k < 3; ++k) {
        const int ox = 16 + 16 * k;
        const uint32_t b = Shade(0x9C8CB8, pct[k]);
        FillCircle(img, ox + 7, 7, 6, kInk);
        FillCircle(img, ox + 7, 7, 5, Shade(b, 70));
        FillCircle(img, ox + 6, 6, 4, b);
        FillCircle(img, ox + 5, 5, 2, Shade(b, 140));
        img.set(ox + 4, 4, Shade(b, 185));
    }
    MakeMask(img, 16, 0, 16, 16, 0, 0);
}

ART_PICTURE(imgfacewaku) {
    for (int p = 0; p < 2; ++p)
        for (int cpu = 0; cpu < 2; ++cpu) {
            const int ox = 21 * cpu, oy = 36 * p;
            const uint32_t c = p ? kRed : kBlue;
            Fill(img, ox, oy, 21, 36, kInk);
            Fill(img, ox + 1, oy + 1, 19, 34, c);
            Fill(img, ox + 1, oy + 1, 19, 1, Shade(c, 160));
            Fill(img, ox + 1, oy + 1, 1, 34, Shade(c, 140));
            Fill(img, ox + 19, oy + 1, 1, 34, Shade(c, 65));
            Fill(img, ox + 1, oy + 34, 19, 1, Shade(c, 65));
            // the face goes into (2, 3) 17x24; a dark well shows if it is ever missing
            Fill(img, ox + 2, oy + 3, 17, 24, 0x303040);
            // name plate
            Fill(img, ox + 2, oy + 28, 17, 6, Shade(c, 55));
            const std::string tag = cpu ? "COM" : (p ? "2P" : "1P");
            Text(img, ox + (21 - TextWidth(tag)) / 2 + 1, oy + 28, tag, Solid(cpu ? 0xFFE060 : kWhite));
        }
}
