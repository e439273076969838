// The save file, read and written back: any bytes load without a crash, the written file is one
// whole record that keeps the scores and reserved bytes read, and reading it again changes
// nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "shell/frame.h"
#include "shell/savefile.h"
#include "world.h"

namespace {

std::string g_scratch;
void RemoveScratch() {
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}

std::string ScratchDir() {
    // Memory-backed when the machine has it: the save is flushed to disk on every write.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "quarvel-fuzz-save-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    g_scratch = pattern;
    std::atexit(RemoveScratch);
    return pattern + "/";
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A game started on the save folder and closed again.
std::vector<uint8_t> LoadAndWrite(const std::string& dir) {
    auto w = std::make_unique<quarvel::World>();
    w->shell.SaveDir = dir;
    quarvel::LoadSaveFile(*w);
    quarvel::WriteSaveFile(*w);
    return ReadAll(dir + "Kez2Data.kez");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = ScratchDir();
    if (FILE* f = std::fopen((dir + "Kez2Data.kez").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const std::vector<uint8_t> first = LoadAndWrite(dir);
    if (first.size() != 40) std::abort();
    // Reserved bytes and scores come back exactly when a whole record was read.
    if (size >= 40 && std::memcmp(first.data(), data, 32) != 0) std::abort();
    const std::vector<uint8_t> second = LoadAndWrite(dir);
    if (second != first) std::abort();
    return 0;
}
