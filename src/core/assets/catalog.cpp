#include "assets/catalog.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" const unsigned char quarvel_pictures_blob[];
extern "C" const unsigned char quarvel_pictures_blob_end[];

namespace quarvel {
namespace {

struct Entry {
    const char* name;
    int w;
    int h;
    unsigned long offset;  // in pixels
};

constexpr Entry kEntries[] = {
#define QUARVEL_PICTURE(name, w, h, offset) {#name, w, h, offset},
#include "pictures_catalog.inc"
#undef QUARVEL_PICTURE
};

std::vector<Picture> Decode() {
    std::vector<Picture> pics;
    pics.reserve(std::size(kEntries));
    const size_t blob_size = size_t(quarvel_pictures_blob_end - quarvel_pictures_blob);
    for (const Entry& e : kEntries) {
        Picture p(e.w, e.h);
        const size_t begin = size_t(e.offset) * 4, bytes = size_t(e.w) * size_t(e.h) * 4;
        if (begin + bytes <= blob_size) {
            const unsigned char* s = quarvel_pictures_blob + begin;
            for (size_t i = 0; i < p.px.size(); ++i, s += 4)
                p.px[i] = uint32_t(s[0]) | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16);
        }
        pics.push_back(std::move(p));
    }
    return pics;
}

}  // namespace

const Picture& GetPicture(Pic id) {
    static const std::vector<Picture> pictures = Decode();
    static const Picture empty;
    const int i = int(id);
    return (i >= 0 && i < int(pictures.size())) ? pictures[size_t(i)] : empty;
}

std::string_view PictureName(Pic id) {
    const int i = int(id);
    return (i >= 0 && i < int(std::size(kEntries))) ? kEntries[i].name : "";
}

}  // namespace quarvel
