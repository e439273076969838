// Reads the generated picture blob and its catalogue listing for the tests.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "art.h"

namespace artgen_test {

// One catalogue entry as parsed from a QUARVEL_PICTURE line; offset counts pixels, not bytes, from
// the start of the blob, because Load multiplies it by 4.
struct Listed {
    std::string name;
    int w = 0, h = 0;
    long offset = 0;
};

// ok becomes true only if the loop reads the whole catalogue without a picture running past the
// blob; on that early return, listed already holds the entry that did not fit, but by does not.
struct Pictures {
    std::vector<Listed> listed;            // in file order
    std::map<std::string, art::Image> by;  // decoded pictures
    size_t blobBytes = 0;
    bool ok = false;
};

// A file that cannot be opened gives a failed stream, so both iterators compare equal and the
// result is empty.
inline std::vector<char> Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline Pictures Load(const std::string& dir) {
    Pictures p;
    std::ifstream inc(dir + "/pictures_catalog.inc");
    const std::vector<char> blob = Slurp(dir + "/pictures.bin");
    // A missing catalogue or an empty blob leaves ok false and blobBytes 0.
    if (!inc || blob.empty()) return p;
    p.blobBytes = blob.size();
    std::string line;
    while (std::getline(inc, line)) {
        // QUARVEL_PICTURE(name, w, h, offset)
        const auto open = line.find('('), close = line.rfind(')');
        // Lines without the QUARVEL_PICTURE( prefix or without both parentheses are skipped, not
        // treated as errors.
        if (line.rfind("QUARVEL_PICTURE(", 0) != 0 || open == std::string::npos || close == std::string::npos) continue;
        std::string body = line.substr(open + 1, close - open - 1);
        // Turning commas into spaces lets operator>> split the fields; a name containing a space
        // would shift every later field.
        for (char& c : body)
            if (c == ',') c = ' ';
        std::istringstream in(body);
        Listed l;
        in >> l.name >> l.w >> l.h >> l.offset;
        if (!in) continue;
        p.listed.push_back(l);
        art::Image img(l.w, l.h);
        // Each pixel takes 4 bytes, so offset 100 with a 20x20 picture needs bytes 400 to 1999 to
        // exist.
        const size_t start = size_t(l.offset) * 4;
        if (start + size_t(l.w) * l.h * 4 > blob.size()) return p;
        for (size_t i = 0; i < img.px.size(); ++i) {
            const auto* b = reinterpret_cast<const unsigned char*>(&blob[start + i * 4]);
            // Byte 0 becomes the low 8 bits and byte 2 bits 16 to 23; the fourth byte of each
            // pixel is ignored.
            img.px[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16;
        }
        // A repeated name replaces the earlier picture in by, while listed keeps both entries.
        p.by[l.name] = std::move(img);
    }
    p.ok = true;
    return p;
}

inline const Pictures& Generated() {
    // The function-local static loads the files once, on first use, and every test then shares
    // that result.
    static const Pictures p = Load(std::string(QUARVEL_BINARY_DIR) + "/generated");
    return p;
}

}  // namespace artgen_test
