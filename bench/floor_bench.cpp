// The floor every frame figure is measured against: one cache-warm memcpy of a 320x224 frame
// of 32-bit pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void BM_Floor_MemcpyFrame(benchmark::State& state) {
    std::vector<uint32_t> a(320 * 224, 0x123456u), b(320 * 224);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_Floor_MemcpyFrame);

}  // namespace
