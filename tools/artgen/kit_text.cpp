// The kit's lettering: the built-in pixel font and big captions through Cairo (see kit_text.h).
#include "kit_text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace art::kit {

// ---- lettering shared by both fonts -----------------------------------------------------

namespace {

// A one-bit coverage map of lettering.
struct Coverage {
    // Pixels are stored row by row, so (x, y) lives at index y * w + x. Both accessors check
    // bounds: reads outside the map count as unlit and writes outside it are dropped. Stamping and
    // the outline search can therefore run past the edges.
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    Coverage(int width, int height) : w(width), h(height), on(size_t(width) * size_t(height), 0) {}
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y) * w + x]; }
    void set(int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h) on[size_t(y) * w + x] = 1;
    }
};

// Paint coverage cov with its (0, 0) at (x, y). The gradient runs from row gy0 (top colour)
// to row gy1 (bottom colour) in coverage coordinates; rows outside take the nearer end.
void Paint(Image& img, int x0, int y0, const Coverage& cov, const TextStyle& st, int gy0, int gy1) {
    // The outline radius is the style's thickness held to 1 or 2. The neighbour test then covers
    // one of four shapes: the 4 edge neighbours (radius 1, no diagonals), all 8 (radius 1 with
    // diagonals), a diamond of Manhattan distance 2 (radius 2, no diagonals), or a 5x5 square
    // without its corners (radius 2 with diagonals).
    const int r = std::clamp(st.thickness, 1, 2);
    auto near = [&](int cx, int cy) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int m = std::abs(dx) + std::abs(dy);
                if (m == 0 || (!st.diagonals && m > r) || (st.diagonals && r == 2 && m > 3)) continue;
                if (cov.at(cx + dx, cy + dy)) return true;
            }
        return false;
    };
    // shape is the lettering plus its outline ring. The shadow test looks one pixel up and left,
    // so the shadow is that whole shape moved one pixel right and down.
    auto shape = [&](int cx, int cy) { return cov.at(cx, cy) || (st.outline && near(cx, cy)); };
    // Colour every pixel of the lettering into a local buffer first (margin 4 all round).
    constexpr int m = 4;
    // The margin of 4 is wider than anything painted can reach (outline radius 2 plus the shadow
    // offset 1), so the buffer's outer ring stays empty. The pinhole pass relies on this to see
    // the open background as touching the border.
    const int bw = cov.w + 2 * m, bh = cov.h + 2 * m;
    std::vector<uint32_t> buf(size_t(bw) * bh, 0);
    for (int cy = -m; cy < cov.h + m; ++cy)
        for (int cx = -m; cx < cov.w + m; ++cx) {
            // Zero marks an empty buffer pixel. The order of the tests gives the fill priority
            // over the outline, and the outline over the shadow.
            uint32_t c = 0;
            if (cov.at(cx, cy)) {
                int t = 0;
                // Example: DrawText passes gy0 = 2 and gy1 = 8, so row 5 gets t = 3 * 256 / 6 =
                // 128, halfway between the two colours. Rows above 2 clamp to the top colour, and
                // descender rows 9 and 10 clamp to 256. If gy1 <= gy0, t stays 0.
                if (gy1 > gy0) t = std::clamp((cy - gy0) * 256 / (gy1 - gy0), 0, 256);
                c = Mix(st.top, st.bottom, t);
                // A blend of 0 would read as an empty pixel in buf, so it is replaced by kInk.
                if (c == 0) c = kInk;
            } else if (st.outline && near(cx, cy)) {
                c = st.outline;
            } else if (st.shadow && shape(cx - 1, cy - 1)) {
                c = st.shadow;
            }
            buf[size_t(cy + m) * bw + cx + m] = c;
        }
    // Outlined or shadowed lettering must not show pinholes: tiny enclosed gaps (one or two
    // pixels) between strokes, outline and shadow get the outline (or shadow) colour.
    if (st.outline || st.shadow) {
        const uint32_t plug = st.outline ? st.outline : st.shadow;
        // Each 4-connected region of empty pixels is flood-filled once, using seen and an explicit
        // stack. The fill records the region's members and whether any of them lies on the
        // buffer's edge.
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
                // Only enclosed regions of one or two pixels are plugged. Larger holes, such as
                // the inside of an O, keep showing the image beneath.
                if (!border && region.size() <= 2)
                    for (int i : region) buf[size_t(i)] = plug;
            }
    }
    // Only painted pixels are written, so empty ones leave img untouched. Subtracting m puts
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

// The table's 95 entries are indexed by byte minus 32. The unsigned cast keeps bytes above 127
// from going negative, so they fall into the '?' branch.
const char* GlyphOf(char ch) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (u < 32 || u > 126) return kGlyphs['?' - 32];
    return kGlyphs[u - 32];
}

// The width is the count of characters before the first space, that is, the length of row 0.
int GlyphWidth(const char* g) {
    int n = 0;
    while (g[n] && g[n] != ' ') ++n;
    return n;
}

// Lights the glyph's pixels with its top-left at (x, y).
void StampGlyph(Coverage& cov, int x, int y, const char* g) {
    // A space moves to the next row at column 0. Both '.' and '#' advance the column, but only '#'
    // lights a pixel.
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

// The line pitch is 7 cap rows plus 2 descender rows.
constexpr int kLineStep = 9;
constexpr int kPad = 2;  // room for outline and shadow around the coverage

// With cov null this only measures. It returns the widest line, dropping the 1-pixel gap after
// each line's last glyph. Example: "Hi" advances 5 + 1 then 1 + 1, so x ends at 8 and the width is
// 7.
int LayoutText(std::string_view s, bool mono, Coverage* cov) {
    int x = 0, y = 0, widest = 0;
    for (char ch : s) {
        if (ch == '\n') {
            widest = std::max(widest, x > 0 ? x - 1 : 0);
            x = 0;
            y += kLineStep;
            continue;
        }
        const char* g = GlyphOf(ch);
        const int gw = GlyphWidth(g);
        int gx = x;
        // In mono mode each glyph is centred in a 5-pixel cell: a 3-wide 'I' shifts by 1 and a
        // 1-wide '.' by 2. Every character advances 6.
        if (mono) gx = x + (5 - gw) / 2;
        if (cov) StampGlyph(*cov, kPad + gx, kPad + y, g);
        x += (mono ? 5 : gw) + 1;
    }
    // The last line is measured here because it has no closing newline. An empty string gives 0.
    widest = std::max(widest, x > 0 ? x - 1 : 0);
    return widest;
}

int Lines(std::string_view s) { return 1 + int(std::count(s.begin(), s.end(), '\n')); }

int DrawText(Image& img, int x, int y, std::string_view s, const TextStyle& st, bool mono) {
    // A measuring pass sizes the coverage: the widest line plus kPad on each side, and 9 rows per
    // line plus kPad above and below.
    const int w = LayoutText(s, mono, nullptr);
    Coverage cov(w + 2 * kPad, Lines(s) * kLineStep + 2 * kPad);
    LayoutText(s, mono, &cov);
    // One gradient per line would need per-line painting; captions of several lines share the
    // cap box of the first line, which is what multi-line labels want anyway.
    if (Lines(s) == 1) {
        // Glyphs were stamped kPad in from the corner, so offsetting by kPad puts the cap box's
        // top-left at (x, y). The gradient spans cap rows kPad..kPad + 6, and descenders take the
        // bottom colour.
        Paint(img, x - kPad, y - kPad, cov, st, kPad, kPad + kFontHeight - 1);
    } else {
        // Paint each line separately so every line gets the full gradient.
        int line = 0;
        size_t start = 0;
        // The text is split at each '\n' and at the end. No substring holds a newline, so each
        // recursive call takes the single-line branch. Line k lands 9 * k pixels lower, and an
        // empty line paints nothing.
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s[i] == '\n') {
                DrawText(img, x, y + line * kLineStep, s.substr(start, i - start), st, mono);
                ++line;
                start = i + 1;
            }
        }
    }
    return w;
}

// ---- Cairo captions ---------------------------------------------------------------------

Coverage RenderCaption(std::string_view s, double px) {
    const std::string text(s);
    // The 1x1 surface only provides a context for measuring extents, so the real surface can be
    // sized before drawing.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* pc = cairo_create(probe);
    cairo_select_font_face(pc, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(pc, px);
    cairo_text_extents_t ext;
    cairo_text_extents(pc, text.c_str(), &ext);
    cairo_destroy(pc);
    cairo_surface_destroy(probe);

    // The drawing surface has a margin of px + 4 on every side. It is sized for the advance plus
    // the ink width, and twice the font size down. The baseline sits 1.2 px below the top margin,
    // keeping the ink inside the surface before cropping.
    const int margin = int(px) + 4;
    const int w = int(std::ceil(ext.x_advance + std::max(0.0, ext.width))) + 2 * margin;
    const int h = int(std::ceil(px * 2)) + 2 * margin;
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(surf);
    cairo_font_options_t* fo = cairo_font_options_create();
    // Antialiasing is turned off in both the font options and the context. The >= 128 test below
    // then turns A8 alpha into one bit.
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, fo);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, px);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_move_to(cr, margin, margin + px * 1.2);
    cairo_show_text(cr, text.c_str());
    cairo_surface_flush(surf);
    const unsigned char* data = cairo_image_surface_get_data(surf);
    // A8 rows may be padded, so pixels are addressed through the stride rather than w.
    const int stride = cairo_image_surface_get_stride(surf);
    // These bounds track the lit bounding box. If nothing is lit (an empty string or only spaces),
    // x1 stays -1 and the coverage is 0 x 0.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (data[size_t(y) * stride + x] >= 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Cropping to the box makes coverage (0, 0) the top-left lit pixel, and its size the ink size.
    Coverage cov(x1 >= x0 ? x1 - x0 + 1 : 0, y1 >= y0 ? y1 - y0 + 1 : 0);
    for (int y = 0; y < cov.h; ++y)
        for (int x = 0; x < cov.w; ++x)
            if (data[size_t(y + y0) * stride + x + x0] >= 128) cov.set(x, y);
    // The Cairo objects are released only after the pixels have been copied out of surf.
    cairo_font_options_destroy(fo);
    cairo_destroy(cr);
    cairo_surface_destroy(surf);
    return cov;
}

}  // namespace

int Text(Image& img, int x, int y, std::string_view s, uint32_t colour) {
    return DrawText(img, x, y, s, Solid(colour), false);
}
int Text(Image& img, int x, int y, std::string_view s, const TextStyle& style) {
    return DrawText(img, x, y, s, style, false);
}
int TextMono(Image& img, int x, int y, std::string_view s, const TextStyle& style) {
    return DrawText(img, x, y, s, style, true);
}
// This measures proportional text without stamping, giving the same value Text returns.
int TextWidth(std::string_view s) { return LayoutText(s, false, nullptr); }

int Caption(Image& img, int x, int y, std::string_view s, double px, const TextStyle& style) {
    const Coverage cov = RenderCaption(s, px);
    // The gradient spans the full ink height. max keeps gy1 at 0 for an empty caption, and a
    // one-row caption gets the top colour only.
    Paint(img, x, y, cov, style, 0, std::max(0, cov.h - 1));
    return cov.w;
}
// Both helpers render the whole caption again just to read its ink size.
int CaptionWidth(std::string_view s, double px) { return RenderCaption(s, px).w; }
int CaptionHeight(std::string_view s, double px) { return RenderCaption(s, px).h; }

double CaptionFit(Image& img, int x, int y, int w, int h, std::string_view s, double maxPx, const TextStyle& style) {
    // grow is how far the outline reaches past the ink on each side, and extra is the total added
    // size. Example: a 2-pixel outline with a shadow gives grow 2 and extra 2 * 2 + 1 = 5.
    const int grow = (style.outline ? std::clamp(style.thickness, 1, 2) : 0);
    const int extra = 2 * grow + (style.shadow ? 1 : 0);
    double px = maxPx;
    Coverage cov = RenderCaption(s, px);
    // The size shrinks in steps of 0.5 until the ink plus extra fits both ways. It stops once px
    // is 6 or less, so long text may stay larger than the box. A maxPx of 6 or less is used
    // unchanged.
    while (px > 6 && (cov.w + extra > w || cov.h + extra > h)) {
        px -= 0.5;
        cov = RenderCaption(s, px);
    }
    // The ink, outline and shadow are centred together. Example: w = 100, cov.w = 80 and extra 5
    // leave slack 15, halved to 7. The ink starts at x + 2 + 7 = x + 9 and the outline at x + 7.
    const int cx = x + grow + (w - cov.w - extra) / 2;
    const int cy = y + grow + (h - cov.h - extra) / 2;
    Paint(img, cx, cy, cov, style, 0, std::max(0, cov.h - 1));
    return px;
}

// ---- ready-made layouts ---------------------------------------------------------------------

int BigCaption(Image& img, int cx, int y, std::string_view s, double px, uint32_t top, uint32_t bottom,
               uint32_t outline) {
    // The outline draws with diagonals, and thickness stays at its default of 1. The shadow colour
    // is Shade(…, 60) of the outline, but a kInk outline uses 0x302048 as the base instead.
    TextStyle st{top, bottom, outline, Shade(outline == kInk ? 0x302048 : outline, 60), true};
    // The caption is measured first so it can be centred: a width of 81 puts its left edge at cx -
    // 40. This renders the caption twice.
    const int w = CaptionWidth(s, px);
    Caption(img, cx - w / 2, y, s, px, st);
    return w;
}

void Label(Image& img, int cx, int y, std::string_view s, const TextStyle& st) {
    Text(img, cx - TextWidth(s) / 2, y, s, st);
}

int TextScaled(Image& img, int x, int y, std::string_view s, int scale, const TextStyle& st) {
    // The scratch image holds one line of 9 glyph rows drawn at (1, 1), with a little room around
    // it.
    const int w = TextWidth(s) + 4;
    Image tmp(w, 12, 0);
    Text(tmp, 1, 1, s, Solid(0xFFFFFF));
    // Fill the scaled shape, then outline and gradient it pixel by pixel.
    Image big(w * scale + 2, 12 * scale + 2, 0);
    // Each lit scratch pixel becomes a scale x scale block of 1s in big. The shift by 1 leaves an
    // empty 1-pixel border for the outline.
    for (int yy = 0; yy < tmp.h; ++yy)
        for (int xx = 0; xx < tmp.w; ++xx)
            if (tmp.get(xx, yy))
                for (int a = 0; a < scale; ++a)
                    for (int b = 0; b < scale; ++b) big.set(1 + xx * scale + b, 1 + yy * scale + a, 1);
    // Scratch row 1, the first cap row, starts at big row 1 + scale. bottom is where the first
    // descender row starts, so descenders keep the bottom colour. Example: with scale 2, top is 3
    // and bottom 17, and row 10 gets t = 7 * 256 / 14 = 128.
    const int top = 1 + scale, bottom = 1 + 8 * scale;
    for (int yy = 0; yy < big.h; ++yy)
        for (int xx = 0; xx < big.w; ++xx) {
            // Subtracting 1 + scale anchors the cap box's top-left at (x, y), as Text does.
            const int dx = x + xx - 1 - scale, dy = y + yy - 1 - scale;
            if (big.get(xx, yy) == 1) {
                const int t = std::clamp((yy - top) * 256 / std::max(1, bottom - top), 0, 256);
                img.set(dx, dy, Mix(st.top, st.bottom, t));
            } else if (st.outline) {
                bool near = false;
                for (int a = -1; a <= 1 && !near; ++a)
                    for (int b = -1; b <= 1 && !near; ++b)
                        if ((st.diagonals || a == 0 || b == 0) && big.get(xx + b, yy + a) == 1) near = true;
                if (near) img.set(dx, dy, st.outline);
            }
        }
    // The result is the unscaled advance times scale, without the outline; TextScaledWidth returns
    // the same value without drawing.
    return (TextWidth(s)) * scale;
}

int TextScaledWidth(std::string_view s, int scale) { return TextWidth(s) * scale; }

}  // namespace art::kit
