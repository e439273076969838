#!/usr/bin/env bash
# CI's network step, after scripts/ci-reliability.sh has made the Release and sanitizer builds: a
# network VS game between the Release game (host) and the sanitizer game (guest) through the test
# relay on 127.0.0.1 (100 ms round trip, 20 ms jitter, 3% loss): both must end in the same state,
# and the sanitizers must stay quiet on every network path the session takes.
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-600}"
work="$(mktemp -d /tmp/quarvel-ci-net-XXXXXX)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
ninja -C build-test quarvel_udp_relay >/dev/null
port=$((21000 + RANDOM % 4000))
scripts=tests/netplay/scripts
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
./build-release/quarvel2 --headless --net-host "$port" --seed 1 --frames "$frames" --dump-state \
  --net-setup "$scripts/host_setup.events" --events "$scripts/host.events" >"$work/host.json" 2>"$work/host.err" &
host=$!
pids+=("$host")
./build-test/quarvel_udp_relay --listen 0 --to "$port" --delay-ms 50 --jitter-ms 10 --loss 0.03 \
  --port-file "$work/relay.port" 2>"$work/relay.err" &
pids+=("$!")
for _ in $(seq 100); do [ -s "$work/relay.port" ] && break; sleep 0.1; done
status=0
./build-asan/quarvel2 --headless --net-join "127.0.0.1:$(cat "$work/relay.port")" --frames "$frames" --dump-state \
  --events "$scripts/guest.events" >"$work/guest.json" 2>"$work/guest.err" || status=$?
wait "$host" || status=$?
cat "$work/host.err" "$work/guest.err" >&2
if [ "$status" -ne 0 ]; then
  echo "ci-netplay: a side failed (exit $status)" >&2
  exit 1
fi
if ! cmp -s "$work/host.json" "$work/guest.json"; then
  echo "ci-netplay: the two sides ended in different states" >&2
  diff "$work/host.json" "$work/guest.json" >&2 || true
  exit 1
fi
echo "ci-netplay: Release host and sanitizer guest ended alike after $frames ticks" >&2
