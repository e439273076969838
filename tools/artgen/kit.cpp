// The shared drawing kit: see kit.h for the API.
#include "kit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace art::kit {

// ---- colours ----------------------------------------------------------------------------

uint32_t Mix(uint32_t a, uint32_t b, int t) {
    // Blends the red, green and blue channels of a and b by t out of 256: t = 0 gives a, t = 256
    // gives b, and values outside that range are clamped first.
    t = std::clamp(t, 0, 256);
    auto ch = [&](int sh) {
        const int ca = int(a >> sh) & 255, cb = int(b >> sh) & 255;
        // Adds 128 before the shift so each channel rounds to nearest. For example, a = 0, b = 255
        // and t = 128 give (32640 + 128) >> 8 = 128.
        return uint32_t((ca * (256 - t) + cb * t + 128) >> 8) << sh;
    };
    // Only bits 0..23 are rebuilt, so any alpha byte in a or b is dropped from the result.
    return ch(16) | ch(8) | ch(0);
}

// Scales a colour by pct percent. 0..100 fades from black up to c, and 101..200 fades from c
// toward white. pct 150 gives t = 50 * 256 / 100 = 128, which is halfway to white. pct 65 gives t
// = 166 out of 256 of c.
uint32_t Shade(uint32_t c, int pct) {
    // Strips any alpha byte before mixing, and before the zero test below.
    c &= 0xFFFFFF;
    uint32_t out;
    if (pct <= 100)
        out = Mix(0, c, std::max(0, pct) * 256 / 100);
    else
        out = Mix(c, kWhite, std::min(100, pct - 100) * 256 / 100);
    // A non-black colour darkened all the way to 0 is nudged to 0x010101. Elsewhere in this kit 0
    // marks an empty pixel (NoHoles, MakeMask, AddOutline, Paint), so a shade must not turn into a
    // hole.
    if (out == 0 && c != 0) out = 0x010101;
    return out;
}

// ---- shapes -----------------------------------------------------------------------------

void Fill(Image& img, int x, int y, int w, int h, uint32_t c) {
    // Clips the box to the image. A zero or negative width or height leaves an empty range, and
    // nothing is written.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    // The right and bottom edges are exclusive: x + w and y + h are one past the last pixel.
    const int x1 = std::min(img.w, x + w), y1 = std::min(img.h, y + h);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) img.px[size_t(yy) * img.w + xx] = c & 0xFFFFFF;
}

// Draws a one-pixel rectangle outline as four Fills. With w or h equal to 1, the edges overlap
// into a single line.
void Frame(Image& img, int x, int y, int w, int h, uint32_t c) {
    if (w <= 0 || h <= 0) return;
    Fill(img, x, y, w, 1, c);
    Fill(img, x, y + h - 1, w, 1, c);
    Fill(img, x, y, 1, h, c);
    Fill(img, x + w - 1, y, 1, h, c);
}

// Integer line drawing in every direction. Both end points are plotted, so a line from (2, 3) to
// (2, 3) sets one pixel.
void Line(Image& img, int x0, int y0, int x1, int y1, uint32_t c) {
    // dy is kept negative so that a single error term, err = dx + dy, can decide both x steps and
    // y steps.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        img.set(x0, y0, c);
        // Stops only once the exact end point has been plotted. The loop relies on x0 and y0
        // reaching x1 and y1 by unit steps.
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        // Both tests can pass in one pass, which makes a diagonal step.
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

namespace {

// Is the pixel centre (px + 0.5, py + 0.5) inside the ellipse of the box (x, y, w, h)?
// Worked in doubled integer units so that results never depend on floating-point rounding.
bool InOval(int x, int y, int w, int h, int px, int py) {
    // Doubling every coordinate keeps half-pixel centres integral. For the box (0, 0, 3, 3), cx2 =
    // cy2 = 3.
    const long long cx2 = 2LL * x + w, cy2 = 2LL * y + h;  // doubled centre
    // This is the pixel centre minus the box centre, in doubled units. Pixel (0, 0) of that 3x3
    // box gives dx = dy = 1 - 3 = -2.
    const long long dx = 2LL * px + 1 - cx2, dy = 2LL * py + 1 - cy2;
    // In doubled units the radii equal the box's width and height, w and h.
    const long long a = w, b = h;  // doubled radii
    // A zero or negative box has no inside, which avoids a degenerate 0 <= 0 test.
    if (a <= 0 || b <= 0) return false;
    // The ellipse test dx²/a² + dy²/b² <= 1, multiplied through by a²b² so nothing is divided. The
    // 3x3 example gives 36 + 36 = 72 <= 81, so even its corners are inside.
    return dx * dx * b * b + dy * dy * a * a <= a * a * b * b;
}

}  // namespace

// Tests every pixel of the box against the shared InOval rule, so a filled oval and its outline
// always cover the same pixels.
void FillOval(Image& img, int x, int y, int w, int h, uint32_t c) {
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            if (InOval(x, y, w, h, px, py)) img.set(px, py, c);
}

// Draws only the inside pixels that have at least one 4-neighbour outside the ellipse. This leaves
// a one-pixel ring that exactly borders what FillOval would fill.
void Oval(Image& img, int x, int y, int w, int h, uint32_t c) {
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            if (!InOval(x, y, w, h, px, py)) continue;
            // Only the four side neighbours are tested, not the diagonals, so the ring has no gaps
            // a 4-connected flood could pass through.
            const bool edge = !InOval(x, y, w, h, px - 1, py) || !InOval(x, y, w, h, px + 1, py) ||
                              !InOval(x, y, w, h, px, py - 1) || !InOval(x, y, w, h, px, py + 1);
            if (edge) img.set(px, py, c);
        }
}

// The box 2r + 1 wide is centred on (cx, cy). r = 2 spans cx - 2 .. cx + 2, and r = 0 is one
// pixel.
void FillCircle(Image& img, int cx, int cy, int r, uint32_t c) { FillOval(img, cx - r, cy - r, 2 * r + 1, 2 * r + 1, c); }
void Circle(Image& img, int cx, int cy, int r, uint32_t c) { Oval(img, cx - r, cy - r, 2 * r + 1, 2 * r + 1, c); }

// A raised panel. The face is filled first, then lit top and left inner edges, then shaded bottom
// and right inner edges, then an ink border on top.
void Bevel(Image& img, int x, int y, int w, int h, uint32_t face) {
    Fill(img, x, y, w, h, face);
    // Shade 150 brings the face halfway toward white.
    Fill(img, x + 1, y + 1, w - 2, 1, Shade(face, 150));
    Fill(img, x + 1, y + 1, 1, h - 2, Shade(face, 150));
    // The shaded edges are drawn after the lit ones. At the inner corners (bottom-left and
    // top-right) the shade therefore wins.
    Fill(img, x + 1, y + h - 2, w - 2, 1, Shade(face, 65));
    Fill(img, x + w - 2, y + 1, 1, h - 2, Shade(face, 65));
    // Drawn last, so the outermost ring is always kInk whatever the face colour.
    Frame(img, x, y, w, h, kInk);
}

// ---- regions ----------------------------------------------------------------------------

void Copy(Image& dst, int dx, int dy, const Image& src, int sx, int sy, int w, int h) {
    // Reads the whole block before writing any of it. This lets dst and src be the same image with
    // overlapping rectangles without smearing.
    std::vector<uint32_t> tmp(size_t(std::max(0, w)) * size_t(std::max(0, h)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tmp[size_t(y) * w + x] = src.get(sx + x, sy + y);
    // Destination pixels whose source lies outside src are left as they were.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (src.inside(sx + x, sy + y)) dst.set(dx + x, dy + y, tmp[size_t(y) * w + x]);
}

void MirrorX(Image& img, int x, int y, int w, int h) {
    // Swaps columns i and w - 1 - i in place. With an odd width, the middle column stays put.
    for (int yy = y; yy < y + h; ++yy)
        for (int i = 0; i < w / 2; ++i) {
            const uint32_t a = img.get(x + i, yy), b = img.get(x + w - 1 - i, yy);
            img.set(x + i, yy, b);
            img.set(x + w - 1 - i, yy, a);
        }
}

// The row version of MirrorX: it swaps rows i and h - 1 - i, and leaves the middle row of an odd
// height alone.
void MirrorY(Image& img, int x, int y, int w, int h) {
    for (int i = 0; i < h / 2; ++i)
        for (int xx = x; xx < x + w; ++xx) {
            const uint32_t a = img.get(xx, y + i), b = img.get(xx, y + h - 1 - i);
            img.set(xx, y + i, b);
            img.set(xx, y + h - 1 - i, a);
        }
}

// Pastes a horizontally flipped copy of one block elsewhere in the same image. It goes through a
// private image, so the source and destination may overlap.
void CopyMirrorX(Image& img, int sx, int sy, int w, int h, int dx, int dy) {
    Image tmp(w, h);
    Copy(tmp, 0, 0, img, sx, sy, w, h);
    MirrorX(tmp, 0, 0, w, h);
    // Copy skips pixels that came from outside img, so those destination pixels keep their old
    // value.
    Copy(img, dx, dy, tmp, 0, 0, w, h);
}

// Writes the inverse silhouette of a block to (dx, dy): empty pixels become white and drawn pixels
// become 0.
void MakeMask(Image& img, int sx, int sy, int w, int h, int dx, int dy) {
    Image tmp(w, h);
    Copy(tmp, 0, 0, img, sx, sy, w, h);
    // Any non-zero value counts as drawn, whatever its colour.
    for (auto& p : tmp.px) p = p == 0 ? kWhite : 0;
    Copy(img, dx, dy, tmp, 0, 0, w, h);
}

// Gives every pixel equal to 0 inside the box the colour ink, whether it is enclosed or not.
// Pixels off the image are skipped.
void NoHoles(Image& img, int x, int y, int w, int h, uint32_t ink) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (img.inside(xx, yy) && img.get(xx, yy) == 0) img.set(xx, yy, ink);
}

// Finds the 4-connected regions of black (0) pixels inside the box. A region of one or two pixels
// that does not touch the box edge is painted c. For example, a lone black dot ringed by colour is
// filled, but a three-pixel gap is kept.
void ClosePinholes(Image& img, int x, int y, int w, int h, uint32_t c) {
    if (w <= 0 || h <= 0) return;
    // Marks pixels as they are pushed, so each box pixel enters at most one region. The whole scan
    // is linear in w * h.
    std::vector<uint8_t> seen(size_t(w) * h, 0);
    auto black = [&](int i) { return img.get(x + i % w, y + i / w) == 0; };
    // Pixels are indexed as i = row * w + column within the box.
    for (int start = 0; start < w * h; ++start) {
        if (seen[size_t(start)] || !black(start)) continue;
        std::vector<int> region{start}, stack{start};
        seen[size_t(start)] = 1;
        bool border = false;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int px = i % w, py = i / w;
            // Any region touching the box edge may continue outside it, so it is treated as open
            // background and never filled.
            border = border || px == 0 || py == 0 || px == w - 1 || py == h - 1;
            const int nb[4] = {i - 1, i + 1, i - w, i + w};
            const bool ok[4] = {px > 0, px < w - 1, py > 0, py < h - 1};
            for (int k = 0; k < 4; ++k)
                if (ok[k] && !seen[size_t(nb[k])] && black(nb[k])) {
                    seen[size_t(nb[k])] = 1;
                    region.push_back(nb[k]);
                    stack.push_back(nb[k]);
                }
        }
        // This region was fully explored by the loop above before the decision is made here.
        if (!border && region.size() <= 2)
            for (int i : region) img.set(x + i % w, y + i / w, c);
    }
}

// Colours every empty pixel that borders a drawn one, using 4-neighbours or also diagonals.
void AddOutline(Image& img, int x, int y, int w, int h, uint32_t c, bool diagonals) {
    // Snapshots which pixels were drawn before any are written. Without it, freshly added outline
    // pixels would count as drawn and the outline would spread along each row.
    std::vector<uint8_t> lit(size_t(std::max(0, w)) * size_t(std::max(0, h)));
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) lit[size_t(yy) * w + xx] = img.get(x + xx, y + yy) != 0;
    // Pixels outside the box count as undrawn, so drawing that touches the box edge gets no
    // outline past it.
    auto on = [&](int xx, int yy) { return xx >= 0 && yy >= 0 && xx < w && yy < h && lit[size_t(yy) * w + xx]; };
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            // Drawn pixels keep their colour, and positions off the image are skipped.
            if (on(xx, yy) || !img.inside(x + xx, y + yy)) continue;
            bool near = on(xx - 1, yy) || on(xx + 1, yy) || on(xx, yy - 1) || on(xx, yy + 1);
            if (diagonals)
                near = near || on(xx - 1, yy - 1) || on(xx + 1, yy - 1) || on(xx - 1, yy + 1) || on(xx + 1, yy + 1);
            if (near) img.set(x + xx, y + yy, c);
        }
}

// ---- lettering shared by both fonts -----------------------------------------------------

namespace {

// A one-bit coverage map of lettering.
struct Coverage {
    // on holds one byte per pixel, row-major, 1 where lit.
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    Coverage(int width, int height) : w(width), h(height), on(size_t(width) * size_t(height), 0) {}
    // Out-of-range reads return false, so neighbourhood tests near the edge need no bounds checks
    // of their own.
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y) * w + x]; }
    // Out-of-range writes are silently dropped.
    void set(int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h) on[size_t(y) * w + x] = 1;
    }
};

// Paint coverage cov with its (0, 0) at (x, y). The gradient runs from row gy0 (top colour)
// to row gy1 (bottom colour) in coverage coordinates; rows outside take the nearer end.
void Paint(Image& img, int x0, int y0, const Coverage& cov, const TextStyle& st, int gy0, int gy1) {
    // The outline thickness is limited to 1 or 2 pixels.
    const int r = std::clamp(st.thickness, 1, 2);
    // Reports whether a lit coverage pixel lies within the outline reach of (cx, cy). Without
    // diagonals the reach is a diamond of radius r. With diagonals, r = 1 gives the full 3x3
    // square and r = 2 gives the 5x5 square minus its four corners.
    auto near = [&](int cx, int cy) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int m = std::abs(dx) + std::abs(dy);
                if (m == 0 || (!st.diagonals && m > r) || (st.diagonals && r == 2 && m > 3)) continue;
                if (cov.at(cx + dx, cy + dy)) return true;
            }
        return false;
    };
    // The lettering plus its outline: the shape that casts the shadow.
    auto shape = [&](int cx, int cy) { return cov.at(cx, cy) || (st.outline && near(cx, cy)); };
    // Colour every pixel of the lettering into a local buffer first (margin 4 all round).
    constexpr int m = 4;
    // The margin of 4 covers an outline of up to 2, a shadow offset of 1, and one more ring. That
    // extra ring lets the empty surroundings reach the buffer edge, so they are never mistaken for
    // pinholes.
    const int bw = cov.w + 2 * m, bh = cov.h + 2 * m;
    std::vector<uint32_t> buf(size_t(bw) * bh, 0);
    for (int cy = -m; cy < cov.h + m; ++cy)
        for (int cx = -m; cx < cov.w + m; ++cx) {
            uint32_t c = 0;
            // Priority order: letter pixels first, then outline, then shadow. A shadow never
            // covers the outline or the letters.
            if (cov.at(cx, cy)) {
                int t = 0;
                // The gradient position is 0..256 across gy0..gy1. With gy0 = 0 and gy1 = 10, row
                // 5 gives t = 128, which is halfway from top to bottom. A one-row span (gy1 <=
                // gy0) uses the top colour throughout.
                if (gy1 > gy0) t = std::clamp((cy - gy0) * 256 / (gy1 - gy0), 0, 256);
                c = Mix(st.top, st.bottom, t);
                // A fill that mixes to 0 would read as empty in buf, so it is drawn in kInk
                // instead.
                if (c == 0) c = kInk;
            } else if (st.outline && near(cx, cy)) {
                c = st.outline;
            } else if (st.shadow && shape(cx - 1, cy - 1)) {
                // The shadow sits one pixel down and to the right of the outlined shape, because
                // it tests the pixel up and to the left.
                c = st.shadow;
            }
            buf[size_t(cy + m) * bw + cx + m] = c;
        }
    // Outlined or shadowed lettering must not show pinholes: tiny enclosed gaps (one or two
    // pixels) between strokes, outline and shadow get the outline (or shadow) colour.
    if (st.outline || st.shadow) {
        // Pinholes take the outline colour when there is one, and the shadow colour otherwise.
        const uint32_t plug = st.outline ? st.outline : st.shadow;
        std::vector<uint8_t> seen(buf.size(), 0);
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                if (seen[size_t(y) * bw + x] || buf[size_t(y) * bw + x]) continue;
                std::vector<int> region{y * bw + x}, stack{y * bw + x};
                seen[size_t(y) * bw + x] = 1;
                bool border = false;
                while (!stack.empty()) {
                    const int i = stack.back();
                    stack.pop_back();
                    const int px = i % bw, py = i / bw;
                    // This is the same flood as ClosePinholes, run on buf's zero entries. Regions
                    // touching the buffer edge are background and stay empty.
                    border = border || px == 0 || py == 0 || px == bw - 1 || py == bh - 1;
                    const int nb[4] = {i - 1, i + 1, i - bw, i + bw};
                    const bool ok[4] = {px > 0, px < bw - 1, py > 0, py < bh - 1};
                    for (int k = 0; k < 4; ++k)
                        if (ok[k] && !seen[size_t(nb[k])] && !buf[size_t(nb[k])]) {
                            seen[size_t(nb[k])] = 1;
                            region.push_back(nb[k]);
                            stack.push_back(nb[k]);
                        }
                }
                if (!border && region.size() <= 2)
                    for (int i : region) buf[size_t(i)] = plug;
            }
    }
    // Only non-zero entries are written, so the image shows through the gaps. The -m shift puts
    // coverage (0, 0) at (x0, y0).
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            if (buf[size_t(y) * bw + x]) img.set(x0 + x - m, y0 + y - m, buf[size_t(y) * bw + x]);
}

// ---- the pixel font ---------------------------------------------------------------------
// Each glyph is up to nine rows separated by spaces; '#' is lit. Rows 0..6 are the cap box,
// rows 7..8 the descenders. The width of the first row is the glyph's width.
const char* const kGlyphs[95] = {
    /*   */ "... ... ... ... ... ... ...",
    /* ! */ "# # # # # . #",
    /* " */ "#.# #.# ... ... ... ... ...",
    /* # */ ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",
    /* $ */ "..#.. .#### #.#.. .###. ..#.# ####. ..#..",
    /* % */ "##..# ##..# ...#. ..#.. .#... #..## #..##",
    /* & */ ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",
    /* ' */ "# # . . . . .",
    /* ( */ ".# #. #. #. #. #. .#",
    /* ) */ "#. .# .# .# .# .# #.",
    /* * */ "..... #.#.# .###. ##### .###. #.#.# .....",
    /* + */ "..... ..#.. ..#.. ##### ..#.. ..#.. .....",
    /* , */ ".. .. .. .. .. .# .# #.",
    /* - */ ".... .... .... #### .... .... ....",
    /* . */ ". . . . . . #",
    /* / */ "....# ....# ...#. ..#.. .#... #.... #....",
    /* 0 */ ".###. #...# #..## #.#.# ##..# #...# .###.",
    /* 1 */ "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    /* 2 */ ".###. #...# ....# ...#. ..#.. .#... #####",
    /* 3 */ ".###. #...# ....# ..##. ....# #...# .###.",
    /* 4 */ "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    /* 5 */ "##### #.... ####. ....# ....# #...# .###.",
    /* 6 */ "..##. .#... #.... ####. #...# #...# .###.",
    /* 7 */ "##### ....# ...#. ..#.. .#... .#... .#...",
    /* 8 */ ".###. #...# #...# .###. #...# #...# .###.",
    /* 9 */ ".###. #...# #...# .#### ....# ...#. .##..",
    /* : */ ". # . . . # .",
    /* ; */ ".. .# .. .. .. .# .# #.",
    /* < */ "...# ..#. .#.. #... .#.. ..#. ...#",
    /* = */ ".... .... #### .... #### .... ....",
    /* > */ "#... .#.. ..#. ...# ..#. .#.. #...",
    /* ? */ ".###. #...# ....# ...#. ..#.. ..... ..#..",
    /* @ */ ".###. #...# #.### #.#.# #.### #.... .####",
    /* A */ ".###. #...# #...# ##### #...# #...# #...#",
    /* B */ "####. #...# #...# ####. #...# #...# ####.",
    /* C */ ".###. #...# #.... #.... #.... #...# .###.",
    /* D */ "####. #...# #...# #...# #...# #...# ####.",
    /* E */ "##### #.... #.... ####. #.... #.... #####",
    /* F */ "##### #.... #.... ####. #.... #.... #....",
    /* G */ ".###. #...# #.... #.### #...# #...# .####",
    /* H */ "#...# #...# #...# ##### #...# #...# #...#",
    /* I */ "### .#. .#. .#. .#. .#. ###",
    /* J */ "....# ....# ....# ....# #...# #...# .###.",
    /* K */ "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    /* L */ "#.... #.... #.... #.... #.... #.... #####",
    /* M */ "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    /* N */ "#...# ##..# ##..# #.#.# #..## #..## #...#",
    /* O */ ".###. #...# #...# #...# #...# #...# .###.",
    /* P */ "####. #...# #...# ####. #.... #.... #....",
    /* Q */ ".###. #...# #...# #...# #.#.# #..#. .##.#",
    /* R */ "####. #...# #...# ####. #.#.. #..#. #...#",
    /* S */ ".###. #...# #.... .###. ....# #...# .###.",
    /* T */ "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    /* U */ "#...# #...# #...# #...# #...# #...# .###.",
    /* V */ "#...# #...# #...# #...# #...# .#.#. ..#..",
    /* W */ "#...# #...# #...# #.#.# #.#.# ##.## #...#",
    /* X */ "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    /* Y */ "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    /* Z */ "##### ....# ...#. ..#.. .#... #.... #####",
    /* [ */ "## #. #. #. #. #. ##",
    /* \ */ "#.... #.... .#... ..#.. ...#. ....# ....#",
    /* ] */ "## .# .# .# .# .# ##",
    /* ^ */ "..#.. .#.#. #...# ..... ..... ..... .....",
    /* _ */ "..... ..... ..... ..... ..... ..... #####",
    /* ` */ "#. .# .. .. .. .. ..",
    /* a */ ".... .... .### ...# .### #..# .###",
    /* b */ "#... #... ###. #..# #..# #..# ###.",
    /* c */ ".... .... .### #... #... #... .###",
    /* d */ "...# ...# .### #..# #..# #..# .###",
    /* e */ ".... .... .##. #..# #### #... .###",
    /* f */ "..## .#.. ###. .#.. .#.. .#.. .#..",
    /* g */ ".... .... .### #..# #..# #..# .### ...# .##.",
    /* h */ "#... #... ###. #..# #..# #..# #..#",
    /* i */ "# . # # # # #",
    /* j */ "..# ... .## ..# ..# ..# ..# ..# ##.",
    /* k */ "#... #... #..# #.#. ##.. #.#. #..#",
    /* l */ "#. #. #. #. #. #. .#",
    /* m */ "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#",
    /* n */ ".... .... ###. #..# #..# #..# #..#",
    /* o */ ".... .... .##. #..# #..# #..# .##.",
    /* p */ ".... .... ###. #..# #..# #..# ###. #... #...",
    /* q */ ".... .... .### #..# #..# #..# .### ...# ...#",
    /* r */ ".... .... #.## ##.. #... #... #...",
    /* s */ ".... .... .### #... .##. ...# ###.",
    /* t */ ".#.. .#.. ###. .#.. .#.. .#.. ..##",
    /* u */ ".... .... #..# #..# #..# #..# .###",
    /* v */ "..... ..... #...# #...# .#.#. .#.#. ..#..",
    /* w */ "..... ..... #...# #.#.# #.#.# #.#.# .#.#.",
    /* x */ ".... .... #..# #..# .##. #..# #..#",
    /* y */ ".... .... #..# #..# #..# #..# .### ...# .##.",
    /* z */ ".... .... #### ..#. .#.. #... ####",
    /* { */ "..# .#. .#. #.. .#. .#. ..#",
    /* | */ "# # # # # # #",
    /* } */ "#.. .#. .#. ..# .#. .#. #..",
    /* ~ */ "..... ..... .#..# #.#.# #..#. ..... .....",
};

// Characters outside printable ASCII (32..126) are drawn as '?'.
const char* GlyphOf(char ch) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (u < 32 || u > 126) return kGlyphs['?' - 32];
    return kGlyphs[u - 32];
}

// The glyph width is the length of its first row, counted up to the first space.
int GlyphWidth(const char* g) {
    int n = 0;
    while (g[n] && g[n] != ' ') ++n;
    return n;
}

// Lights the glyph's pixels with its top-left at (x, y).
void StampGlyph(Coverage& cov, int x, int y, const char* g) {
    // A space in the glyph string ends a row. Columns restart at 0 on the next row.
    int row = 0, col = 0;
    for (const char* p = g; *p; ++p) {
        if (*p == ' ') {
            ++row;
            col = 0;
            continue;
        }
        if (*p == '#') cov.set(x + col, y + row);
        ++col;
    }
}

// One text line occupies nine rows: the seven-row cap box plus two descender rows.
constexpr int kLineStep = 9;
constexpr int kPad = 2;  // room for outline and shadow around the coverage

// Measures s, and stamps it into cov when one is given. It returns the width of the widest line,
// without kPad. Each glyph is followed by one blank column. In mono mode every glyph sits in a
// 5-wide cell.
int LayoutText(std::string_view s, bool mono, Coverage* cov) {
    int x = 0, y = 0, widest = 0;
    for (char ch : s) {
        if (ch == '\n') {
            // x ends one past the last glyph's trailing gap, so the line width is x - 1. For
            // example, "AB" gives 5 + 1 + 5 + 1 = 12, and a width of 11.
            widest = std::max(widest, x > 0 ? x - 1 : 0);
            x = 0;
            y += kLineStep;
            continue;
        }
        const char* g = GlyphOf(ch);
        const int gw = GlyphWidth(g);
        int gx = x;
        // Centres narrower glyphs in the 5-wide cell. 'I' (3 wide) gets gx = x + 1, and '!' (1
        // wide) gets gx = x + 2.
        if (mono) gx = x + (5 - gw) / 2;
        if (cov) StampGlyph(*cov, kPad + gx, kPad + y, g);
        x += (mono ? 5 : gw) + 1;
    }
    widest = std::max(widest, x > 0 ? x - 1 : 0);
    return widest;
}

// The line count is one more than the number of newlines, so a trailing newline adds an empty
// line.
int Lines(std::string_view s) { return 1 + int(std::count(s.begin(), s.end(), '\n')); }

// The first LayoutText pass only sizes the coverage. The second pass stamps the glyphs into the
// sized buffer.
int DrawText(Image& img, int x, int y, std::string_view s, const TextStyle& st, bool mono) {
    const int w = LayoutText(s, mono, nullptr);
    Coverage cov(w + 2 * kPad, Lines(s) * kLineStep + 2 * kPad);
    LayoutText(s, mono, &cov);
    // One gradient per line would need per-line painting; captions of several lines share the
    // cap box of the first line, which is what multi-line labels want anyway.
    if (Lines(s) == 1) {
        // Painting starts at (x - kPad, y - kPad), so the glyph box's top-left lands on (x, y).
        // The gradient spans the cap box, and descender rows below it take the bottom colour.
        Paint(img, x - kPad, y - kPad, cov, st, kPad, kPad + kFontHeight - 1);
    } else {
        // Paint each line separately so every line gets the full gradient.
        int line = 0;
        size_t start = 0;
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s[i] == '\n') {
                // Each piece contains no newline, so the recursive call takes the single-line
                // branch, drawn one kLineStep lower per line.
                DrawText(img, x, y + line * kLineStep, s.substr(start, i - start), st, mono);
                ++line;
                start = i + 1;
            }
        }
    }
    // Returns the width of the widest line, which is the same value TextWidth gives for
    // proportional text.
    return w;
}

// ---- Cairo captions ---------------------------------------------------------------------

Coverage RenderCaption(std::string_view s, double px) {
    // Renders s with Cairo in bold DejaVu Sans at px pixels and returns only the lit pixels,
    // cropped tight to their bounding box.
    const std::string text(s);
    // A 1x1 scratch surface exists only to measure the text extents before the real surface is
    // sized.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* pc = cairo_create(probe);
    cairo_select_font_face(pc, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(pc, px);
    cairo_text_extents_t ext;
    cairo_text_extents(pc, text.c_str(), &ext);
    cairo_destroy(pc);
    cairo_surface_destroy(probe);

    // The margin of px + 4 on every side, plus a height of 2 * px, leaves room above and below the
    // baseline, so no glyph is clipped.
    const int margin = int(px) + 4;
    const int w = int(std::ceil(ext.x_advance + std::max(0.0, ext.width))) + 2 * margin;
    const int h = int(std::ceil(px * 2)) + 2 * margin;
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(surf);
    cairo_font_options_t* fo = cairo_font_options_create();
    // Antialiasing is off, so every A8 value is near 0 or 255 and the threshold below gives crisp
    // pixel edges.
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, fo);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, px);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    // The baseline is placed at 1.2 * px below the top margin.
    cairo_move_to(cr, margin, margin + px * 1.2);
    cairo_show_text(cr, text.c_str());
    cairo_surface_flush(surf);
    const unsigned char* data = cairo_image_surface_get_data(surf);
    const int stride = cairo_image_surface_get_stride(surf);
    // The bounding box starts inverted. If nothing is lit, it stays inverted and the coverage
    // below becomes 0x0.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (data[size_t(y) * stride + x] >= 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // The crop means the caption's top-left is its first lit pixel, not the font's cell corner.
    // Bearings and line spacing are discarded.
    Coverage cov(x1 >= x0 ? x1 - x0 + 1 : 0, y1 >= y0 ? y1 - y0 + 1 : 0);
    for (int y = 0; y < cov.h; ++y)
        for (int x = 0; x < cov.w; ++x)
            if (data[size_t(y + y0) * stride + x + x0] >= 128) cov.set(x, y);
    cairo_font_options_destroy(fo);
    cairo_destroy(cr);
    cairo_surface_destroy(surf);
    return cov;
}

}  // namespace

// Draws proportional text in one colour, styled by Solid(colour), and returns its width.
int Text(Image& img, int x, int y, std::string_view s, uint32_t colour) {
    return DrawText(img, x, y, s, Solid(colour), false);
}
int Text(Image& img, int x, int y, std::string_view s, const TextStyle& style) {
    return DrawText(img, x, y, s, style, false);
}
int TextMono(Image& img, int x, int y, std::string_view s, const TextStyle& style) {
    return DrawText(img, x, y, s, style, true);
}
// This is the proportional-layout width only, with nothing drawn.
int TextWidth(std::string_view s) { return LayoutText(s, false, nullptr); }

// Places the cropped caption's top-left ink pixel at (x, y), with the gradient running over its
// full height. It returns the ink width.
int Caption(Image& img, int x, int y, std::string_view s, double px, const TextStyle& style) {
    const Coverage cov = RenderCaption(s, px);
    Paint(img, x, y, cov, style, 0, std::max(0, cov.h - 1));
    return cov.w;
}
// CaptionWidth and CaptionHeight each render the caption again to measure it.
int CaptionWidth(std::string_view s, double px) { return RenderCaption(s, px).w; }
int CaptionHeight(std::string_view s, double px) { return RenderCaption(s, px).h; }

// Picks the largest size, in half-pixel steps down from maxPx, at which the caption plus its
// outline and shadow fits in w x h. It then centres the caption in the box and returns the size
// used.
double CaptionFit(Image& img, int x, int y, int w, int h, std::string_view s, double maxPx, const TextStyle& style) {
    const int grow = (style.outline ? std::clamp(style.thickness, 1, 2) : 0);
    // Outline width is counted on both sides, plus one pixel for the shadow offset. For example,
    // thickness 1 with a shadow gives extra = 3.
    const int extra = 2 * grow + (style.shadow ? 1 : 0);
    double px = maxPx;
    Coverage cov = RenderCaption(s, px);
    // Shrinking stops at 6 px even if the caption still does not fit. The centring offsets below
    // then go negative, and the caption spills past the box on both sides.
    while (px > 6 && (cov.w + extra > w || cov.h + extra > h)) {
        px -= 0.5;
        cov = RenderCaption(s, px);
    }
    // Adding grow shifts the letters inward so that the outline, not the letter pixels, starts at
    // the centred position.
    const int cx = x + grow + (w - cov.w - extra) / 2;
    const int cy = y + grow + (h - cov.h - extra) / 2;
    Paint(img, cx, cy, cov, style, 0, std::max(0, cov.h - 1));
    // The returned size lets callers reuse the fitted size, for example for matching labels.
    return px;
}

}  // namespace art::kit
