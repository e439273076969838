#!/usr/bin/env bash
# The network play matrix: the scripted set (tests/netplay/scripts) played by two headless games
# over each line, through the project's UDP relay on 127.0.0.1 (--via relay, the default) or
# between two network namespaces joined by a shaped veth (--via netns: root only, see
# tests/net/netns_line.sh). Prints one Markdown table row per line with the figures
# docs/network-play.md reports, and exits 1 when a line misses its bar.
#
#   scripts/net-matrix.sh [--via relay|netns] [--frames N] [--lines a,b,...] [--jobs N] [--build DIR]
#                         [--logs DIR]
#
# --logs keeps every line's logs, dumps and records in DIR (default: they go with the run).
# --frames: ticks per set (default 3630, the whole scripted set: three minutes a line). --jobs:
# lines played at once (default 3). Lines (round trip, and per direction: loss, jitter, dup,
# reorder):
#   direct                 0 ms (the yardstick for the set's length)
#   rtt60-loss25           60 ms, 25% loss
#   rtt150-loss10          150 ms, 10% loss (the set may take at most 5% longer than direct)
#   rtt300-loss10          300 ms, 10% loss
#   rtt500-loss2-jitter50  500 ms, 2% loss, +-50 ms jitter
#   dup10-reorder25        60 ms, 10% duplicated, 25% reordered
#   rtt60-loss2            60 ms, 2% loss (no rollback deeper than 4 ticks)
#   stop8                  60 ms, 2% loss; the guest stopped for 8 s a third of the way in
#   flood                  0 ms; 200 half-open connection requests a second from 127.0.0.2 while
#                          the guest joins (it must be playing within 3 s); relay only
#   handshake-loss         60 ms, the host's answer to the hello (its 2nd datagram) lost: input
#                          delay 0 all the same; relay only
# Exit 77 (skipped) for --via netns where namespaces cannot be made.
set -euo pipefail
cd "$(dirname "$0")/.."

via=relay frames=3630 jobs=3 build=build-test logs=""
lines="direct,rtt60-loss25,rtt150-loss10,rtt300-loss10,rtt500-loss2-jitter50,dup10-reorder25,rtt60-loss2,stop8,flood,handshake-loss"
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || { echo "net-matrix: $1 needs a value" >&2; exit 2; }
  case "$1" in
    --via) via="$2" ;;
    --frames) frames="$2" ;;
    --lines) lines="$2" ;;
    --jobs) jobs="$2" ;;
    --build) build="$2" ;;
    --logs) logs="$2" ;;
    *) echo "net-matrix: unknown option $1 (see the top of $0)" >&2; exit 2 ;;
  esac
  shift 2
done
[[ "$via" = relay || "$via" = netns ]] || { echo "net-matrix: --via is relay or netns" >&2; exit 2; }
[[ "$frames" =~ ^[0-9]+$ && "$frames" -ge 20 && "$frames" -le 100000 ]] || { echo "net-matrix: --frames 20..100000" >&2; exit 2; }
[[ "$jobs" =~ ^[0-9]+$ && "$jobs" -ge 1 && "$jobs" -le 16 ]] || { echo "net-matrix: --jobs 1..16" >&2; exit 2; }
build="$(cd "$build" && pwd)"
game="$build/quarvel2"
[ -x "$game" ] || { echo "net-matrix: no $game (build it first)" >&2; exit 2; }
scripts="$PWD/tests/netplay/scripts"
work="$(mktemp -d /tmp/quarvel-net-matrix-XXXXXX)"
# Every process a line starts is written to its pids file, so that an interrupted run ends them
# (and only them) and removes the namespaces it made.
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  for f in "$work"/*/pids; do
    [ -f "$f" ] || continue
    while read -r p; do kill "$p" 2>/dev/null || true; done <"$f"
  done
  for f in "$work"/*/namespace; do
    [ -f "$f" ] && tests/net/netns_line.sh down "$(cat "$f")" 2>/dev/null
  done
  if [ -n "$logs" ]; then mkdir -p "$logs" && cp -r "$work"/. "$logs"/; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export QUARVEL_NFQ_DELAY="$build/quarvel_nfq_delay"

# The line's shaping, as relay options (per direction, one-way delay).
shaping() {
  case "$1" in
    direct | flood) echo "" ;;
    rtt60-loss25) echo "--delay-ms 30 --loss 0.25" ;;
    rtt150-loss10) echo "--delay-ms 75 --loss 0.10" ;;
    rtt300-loss10) echo "--delay-ms 150 --loss 0.10" ;;
    rtt500-loss2-jitter50) echo "--delay-ms 250 --jitter-ms 50 --loss 0.02" ;;
    dup10-reorder25) echo "--delay-ms 30 --jitter-ms 5 --dup 0.10 --reorder 0.25" ;;
    rtt60-loss2 | stop8) echo "--delay-ms 30 --loss 0.02" ;;
    handshake-loss) echo "--delay-ms 30 --drop h2" ;;
    *) echo "net-matrix: no line '$1'" >&2; return 1 ;;
  esac
}

free_port() {
  local p
  for _ in $(seq 100); do
    p=$((20000 + RANDOM % 40000))
    if [ -z "$(ss -Hlun "sport = :$p" 2>/dev/null)" ]; then echo "$p"; return; fi
  done
  echo "net-matrix: no free UDP port found" >&2
  return 1
}

wait_for() {  # wait_for FILE TEXT SECONDS
  local until=$((SECONDS + $3))
  while [ $SECONDS -lt $until ]; do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# Plays one line; writes $work/NAME.row (the table row) and $work/NAME.ok when it meets its bar.
play() {
  local line="$1" index="$2" d="$work/$1" shape port join host_pre=() guest_pre=() seed=$((40 + $2))
  mkdir -p "$d"
  started() { echo "$1" >>"$d/pids"; }
  shape="$(shaping "$line")"
  local host_args=(--headless --frames "$frames" --dump-state --seed 1 --net-setup "$scripts/host_setup.events"
    --events "$scripts/host.events" --record "$d/host.q2r")
  local guest_args=(--headless --frames "$frames" --dump-state --events "$scripts/guest.events" --record "$d/guest.q2r")
  if [ "$via" = netns ]; then
    local ns="q${index}$(($$ % 100000))"
    echo "$ns" >"$d/namespace"
    # shellcheck disable=SC2086
    tests/net/netns_line.sh up "$ns" $shape --seed "$seed" 2>"$d/line.err" || return 77
    host_pre=(ip netns exec "${ns}a")
    guest_pre=(ip netns exec "${ns}b")
    port=7423
    join="10.77.0.1:$port"
  else
    port="$(free_port)"
    join="127.0.0.1:$port"
  fi
  "${host_pre[@]}" "$game" "${host_args[@]}" --net-host "$port" >"$d/host.out" 2>"$d/host.err" &
  local host=$!
  started $host
  local relay="" noise=""
  if [ "$via" = relay ] && [ -n "$shape" ]; then
    # shellcheck disable=SC2086
    "$build/quarvel_udp_relay" --listen 0 --to "$port" --port-file "$d/relay.port" --seed "$seed" $shape \
      2>"$d/relay.err" &
    relay=$!
    started $relay
    wait_for "$d/relay.port" . 10
    join="127.0.0.1:$(cat "$d/relay.port")"
  fi
  sleep 0.3
  if [ "$line" = flood ]; then
    "$build/quarvel_udp_noise" --to "$port" --connects --from 127.0.0.2 --rate 200 --count 4000 2>"$d/noise.err" &
    noise=$!
    started $noise
    sleep 2
  fi
  local began_ns
  began_ns=$(date +%s%N)
  "${guest_pre[@]}" "$game" "${guest_args[@]}" --net-join "$join" >"$d/guest.out" 2>"$d/guest.err" &
  local guest=$!
  started $guest
  local joined="-"
  if wait_for "$d/guest.err" Connected 60; then
    joined=$(awk -v a="$began_ns" -v b="$(date +%s%N)" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
  fi
  if [ "$line" = stop8 ]; then
    sleep $((frames / 60))
    kill -STOP "$guest" 2>/dev/null || true
    sleep 8
    kill -CONT "$guest" 2>/dev/null || true
  fi
  local host_rc=0 guest_rc=0
  wait "$guest" || guest_rc=$?
  wait "$host" || host_rc=$?
  [ -n "$relay" ] && { kill "$relay" 2>/dev/null || true; }
  [ -n "$noise" ] && { kill "$noise" 2>/dev/null || true; }
  if [ "$via" = netns ]; then tests/net/netns_line.sh down "$ns" 2>>"$d/line.err"; rm -f "$d/namespace"; fi

  local equal=no
  [ $host_rc = 0 ] && [ $guest_rc = 0 ] && [ -s "$d/host.out" ] && cmp -s "$d/host.out" "$d/guest.out" && equal=yes
  figure() { sed -nE "s/.*$2.*/\1/p" "$d/$1.err" | tail -1; }
  local delay_h delay_g rtt_h rtt_g deep_h deep_g stall_h stall_g wait_h wait_g secs left=no
  delay_h=$(figure host 'input delay ([0-9]+);')
  delay_g=$(figure guest 'input delay ([0-9]+);')
  rtt_h=$(figure host '\(([0-9]+) ms at the start\)')
  rtt_g=$(figure guest '\(([0-9]+) ms at the start\)')
  deep_h=$(figure host 'deepest ([0-9]+)\)')
  deep_g=$(figure guest 'deepest ([0-9]+)\)')
  stall_h=$(figure host 'stalled ([0-9]+) ms')
  stall_g=$(figure guest 'stalled ([0-9]+) ms')
  wait_h=$(figure host '; ([0-9]+) ticks waited')
  wait_g=$(figure guest '; ([0-9]+) ticks waited')
  secs=$(figure host 'played in ([0-9.]+) s')
  grep -q "the opponent left" "$d/host.err" "$d/guest.err" && left=yes
  local ticks_h=$(( (${stall_h:-0} + 25) / 50 )) ticks_g=$(( (${stall_g:-0} + 25) / 50 ))
  local bar=ok
  [ $equal = yes ] && [ $left = no ] || bar=FAIL
  case "$line" in
    rtt60-loss2) [ "${deep_h:-99}" -le 4 ] && [ "${deep_g:-99}" -le 4 ] || bar=FAIL ;;
    handshake-loss) [ "${delay_h:-9}" = 0 ] && [ "${delay_g:-9}" = 0 ] || bar=FAIL ;;
    flood) awk -v j="$joined" 'BEGIN { exit !(j != "-" && j < 3) }' || bar=FAIL ;;
  esac
  echo "| $line | $via | $equal | $left | ${secs:--} | $joined | ${rtt_h:--}/${rtt_g:--} | ${delay_h:--}/${delay_g:--} | ${deep_h:--}/${deep_g:--} | $ticks_h/$ticks_g | ${wait_h:--}/${wait_g:--} | $bar |" \
    >"$d.row"
  [ $bar = ok ] && touch "$d.ok"
  return 0
}

IFS=, read -r -a todo <<<"$lines"
for line in "${todo[@]}"; do
  shaping "$line" >/dev/null || exit 2
  if [ "$via" = netns ] && { [ "$line" = flood ] || [ "$line" = handshake-loss ]; }; then
    echo "net-matrix: '$line' is played through the relay only" >&2
    exit 2
  fi
done
if [ "$via" = netns ]; then
  tests/net/netns_line.sh up "qp$$" 2>"$work/probe.err" || { rc=$?; cat "$work/probe.err" >&2; exit $rc; }
  tests/net/netns_line.sh down "qp$$"
fi

echo "net-matrix: $frames ticks a set ($(awk -v f="$frames" 'BEGIN { printf "%.1f", f / 20 }') s at the game's pace), via $via, $jobs at once" >&2
running=0 index=0
for line in "${todo[@]}"; do
  index=$((index + 1))
  play "$line" "$index" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

echo "| line | via | equal | \"left\" | set (s) | joined (s) | round trip at the start, host/guest (ms) | input delay | deepest rollback | stalled ticks | ticks waited in step | bar |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
status=0
for line in "${todo[@]}"; do
  if [ -f "$work/$line.row" ]; then cat "$work/$line.row"; else echo "| $line | $via | not played | | | | | | | | | FAIL |"; fi
  [ -f "$work/$line.ok" ] || status=1
done
# The set on a 150 ms line with 10% loss takes at most 5% longer than on the direct line.
d="$work/direct.row" l="$work/rtt150-loss10.row"
if [ -f "$d" ] && [ -f "$l" ]; then
  a=$(cut -d'|' -f6 "$d" | tr -d ' ') b=$(cut -d'|' -f6 "$l" | tr -d ' ')
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { if (a > 0) printf "%.3f", b / a; else print "-" }')
  echo "net-matrix: the set at 150 ms + 10% loss took $b s, at 0 ms $a s: x$ratio" >&2
  awk -v r="$ratio" 'BEGIN { exit !(r != "-" && r <= 1.05) }' || status=1
fi
for line in "${todo[@]}"; do
  [ -f "$work/$line.ok" ] && continue
  echo "net-matrix: $line missed its bar; its side's last lines:" >&2
  tail -n 3 "$work/$line/host.err" "$work/$line/guest.err" >&2 2>/dev/null || true
done
exit $status
