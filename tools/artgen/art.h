// Picture generator: every picture of the game is drawn by code here at build time.
// Each catalogue picture (catalog.h) has exactly one drawer, written ART_PICTURE(name); the
// generator hands it an image already sized from the catalogue and filled with pure black
// (transparent in masks). Drawers use the one drawing kit, kit.h. To change code without
// changing pictures, scripts/artgen-same.sh saves every picture before and compares after.
#pragma once
#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

namespace art {

// 0x00RRGGBB, row-major; the same layout as cairo's CAIRO_FORMAT_RGB24.
struct Image {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> px;

    Image() = default;
    Image(int width, int height, uint32_t fill = 0) : w(width), h(height), px(size_t(width) * size_t(height), fill) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    uint32_t get(int x, int y) const { return inside(x, y) ? px[size_t(y) * w + x] : 0; }
    void set(int x, int y, uint32_t c) {
        if (inside(x, y)) px[size_t(y) * w + x] = c & 0xFFFFFFu;
    }
};

// Cairo context drawing straight into img.px. Call Finish() before touching px by hand again.
struct CairoOn {
    explicit CairoOn(Image& img);
    ~CairoOn();
    CairoOn(const CairoOn&) = delete;
    CairoOn& operator=(const CairoOn&) = delete;
    cairo_t* cr = nullptr;
    void Finish();

private:
    Image& img_;
    cairo_surface_t* surf_ = nullptr;
};

}  // namespace art

#include "catalog.h"

// ART_PICTURE(imgbrock) { ...draw into img... } defines the drawer of catalogue picture imgbrock.
#define ART_PICTURE(name) void art::pictures::name(art::Image& img)
