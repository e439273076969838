// The events file parser and the ticks it drives: any text is either refused with a line
// number or runs the game without a crash.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarvel::headless;
    if (size > 4096) return 0;  // longer scripts only repeat what short ones reach
    std::string error;
    const auto events = ParseEvents(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!events) {
        if (error.rfind("events line ", 0) != 0) std::abort();
        return 0;
    }
    // Run to just past the last event, bounded so that each input stays quick.
    uint32_t last = 1;
    for (const Event& e : *events) last = std::max(last, e.tick);
    Runner runner(uint64_t(size), QUARVEL_BINARY_DIR "/");
    runner.RunUntil(std::min<uint32_t>(last + 2, 600), *events, error);
    return 0;
}
