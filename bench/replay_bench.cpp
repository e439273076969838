// Replays and snapshots: the cost of taking, restoring and hashing the game state (what the
// network play will do many times a tick), and the speed of replay verification.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_util.h"
#include "headless/headless.h"
#include "replay/replay.h"
#include "replay/state.h"
#include "world.h"

namespace {

using namespace quarvel;

// The demo (CPU against CPU) recorded once: the title left alone until it starts.
const replay::Replay& Demo() {
    static const replay::Replay r = [] {
        headless::Runner runner(3, bench::ExeDir());
        replay::Recorder recorder;
        recorder.record_demo = true;
        runner.recorder = &recorder;
        std::string error;
        runner.Apply(headless::Event{1, "key", {"Control"}, 0}, error);
        replay::Replay out;
        for (uint32_t t = 100; t < 20000 && !recorder.TakeFinished(out); t += 100) runner.RunUntil(t, {}, error);
        return out;
    }();
    return r;
}

// A world in the middle of the demo match, pictures and all.
std::unique_ptr<World> MidMatch() {
    auto w = std::make_unique<World>();
    replay::Player p;
    std::string error;
    p.Start(*w, Demo(), bench::ExeDir(), error);
    while (p.tick() < Demo().ticks.size() / 2 && p.Step(*w)) {
    }
    w->out = HostRequests{};
    return w;
}

// A snapshot holds the simulation alone; a view brings its pictures back by itself.
void BM_TakeSnapshot(benchmark::State& state) {
    const auto w = MidMatch();
    SimSnapshot snap;
    for (auto _ : state) {
        TakeSnapshot(*w, snap);
        benchmark::DoNotOptimize(snap);
    }
}
BENCHMARK(BM_TakeSnapshot);

void BM_RestoreSnapshot(benchmark::State& state) {
    auto w = MidMatch();
    SimSnapshot snap;
    TakeSnapshot(*w, snap);
    for (auto _ : state) {
        RestoreSnapshot(*w, snap);
        benchmark::DoNotOptimize(w->match);
    }
}
BENCHMARK(BM_RestoreSnapshot);

// The simulation alone is small enough to copy whole: a World holds no pictures.
void BM_SimWorldSize(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(std::make_unique<World>());
    state.counters["sizeof_World_bytes"] = double(sizeof(World));
}
BENCHMARK(BM_SimWorldSize);

void BM_SimHash(benchmark::State& state) {
    const auto w = MidMatch();
    for (auto _ : state) benchmark::DoNotOptimize(SimHash(*w));
}
BENCHMARK(BM_SimHash);

// Ticks replayed per second, with every recorded hash checked.
void BM_VerifyReplay(benchmark::State& state) {
    const replay::Replay& r = Demo();
    for (auto _ : state) {
        const replay::VerifyResult v = replay::Verify(r, bench::ExeDir());
        if (!v.ok) state.SkipWithError(v.message.c_str());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(r.ticks.size()));
}
BENCHMARK(BM_VerifyReplay)->Unit(benchmark::kMillisecond);

void BM_EncodeDecode(benchmark::State& state) {
    const replay::Replay& r = Demo();
    for (auto _ : state) {
        const auto bytes = replay::Encode(r);
        replay::Replay back;
        std::string error;
        benchmark::DoNotOptimize(replay::Decode(bytes.data(), bytes.size(), back, error));
    }
}
BENCHMARK(BM_EncodeDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
