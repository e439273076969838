// The application icon for the desktop: the About box's emblem (imgabout), in the sizes of the
// hicolor icon theme, with rounded corners. Pixel art stays crisp when enlarged and is averaged
// when made smaller.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "art.h"

namespace art {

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
        cairo_pattern_set_filter(cairo_get_source(cr), size >= src.w ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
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
