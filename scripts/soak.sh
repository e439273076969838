#!/usr/bin/env bash
# A long soak on the sanitizer build (build-asan/): scripts/soak.sh [ticks] [seed] [random|matches]
# (default 2,000,000 ticks, about 28 hours of play, of random input; "matches" plays whole games
# on the pads instead and checks that every scene ran; progress on stderr).
set -euo pipefail
cd "$(dirname "$0")/.."
ticks="${1:-2000000}"
seed="${2:-$(date +%s)}"
mode="${3:-random}"
if ! [[ "$ticks" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ && "$mode" =~ ^(random|matches)$ ]]; then
  echo "usage: scripts/soak.sh [ticks] [seed] [random|matches]" >&2
  exit 2
fi
every=()
[ "$mode" = matches ] && every=(--every-scene)
cmake -G Ninja -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUARVEL_SANITIZE=ON -DQUARVEL_BUILD_BENCH=OFF >/dev/null
ninja -C build-asan quarvel_soak
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "soak: $ticks ticks of $mode play, seed $seed" >&2
start=$(date +%s)
./build-asan/quarvel_soak --ticks "$ticks" --seed "$seed" --mode "$mode" "${every[@]}"
echo "soak: $ticks ticks in $(( $(date +%s) - start )) s" >&2
