#!/usr/bin/env bash
# A long random-input soak on the sanitizer build (build-asan/): scripts/soak.sh [ticks] [seed]
# (default 2,000,000 ticks, about 28 hours of play; progress on stderr).
set -euo pipefail
cd "$(dirname "$0")/.."
ticks="${1:-2000000}"
seed="${2:-$(date +%s)}"
if ! [[ "$ticks" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/soak.sh [ticks] [seed]" >&2
  exit 2
fi
cmake -G Ninja -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUARVEL_SANITIZE=ON -DQUARVEL_BUILD_BENCH=OFF >/dev/null
ninja -C build-asan quarvel_soak
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "soak: $ticks ticks, seed $seed" >&2
start=$(date +%s)
./build-asan/quarvel_soak --ticks "$ticks" --seed "$seed"
echo "soak: $ticks ticks in $(( $(date +%s) - start )) s" >&2
