// artgen OUTDIR CANVAS.bmp [ICONDIR]
// Draws every catalogue picture and writes OUTDIR/pictures.bin (the pixels of all pictures, in
// catalogue order, as little-endian 0x00RRGGBB words), OUTDIR/pictures_catalog.inc (one
// QUARVEL_PICTURE(name, w, h, offset) line per picture) and the blank canvas bitmap.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "art.h"

namespace art {
namespace {

// Every catalogue picture with its drawer, in catalogue order.
struct Drawer {
    CatalogEntry picture;
    void (*draw)(Image&);
};
#define ART_CATALOG_DRAWER(name, w, h) {{#name, w, h}, &pictures::name},
constexpr Drawer kDrawers[] = {ART_CATALOG(ART_CATALOG_DRAWER)};
#undef ART_CATALOG_DRAWER

bool WriteCanvas(const std::string& path) {
    // 24-bit bottom-up BMP, 320x224, mid grey (its content never matters).
    const int w = 320, h = 224, row = w * 3, size = 54 + row * h;
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u16 = [&](unsigned v) { out.put(char(v & 255)); out.put(char((v >> 8) & 255)); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF); u16(v >> 16); };
    out.put('B'); out.put('M'); u32(size); u32(0); u32(54);
    u32(40); u32(w); u32(h); u16(1); u16(24); u32(0); u32(row * h); u32(2835); u32(2835); u32(0); u32(0);
    for (int i = 0; i < row * h; ++i) out.put(char(0x80));
    return bool(out);
}

}  // namespace

CairoOn::CairoOn(Image& img) : img_(img) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, img.w);
    if (stride != img.w * 4) {
        std::fprintf(stderr, "artgen: unexpected cairo stride\n");
        std::exit(1);
    }
    surf_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(img.px.data()), CAIRO_FORMAT_RGB24,
                                                img.w, img.h, stride);
    cr = cairo_create(surf_);
}

void CairoOn::Finish() {
    if (!surf_) return;
    cairo_surface_flush(surf_);
    cairo_destroy(cr);
    cairo_surface_destroy(surf_);
    cr = nullptr;
    surf_ = nullptr;
    // Cairo leaves the unused top byte undefined; the game keeps it zero.
    for (auto& p : img_.px) p &= 0xFFFFFFu;
}

CairoOn::~CairoOn() { Finish(); }

bool WriteAppIcons(const std::string& dir, void (*emblem)(Image&));  // icon.cpp

}  // namespace art

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: artgen OUTDIR CANVAS.bmp [ICONDIR]\n");
        return 2;
    }
    const std::string outdir = argv[1];
    std::ofstream bin(outdir + "/pictures.bin", std::ios::binary);
    std::ofstream inc(outdir + "/pictures_catalog.inc");
    if (!bin || !inc) {
        std::fprintf(stderr, "artgen: cannot write into %s\n", outdir.c_str());
        return 1;
    }
    unsigned long offset = 0;
    for (const auto& [e, draw] : art::kDrawers) {
        art::Image img(e.w, e.h, 0);
        draw(img);
        if (img.w != e.w || img.h != e.h || img.px.size() != size_t(e.w) * e.h) {
            std::fprintf(stderr, "artgen: %s changed its size\n", e.name);
            return 1;
        }
        for (uint32_t p : img.px) {
            p &= 0xFFFFFFu;
            char b[4] = {char(p & 255), char((p >> 8) & 255), char((p >> 16) & 255), 0};
            bin.write(b, 4);
        }
        inc << "QUARVEL_PICTURE(" << e.name << ", " << e.w << ", " << e.h << ", " << offset << ")\n";
        offset += (unsigned long)e.w * e.h;
    }
    if (!bin || !inc) {
        std::fprintf(stderr, "artgen: write failed\n");
        return 1;
    }
    if (!art::WriteCanvas(argv[2])) {
        std::fprintf(stderr, "artgen: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc == 4 && !art::WriteAppIcons(argv[3], &art::pictures::imgabout)) return 1;
    return 0;
}
