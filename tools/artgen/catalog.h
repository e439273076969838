// The picture catalogue: every picture the game reads, with its exact bitmap size, in the
// order of the embedded blob. Each line X(name, w, h) also declares the drawer
// art::pictures::name, which exactly one ART_PICTURE(name) defines, so the build checks the
// catalogue against the drawers:
//   - a picture without a drawer fails the link ("undefined reference to art::pictures::name");
//   - a drawer of a picture that is not in the catalogue fails to compile;
//   - a picture drawn twice fails the link ("multiple definition");
//   - a name listed twice or a size below 1 fails the static_assert below.
#pragma once
#include <iterator>
#include <vector>

#define ART_CATALOG(X)                                                                          \
    X(imgvemo, 144, 32) X(imgcopyr, 272, 64) X(imgmosel, 256, 120) X(imgkabe, 320, 224)         \
    X(imgmap, 320, 224) X(imgwmp, 90, 16) X(imgchsel, 224, 112) X(imgclist, 88, 200)            \
    X(imgname0, 96, 192) X(imgname1, 72, 64) X(imgface, 136, 48) X(imgvsmod, 296, 80)           \
    X(imgstsel, 272, 72) X(imgrecord, 360, 96) X(imgnum3, 240, 48) X(imgnum2, 160, 32)          \
    X(imgnum0, 80, 48) X(imgascii, 256, 256) X(imggmoji, 320, 224) X(imgbrock, 400, 40)         \
    X(imghold, 96, 120) X(imgfrash, 192, 256) X(imghit, 400, 64) X(imghosi, 64, 8)              \
    X(imgff, 48, 144) X(imgfs, 64, 16) X(imgsmp, 15, 90) X(imgfacewaku, 42, 72)                 \
    X(imgpause, 168, 64)                                                                        \
    X(imgkez0, 288, 216) X(imgkez1, 288, 216) X(imgkez2, 288, 216) X(imgkez3, 288, 216)         \
    X(imgkez4, 288, 216) X(imgkez5, 288, 216) X(imgkez6, 288, 216) X(imgkez7, 288, 216)         \
    X(imgstg0, 320, 224) X(imgstg1, 320, 224) X(imgstg2, 320, 224) X(imgstg3, 320, 224)         \
    X(imgstg4, 320, 224) X(imgstg5, 320, 224) X(imgstg6, 320, 224) X(imgstg7, 320, 224)         \
    X(imgbustup, 128, 896)                                                                      \
    X(imgopening, 480, 640) X(imgending, 256, 224)                                              \
    /* The About box's own picture. */                                                          \
    X(imgabout, 64, 64)

namespace art {

struct Image;

struct CatalogEntry {
    const char* name;
    int w;
    int h;
};

#define ART_CATALOG_ENTRY(name, w, h) {#name, w, h},
inline constexpr CatalogEntry kCatalog[] = {ART_CATALOG(ART_CATALOG_ENTRY)};
#undef ART_CATALOG_ENTRY

inline const std::vector<CatalogEntry>& Catalog() {
    static const std::vector<CatalogEntry> table(std::begin(kCatalog), std::end(kCatalog));
    return table;
}

// The drawers, one per catalogue picture (defined with ART_PICTURE).
namespace pictures {
#define ART_CATALOG_DRAWER(name, w, h) void name(Image& img);
ART_CATALOG(ART_CATALOG_DRAWER)
#undef ART_CATALOG_DRAWER
}  // namespace pictures

namespace catalog_check {
constexpr bool SameName(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr bool Sound() {
    for (const CatalogEntry& e : kCatalog) {
        if (e.w < 1 || e.h < 1) return false;
        int seen = 0;
        for (const CatalogEntry& f : kCatalog) seen += SameName(e.name, f.name);
        if (seen != 1) return false;
    }
    return true;
}
}  // namespace catalog_check
static_assert(catalog_check::Sound(), "every catalogue picture has one unique name and a size of at least 1x1");

}  // namespace art
