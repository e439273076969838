#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them once, printing one table: every
# figure as CPU time, as a multiple of the floor (one memcpy of a 320x224 frame, measured in the
# same run) and as a share of the 50 ms tick, beside its goal. See README.md, "Benchmarks".
#   scripts/bench.sh [--repetitions N] [--filter REGEX] [--memory SECONDS]
# --memory also runs the window game's demo for SECONDS and samples its resident size.
set -euo pipefail
cd "$(dirname "$0")/.."
reps=3
filter=.
memory=0
while [ $# -gt 0 ]; do
    case "$1" in
        --repetitions) reps="$2"; shift 2 ;;
        --filter) filter="$2"; shift 2 ;;
        --memory) memory="$2"; shift 2 ;;
        *) echo "bench.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}"
cmake -G Ninja -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUARVEL_BUILD_TESTS=OFF -DQUARVEL_BUILD_BENCH=ON >/dev/null
ninja -C build-bench quarvel_bench quarvel2 >/dev/null
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cd build-bench
# The whole console output stays in build-bench/bench-last.txt.
./quarvel_bench --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
    --benchmark_min_time=0.2 >bench-last.txt 2>&1
sed -n '/^figure (best repetition)/,$p' bench-last.txt
grep -m1 -o 'worst: .*' bench-last.txt | sed 's/^/scene tour /' || true

if [ "$memory" -gt 0 ]; then
    # The window game left to its own demo; resident size sampled every tenth of the run.
    ./quarvel2 >/dev/null 2>&1 &
    pid=$!
    # SDL turns SIGTERM into a quit event the game does not act on: stop it with SIGKILL.
    trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
    step=$(( memory / 10 > 0 ? memory / 10 : 1 ))
    start=$SECONDS
    echo
    echo "window game resident size (kB), every ${step} s:"
    for _ in $(seq 0 10); do
        if ! kill -0 "$pid" 2>/dev/null; then echo "the game ended early" >&2; exit 1; fi
        printf '%6s s  %s\n' "$(( SECONDS - start ))" "$(awk '/^VmRSS/ {print $2}' /proc/$pid/status)"
        sleep "$step"
    done
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    trap - EXIT
fi
