#!/usr/bin/env bash
# The online server under load: builds quarvel2-server and the load generator in Release
# (build-load/), starts the server on 127.0.0.1 with a fresh data folder, and runs
# quarvel_server_load against it: many bot players in one process, each from an address of its own
# on 127.0.0.0/8, playing sets at the game's pace. Prints the server's CPU, its memory per set, a
# pad's trip from bot to bot through the relay, and the server's own timing of its relay over the
# same window (the generator signals the server as the window opens and closes; the server logs
# the figures). Not a CI step: it takes minutes and wants the machine to itself.
#
#   scripts/server-load.sh [--sets N] [--warmup S] [--seconds S] [--pin]
#                                                    (default: 500 sets, 20 s, 60 s)
#   --pin   the server on the first core and the generator on the others (taskset), as a server
#           would run on a machine of its own. The generator never sleeps while its bots play;
#           unpinned, the kernel may wake a sleeping server on the generator's core, to wait there.
set -euo pipefail
cd "$(dirname "$0")/.."

sets=500 warmup=20 seconds=60
server_cpu=() bots_cpu=()
while [ $# -gt 0 ]; do
    case "$1" in
        --sets) sets="$2"; shift 2 ;;
        --warmup) warmup="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --pin)
            [ "$(nproc)" -ge 2 ] || { echo "server-load.sh: --pin needs two cores or more" >&2; exit 2; }
            server_cpu=(taskset -c 0) bots_cpu=(taskset -c "1-$(($(nproc) - 1))"); shift ;;
        *) echo "server-load.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
done
for n in "$sets" "$warmup" "$seconds"; do
    [[ "$n" =~ ^[0-9]+$ ]] || { echo "server-load.sh: '$n' is not a number" >&2; exit 2; }
done

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -G Ninja -S . -B build-load -DCMAKE_BUILD_TYPE=Release -DQUARVEL_BUILD_BENCH=OFF \
    "${launcher[@]}" >/dev/null
ninja -C build-load quarvel2-server quarvel_server_load >/dev/null

work=$(mktemp -d /tmp/quarvel-load-XXXXXX)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    if [ -n "${KEEP_LOAD_LOG:-}" ]; then cp "$work/server.log" "$KEEP_LOAD_LOG"; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Two connections a bot at most; every bot has an address of its own, so the limits per address
# stay the server's defaults.
clients=$((2 * sets + 16))
"${server_cpu[@]}" build-load/quarvel2-server --listen 127.0.0.1:0 --data "$work/data" --max-clients "$((clients > 4095 ? 4095 : clients))" \
    2>"$work/server.log" &
server_pid=$!
port=
for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log" | head -1)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "server-load.sh: the server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }

echo "quarvel2-server $(build-load/quarvel2-server --version | cut -d" " -f2) on 127.0.0.1:$port; $sets sets, $(nproc) cores"
"${bots_cpu[@]}" build-load/quarvel_server_load --server "127.0.0.1:$port" --server-pid "$server_pid" --sets "$sets" \
    --warmup "$warmup" --seconds "$seconds"
# The server logs its figures a moment after the generator's SIGUSR2.
timed=
for _ in $(seq 50); do
    timed=$(grep 'relay: .* pads' "$work/server.log" | tail -1 | sed 's/^[0-9T:-]*Z //')
    [ -n "$timed" ] && break
    sleep 0.1
done
echo "server's own timing        ${timed:-(not logged)}"
echo "load average               $(cut -d' ' -f1-3 /proc/loadavg)"
echo "server log: $(grep -c 'begins' "$work/server.log") sets begun, $(grep -c 'differs' "$work/server.log" || true) hash complaints"
