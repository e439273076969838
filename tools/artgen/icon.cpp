// The application icon for the desktop, in the sizes of the hicolor icon theme. From 64 pixels
// up it is the About box's emblem (imgabout) with rounded corners, enlarged by whole factors;
// at 16, 32 and 48 pixels, where the emblem's detail would blur, a small pixel-art badge of the
// same digger drawn at 16 and enlarged by whole factors. Nothing is smoothed.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "art.h"

namespace art {

namespace {

// The small badge: the digger (mint hair, goggles) in a ring of pipe, over sky and grass.
// '.' is transparent: the rounded corners.
constexpr const char* kBadge[16] = {
    "..KKKKKKKKKKKK..", ".KHHHHHHHHHHHHK.", "KHGGGGGGGGGGGGDK", "KHGSSSMMMMMSSGDK",
    "KHGSSMMMMMMMSGDK", "KHGSMKWWKWWKMGDK", "KHGSMFEFFFEFMGDK", "KHGSMFFFFFFFMGDK",
    "KHGSSFFFRFFFSGDK", "KHGSSSFFFFFSSGDK", "KHGNNNNNNNNNNGDK", "KHGnNnNnNnNnNGDK",
    "KHGnnnnnnnnnnGDK", "KHGGGGGGGGGGGGDK", ".KDDDDDDDDDDDDK.", "..KKKKKKKKKKKK..",
};

uint32_t BadgeColour(char c) {
    switch (c) {
        case 'K': return 0xFF141020;  // outline
        case 'H': return 0xFFA8F0B0;  // pipe, lit
        case 'G': return 0xFF3CC060;  // pipe
        case 'D': return 0xFF1E7A3C;  // pipe, shaded
        case 'S': return 0xFF7CC8F8;  // sky
        case 'M': return 0xFF5ED8B0;  // hair
        case 'W': return 0xFFE8F8FF;  // goggle glass
        case 'F': return 0xFFFFD8B0;  // face
        case 'E': return 0xFF141020;  // eyes
        case 'R': return 0xFFC04040;  // mouth
        case 'N': return 0xFF58C040;  // grass
        case 'n': return 0xFF2E8A2E;  // grass, shaded
        default: return 0;            // transparent
    }
}

// The badge at 16 * scale pixels, each of its pixels a scale x scale square.
cairo_surface_t* Badge(int scale) {
    const int size = 16 * scale;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_surface_flush(out);
    unsigned char* data = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < size; ++x) row[x] = BadgeColour(kBadge[y / scale][x / scale]);  // opaque or clear
    }
    cairo_surface_mark_dirty(out);
    return out;
}

}  // namespace

// Writes DIR/<n>x<n>/apps/quarvel2.png for every hicolor size; false (with a line on stderr) on
// any failure.
bool WriteAppIcons(const std::string& dir, void (*emblem)(Image&)) {
    Image src(64, 64, 0);
    emblem(src);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, src.w);
    if (stride != src.w * 4) return false;
    cairo_surface_t* from = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(src.px.data()),
                                                                CAIRO_FORMAT_RGB24, src.w, src.h, stride);
    bool ok = true;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (size < src.w) {
            cairo_surface_t* badge = Badge(size / 16);
            const std::string path = folder + "/quarvel2.png";
            if (cairo_surface_write_to_png(badge, path.c_str()) != CAIRO_STATUS_SUCCESS) {
                std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
                ok = false;
            }
            cairo_surface_destroy(badge);
            continue;
        }
        cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* cr = cairo_create(to);
        // Rounded corners, so the square badge sits well among other icons.
        const double s = size, r = s * 0.18;
        cairo_new_sub_path(cr);
        cairo_arc(cr, s - r, r, r, -M_PI / 2, 0);
        cairo_arc(cr, s - r, s - r, r, 0, M_PI / 2);
        cairo_arc(cr, r, s - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_clip(cr);
        cairo_scale(cr, s / src.w, s / src.h);
        cairo_set_source_surface(cr, from, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_destroy(cr);
        const std::string path = folder + "/quarvel2.png";
        if (cairo_surface_write_to_png(to, path.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
            ok = false;
        }
        cairo_surface_destroy(to);
    }
    cairo_surface_destroy(from);
    return ok;
}

}  // namespace art
