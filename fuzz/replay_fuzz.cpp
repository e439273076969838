// libFuzzer target for the replay reader. The trailing checksum is put right before decoding
// (most random bytes would stop there), so the mutations reach the decompressor, the header,
// the saved game state and the tick stream. With QUARVEL_FUZZ_EXE_DIR set to a build folder
// (where the canvas is), a replay that decodes is also played for a few ticks, so the start
// state it carries is exercised by the game itself.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "replay/replay.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarvel;
    std::string error;
    replay::Replay r;
    replay::Decode(data, size, r, error);  // as it is
    if (size < 8 || size > replay::kMaxFileBytes) return 0;
    std::vector<uint8_t> fixed(data, data + size);
    const uint64_t sum = XXH3_64bits(fixed.data(), fixed.size() - 8);
    for (size_t i = 0; i < 8; ++i) fixed[fixed.size() - 8 + i] = uint8_t(sum >> (8 * i));
    if (!replay::Decode(fixed.data(), fixed.size(), r, error)) return 0;
    replay::Header h;
    replay::DecodeHeader(fixed.data(), fixed.size(), h, error);
    static const char* exe_dir = std::getenv("QUARVEL_FUZZ_EXE_DIR");
    if (!exe_dir) return 0;
    World w;
    replay::Player p;
    if (!p.Start(w, r, exe_dir, error)) return 0;
    for (int i = 0; i < 8 && p.Step(w); ++i) {
    }
    return 0;
}
