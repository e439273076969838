#include "view/canvas.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/read_file.h"
#include "world_host.h"

namespace quarvel {

namespace {

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | (U16(p + 2) << 16); }
// Four bytes as a little-endian word, wherever they lie.
uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

// Large enough for any canvas, small enough that a lying header cannot make us allocate much.
constexpr int64_t kMaxSide = 8192;
constexpr int64_t kMaxPixels = int64_t(4096) * 4096;

// Every scene draws on the 320x224 back buffer, so a smaller canvas cannot hold a scene; a much
// larger one only multiplies the memory and time of the ten scratch images copied from it.
constexpr int kCanvasMinW = 320, kCanvasMinH = 224;
constexpr int kCanvasMaxW = 1280, kCanvasMaxH = 1024;
constexpr size_t kCanvasMaxBytes = 138 + size_t(kCanvasMaxW) * kCanvasMaxH * 4;

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Picture& out, std::string& why) {
    if (data == nullptr || size < 54) {
        why = "too short for a bitmap";
        return false;
    }
    if (data[0] != 'B' || data[1] != 'M') {
        why = "not a BMP file";
        return false;
    }
    const uint64_t pixels_at = U32(data + 10);
    const uint32_t header = U32(data + 14);
    if (header != 40 && header != 52 && header != 56 && header != 108 && header != 124) {
        why = "unsupported BMP header";
        return false;
    }
    if (14 + uint64_t(header) > size) {
        why = "truncated BMP header";
        return false;
    }
    const int64_t width = int32_t(U32(data + 18));
    const int64_t height_signed = int32_t(U32(data + 22));
    const uint32_t planes = U16(data + 26);
    const uint32_t bpp = U16(data + 28);
    const uint32_t compression = U32(data + 30);
    const bool top_down = height_signed < 0;
    const int64_t height = top_down ? -height_signed : height_signed;
    if (planes != 1 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height > kMaxPixels) {
        why = "bad BMP size";
        return false;
    }
    if (bpp != 24 && bpp != 32) {
        why = "only 24-bit and 32-bit bitmaps are read";
        return false;
    }
    if (compression == 3 && bpp == 32) {
        // Bit fields: only the plain layout, blue in the low byte.
        if (size < 66 || U32(data + 54) != 0x00FF0000u || U32(data + 58) != 0x0000FF00u ||
            U32(data + 62) != 0x000000FFu) {
            why = "unsupported BMP colour masks";
            return false;
        }
    } else if (compression != 0) {
        why = "compressed bitmaps are not read";
        return false;
    }
    const uint64_t stride = ((uint64_t(width) * bpp + 31) / 32) * 4;
    if (pixels_at < 14 + uint64_t(header) || pixels_at > size || stride * uint64_t(height) > size - pixels_at) {
        why = "truncated BMP pixel data";
        return false;
    }
    const int w = int(width), h = int(height);
    out.w = w;
    out.h = h;
    out.px.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const int row = top_down ? y : h - 1 - y;
        const uint8_t* s = data + pixels_at + stride * uint64_t(row);
        uint32_t* d = &out.px[size_t(y) * size_t(w)];
        int x = 0;
        if (bpp == 32) {
            for (; x < w; ++x, s += 4) d[x] = Load32(s) & 0x00FFFFFFu;
        } else {
            // Four pixels from three little-endian words at a time; the rest byte by byte.
            for (; x + 4 <= w; x += 4, s += 12) {
                const uint32_t a = Load32(s), b = Load32(s + 4), c = Load32(s + 8);
                d[x] = a & 0x00FFFFFFu;
                d[x + 1] = (a >> 24) | ((b & 0xFFFFu) << 8);
                d[x + 2] = (b >> 16) | ((c & 0xFFu) << 16);
                d[x + 3] = c >> 8;
            }
            for (; x < w; ++x, s += 3) d[x] = uint32_t(s[0]) | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16);
        }
    }
    out.Touch();
    return true;
}

std::string CanvasPath(const World& w) { return ShellOf(w).ExeDir + "kez2grf/image.bmp"; }

namespace {

// Reads and decodes the canvas at `path` into f; false with `why` set when it cannot.
bool ReadCanvas(Pictures& f, const std::string& path, std::string& why) {
    std::vector<uint8_t> bytes;
    Picture pic;
    if (!ReadRegularFile(path, kCanvasMaxBytes, bytes, why)) {
        if (why == "not found") why = "cannot open it";
        return false;
    }
    if (!DecodeBmp(bytes.data(), bytes.size(), pic, why)) return false;
    if (pic.w < kCanvasMinW || pic.h < kCanvasMinH || pic.w > kCanvasMaxW || pic.h > kCanvasMaxH) {
        why = "its size " + std::to_string(pic.w) + "x" + std::to_string(pic.h) + " is outside " +
              std::to_string(kCanvasMinW) + "x" + std::to_string(kCanvasMinH) + " to " + std::to_string(kCanvasMaxW) +
              "x" + std::to_string(kCanvasMaxH);
        return false;
    }
    f.Canvas = std::move(pic);
    f.CanvasPath = path;
    f.CanvasLoaded = true;
    return true;
}

}  // namespace

void PrepareCanvas(Pictures& f, const World& w) {
    std::string why;
    const std::string path = CanvasPath(w);
    if (!f.CanvasLoaded || f.CanvasPath != path) ReadCanvas(f, path, why);
    const size_t pixels = f.CanvasLoaded ? f.Canvas.px.size() : size_t(kCanvasMinW) * kCanvasMinH;
    for (Picture& box : f.imgbox) {
        if (!box.px.empty() || box.px.capacity() >= pixels) continue;
        // Room for a copy of the canvas, written once so that its pages are the process's already.
        box.px.assign(pixels, 0);
        box.px.clear();
    }
    // The match screen's kept backdrop too, which its first frame would otherwise fault in.
    Picture& backdrop = f.backdrop.pic;
    if (backdrop.w != ScreenW || backdrop.h != ScreenH) backdrop.Resize(ScreenW, ScreenH);
}

namespace {

// The canvas, read if it is not yet; false (the host asked to end the run, said once) when it
// cannot be.
bool CanvasReady(Pictures& f, const World& w) {
    const std::string path = CanvasPath(w);
    if (f.CanvasLoaded && f.CanvasPath == path) return true;
    std::string why;
    if (ReadCanvas(f, path, why)) return true;
    // The game cannot draw its scenes without it: end after this frame, said once.
    if (!f.CanvasMissing)
        std::fprintf(stderr, "quarvel2: cannot load the canvas picture %s (%s)\n", path.c_str(), why.c_str());
    f.CanvasMissing = true;
    return false;
}

}  // namespace

bool LoadCanvas(Pictures& s, const World& w, int box) { return LoadCanvasAround(s, w, box, 0, 0); }

bool LoadCanvases(Pictures& s, const World& w, std::initializer_list<int> boxes) {
    return LoadCanvasesAround(s, w, boxes, 0, 0);
}

bool LoadCanvasAround(Pictures& s, const World& w, int box, int hole_w, int hole_h) {
    if (box < 0 || box >= int(s.imgbox.size())) return false;
    if (!CanvasReady(s, w)) return false;
    const Picture& canvas = s.Canvas;
    Picture& dst = s.imgbox[size_t(box)];
    // The field pictures no longer show the tiles they were painted with.
    if (box == 2 || box == 3) s.TilesPainted.fill(kUnknownTile);
    if (dst.w != canvas.w || dst.h != canvas.h || dst.px.size() != canvas.px.size()) {
        // No hole to keep: the image had another size. Into the room PrepareCanvas made, when it
        // has run.
        dst = canvas;
        return true;
    }
    const size_t cw = size_t(canvas.w);
    const size_t hw = size_t(std::clamp(hole_w, 0, canvas.w)), hh = size_t(std::clamp(hole_h, 0, canvas.h));
    dst.Touch();
    if (hw > 0)
        for (size_t y = 0; y < hh; ++y)
            std::memcpy(dst.px.data() + y * cw + hw, canvas.px.data() + y * cw + hw, (cw - hw) * sizeof(uint32_t));
    const size_t from = hw > 0 ? hh : 0;
    std::memcpy(dst.px.data() + from * cw, canvas.px.data() + from * cw, (canvas.px.size() - from * cw) * sizeof(uint32_t));
    return true;
}

bool LoadCanvasesAround(Pictures& s, const World& w, std::initializer_list<int> boxes, int hole_w, int hole_h) {
    for (int box : boxes)
        if (!LoadCanvasAround(s, w, box, hole_w, hole_h)) return false;
    return true;
}

}  // namespace quarvel
