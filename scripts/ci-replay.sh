#!/usr/bin/env bash
# Verifies the golden replays on the Release and sanitizer builds too (the Debug build verifies
# them in its test suite): the same input must give the same game on every build type.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -G Ninja -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUARVEL_BUILD_TESTS=OFF -DQUARVEL_BUILD_BENCH=OFF
ninja -C build-release quarvel2
for f in tests/replays/*.q2r; do
  build-release/quarvel2 --headless --replay "$f" --verify
  # The simulation alone plays the same game.
  build-release/quarvel2 --headless --replay "$f" --verify --no-draw
done
# The sanitizer build made by the reliability steps, when it is there.
if [ -x build-asan/quarvel2 ]; then
  export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp"
  for f in tests/replays/*.q2r; do
    build-asan/quarvel2 --headless --replay "$f" --verify
  done
fi
