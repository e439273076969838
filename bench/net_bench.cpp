// Network play: the worst rollback a session allows (the snapshot restored and eight ticks
// simulated again, drawing and all) against the 50 ms tick, and the bytes each side sends per
// second in a real session over loopback.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench_util.h"
#include "headless/headless.h"
#include "net/netgame.h"
#include "net/session.h"
#include "replay/state.h"
#include "view/canvas.h"
#include "view/screen.h"
#include "world.h"

namespace {

using namespace quarvel;

// A VS match under way, as a session would start it: the title, VS Mode, both players choosing
// at once, and a few hundred ticks of the match.
std::unique_ptr<World> VsMatch() {
    headless::Runner runner(5, bench::ExeDir());
    std::string error;
    runner.RunUntil(30, {}, error);
    std::vector<uint8_t> start;
    net::MakeStartState(runner.world(), start);
    auto w = std::make_unique<World>();
    net::EnterStartState(*w, start, bench::ExeDir(), error);
    for (int t = 1; t <= 600; ++t) {
        TickInput in;
        in.pad = {uint8_t(t % 25 == 0 ? PadButton : 0), uint8_t(t % 25 == 0 ? PadButton : 0)};
        if (w->shell.Scene == SceneMatch) in.pad = {uint8_t(1 << (t % 5)), uint8_t(1 << ((t / 3) % 5))};
        formtimer(*w, in);
    }
    w->out = HostRequests{};
    return w;
}

void BM_NetWorstRollback(benchmark::State& state) {
    auto w = VsMatch();
    SimSnapshot at_start;
    TakeSnapshot(*w, at_start);
    net::Session s;
    std::vector<uint8_t> wrong(net::kMaxRollback, PadLeft);
    for (auto _ : state) {
        state.PauseTiming();
        RestoreSnapshot(*w, at_start);
        s.Start(*w, {0, 0, false});
        for (uint32_t t = 0; t < net::kMaxRollback; ++t) s.Advance(PadRight);  // the other side predicted idle
        s.OnInputs(1, wrong.data(), wrong.size());  // it was not: all eight were wrong
        state.ResumeTiming();
        s.CatchUp();
    }
    state.counters["ticks_resimulated"] = double(s.stats().deepest_rollback);
}
BENCHMARK(BM_NetWorstRollback)->Unit(benchmark::kMicrosecond);

// The worst rollback as a player sees it: the session shows its ticks through a screen, the eight
// ticks are simulated again without drawing, and the next tick is drawn, bringing the pictures up
// to date on its way.
void BM_NetWorstRollbackThenShown(benchmark::State& state) {
    auto w = VsMatch();
    Screen screen;
    PrepareCanvas(screen, *w);
    SimSnapshot at_start;
    TakeSnapshot(*w, at_start);
    net::Session s;
    std::vector<uint8_t> wrong(net::kMaxRollback, PadLeft);
    for (auto _ : state) {
        state.PauseTiming();
        RestoreSnapshot(*w, at_start);
        s.Start(*w, {0, 0, false}, &screen);
        for (uint32_t t = 0; t < net::kMaxRollback; ++t) s.Advance(PadRight);  // shown, predicted idle
        s.OnInputs(1, wrong.data(), wrong.size());                             // all eight were wrong
        w->out = HostRequests{};
        state.ResumeTiming();
        s.CatchUp();
        s.Advance(PadRight);  // the next tick, shown
        benchmark::DoNotOptimize(screen.imgall.px.data());
    }
    state.counters["ticks_resimulated"] = double(s.stats().deepest_rollback);
}
BENCHMARK(BM_NetWorstRollbackThenShown)->Unit(benchmark::kMicrosecond);

// Two sessions in this process over loopback for two seconds of play.
void BM_NetBytesPerSecond(benchmark::State& state) {
    for (auto _ : state) {
        auto game = VsMatch();
        net::NetGame host, guest;
        std::string error;
        const uint16_t port = uint16_t(30000 + getpid() % 5000);
        if (!host.Host(port, *game, false, bench::ExeDir(), error) ||
            !guest.Join("127.0.0.1", port, bench::ExeDir(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(host.running() && guest.running()) && std::chrono::steady_clock::now() < give_up) {
            host.Pump(1);
            guest.Pump(1);
        }
        const auto t0 = std::chrono::steady_clock::now();
        const uint64_t sent0 = host.bytes_sent(), got0 = guest.bytes_sent();
        auto next = t0;
        for (int tick = 0; tick < 40;) {
            host.Pump(1);
            guest.Pump(1);
            if (std::chrono::steady_clock::now() < next) continue;
            host.Step(tick % 7 == 0 ? PadLeft : 0);
            guest.Step(tick % 5 == 0 ? PadUp : 0);
            ++tick;
            next += std::chrono::milliseconds(50);
        }
        host.Pump(1);
        guest.Pump(1);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["host_bytes_per_s"] = double(host.bytes_sent() - sent0) / secs;
        state.counters["guest_bytes_per_s"] = double(guest.bytes_sent() - got0) / secs;
    }
}
BENCHMARK(BM_NetBytesPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
