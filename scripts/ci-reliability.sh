#!/usr/bin/env bash
# CI's reliability steps, after scripts/test.sh has built and tested build-test/: every fuzz
# target for 30 s, a 200,000-tick random-input soak and a 60,000-tick soak of whole games that
# must run every scene (it prints how often each ran) under the sanitizers, and the same runs
# byte-for-byte on the Release, Debug and sanitizer builds. Each step prints its time.
set -euo pipefail
cd "$(dirname "$0")/.."
step() {
  local name="$1"
  shift
  local start=$SECONDS
  echo "ci-reliability: $name ..." >&2
  "$@"
  echo "ci-reliability: $name took $((SECONDS - start)) s" >&2
}
build_release() {
  cmake -G Ninja -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUARVEL_BUILD_TESTS=OFF -DQUARVEL_BUILD_BENCH=OFF
  ninja -C build-release quarvel2
}
build_asan() {
  cmake -G Ninja -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUARVEL_SANITIZE=ON -DQUARVEL_BUILD_BENCH=OFF
  ninja -C build-asan quarvel_soak quarvel2
}
soak() {
  LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ./build-asan/quarvel_soak --ticks 200000 --seed "${QUARVEL_SOAK_SEED:-20261214}"
}
# Whole games on the pads; a scene that never runs fails the step. Every seed tried got there in
# under 42,000 ticks.
soak_every_scene() {
  LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ./build-asan/quarvel_soak --mode matches --every-scene --ticks 60000 --seed "${QUARVEL_SOAK_SEED:-20261214}"
}
total=$SECONDS
step "fuzz (30 s a target)" scripts/fuzz.sh 30
step "sanitizer build" build_asan
step "sanitizer soak" soak
step "sanitizer soak of whole games" soak_every_scene
step "release build" build_release
step "determinism" scripts/determinism.sh build-release build-test build-asan
echo "ci-reliability: all steps took $((SECONDS - total)) s" >&2
