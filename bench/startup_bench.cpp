// Start-up: CPU time of the game from process start to its first frame. Headless: a whole
// two-tick run (start to exit). Window: the game itself reports its CPU time once the first frame
// is painted (QUARVEL_EXIT_AFTER_FIRST_FRAME=1), on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise, with SDL's dummy audio driver unless SDL_AUDIODRIVER does.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_util.h"

namespace {

using quarvel::bench::ExeDir;

// The child's CPU time in microseconds, or a negative value when it did not exit with `code`.
double RunGame(const char* arg1, const char* arg2, const char* arg3, int code) {
    const std::string exe = ExeDir() + "quarvel2";
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(exe.c_str(), exe.c_str(), arg1, arg2, arg3, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != code) return -1;
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e6 + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

void BM_StartUp_Headless2Ticks(benchmark::State& state) {
    double best = 1e300;
    for (auto _ : state) {
        const double us = RunGame("--headless", "--frames", "2", 0);
        if (us < 0) {
            state.SkipWithError("quarvel2 --headless --frames 2 failed (not built beside the benchmark?)");
            return;
        }
        best = std::min(best, us);
    }
    state.counters["cpu_us"] = best;
}
BENCHMARK(BM_StartUp_Headless2Ticks)->Iterations(5)->Unit(benchmark::kMillisecond);

// What any run of the executable costs before the game starts: loading and linking its shared
// libraries (Qt, SDL, FluidSynth and theirs), then leaving at once on a bad argument.
void BM_StartUp_LoadOnly(benchmark::State& state) {
    double best = 1e300;
    for (auto _ : state) {
        const double us = RunGame("--no-such-option", nullptr, nullptr, 2);
        if (us < 0) {
            state.SkipWithError("quarvel2 did not refuse a bad argument with exit code 2");
            return;
        }
        best = std::min(best, us);
    }
    state.counters["cpu_us"] = best;
}
BENCHMARK(BM_StartUp_LoadOnly)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_StartUp_Window(benchmark::State& state) {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    const char* sdl = std::getenv("SDL_AUDIODRIVER");
    const std::string cmd = std::string("env QUARVEL_EXIT_AFTER_FIRST_FRAME=1 QT_QPA_PLATFORM=") +
                            (qpa ? qpa : "offscreen") + " SDL_AUDIODRIVER=" + (sdl ? sdl : "dummy") + " '" + ExeDir() +
                            "quarvel2' 2>/dev/null";
    double best = 1e300;
    for (auto _ : state) {
        FILE* out = popen(cmd.c_str(), "r");
        double ms = -1;
        if (out != nullptr) {
            char line[256];
            while (std::fgets(line, sizeof line, out) != nullptr)
                if (std::sscanf(line, "first frame after %lf ms of CPU", &ms) == 1) break;
            while (std::fgets(line, sizeof line, out) != nullptr) {
            }
            pclose(out);
        }
        if (ms < 0) {
            state.SkipWithError("the window did not report its first frame");
            return;
        }
        best = std::min(best, ms * 1e3);
    }
    state.counters["cpu_us"] = best;
}
BENCHMARK(BM_StartUp_Window)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
