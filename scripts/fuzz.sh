#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build-fuzz/) and runs each fuzz/NAME_fuzz.cpp for the
# given number of seconds (default 60), starting from its seed corpus in fuzz/corpus/NAME/.
# New inputs found go to build-fuzz/corpus/NAME/, never into the repository; a crash stops the
# script with the failing input saved in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [seconds per target]" >&2
  exit 2
fi
CC=clang CXX=clang++ cmake -G Ninja -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVEL_FUZZ=ON \
  -DQUARVEL_BUILD_APP=OFF -DQUARVEL_BUILD_TESTS=OFF -DQUARVEL_BUILD_BENCH=OFF >/dev/null
ninja -C build-fuzz fuzz_targets
mkdir -p build-fuzz/artifacts
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp"
# The replay target also plays each replay it decodes, on the canvas the build laid out here.
export QUARVEL_FUZZ_EXE_DIR="$PWD/build-fuzz/"
for src in fuzz/*_fuzz.cpp; do
  name="$(basename "$src" _fuzz.cpp)"
  work="build-fuzz/corpus/$name"
  mkdir -p "$work"
  echo "fuzz: $name for ${seconds}s" >&2
  # -jobs would share the 2 cores with the other targets' builds; one process each is enough.
  "./build-fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/${name}-" "$work" "fuzz/corpus/$name" 2>"build-fuzz/${name}.log" || {
    tail -n 60 "build-fuzz/${name}.log" >&2
    echo "fuzz: $name FAILED (input saved under build-fuzz/artifacts/)" >&2
    exit 1
  }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build-fuzz/${name}.log" | sed "s/^/fuzz: $name /" >&2
done
echo "fuzz: all targets ran ${seconds}s without a finding" >&2
