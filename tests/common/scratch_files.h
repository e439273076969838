// Real files for tests that need them: a scratch folder removed with everything in it, and whole
// files written and read as bytes.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quarvel::scratch {

using Bytes = std::vector<uint8_t>;

class TempDir {
public:
    // pattern ends in XXXXXX, as mkdtemp wants it.
    explicit TempDir(std::string pattern) {
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string dir() const { return path_.string() + "/"; }
    std::string file() const { return dir() + "Kez2Data.kez"; }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quarvel::scratch
