#!/usr/bin/env bash
# A bad line between two network namespaces, for playing real processes over the kernel's own
# network path. Only namespaces this script makes are touched; nothing in them reaches any other
# network.
#
#   netns_line.sh up NAME [--delay-ms MS] [--jitter-ms MS] [--loss P] [--dup P] [--reorder P] [--seed S]
#   netns_line.sh down NAME
#
# "up" makes the namespaces NAMEa (10.77.0.1) and NAMEb (10.77.0.2) joined by a veth pair, and in
# each of them shapes the UDP that comes from the other: quarvel_nfq_delay (found beside this
# script's build, or at $QUARVEL_NFQ_DELAY) loses, delays, jitters and reorders it on the way in,
# and nftables duplicates on the way out. The figures are per direction and one-way, as the
# relay's: a round trip of R ms is --delay-ms R/2. "down" stops the delayers it started and removes
# both namespaces. NAME: 1 to 8 lower-case letters or digits.
#
# Exit 77 when this machine cannot make namespaces (not root, or ip, nft, iptables or the delayer
# missing): callers skip then.
set -euo pipefail

cmd="${1:-}"
name="${2:-}"
if [[ ! "$name" =~ ^[a-z0-9]{1,8}$ ]] || [[ "$cmd" != up && "$cmd" != down ]]; then
  echo "usage: netns_line.sh up|down NAME [--delay-ms MS] [--jitter-ms MS] [--loss P] [--dup P] [--reorder P] [--seed S]" >&2
  exit 2
fi
shift 2
state="${TMPDIR:-/tmp}/quarvel-netns-$name"

if [ "$cmd" = down ]; then
  for f in "$state"/delay.*.pid; do
    [ -f "$f" ] || continue
    kill "$(cat "$f")" 2>/dev/null || true
    rm -f "$f"
  done
  sleep 0.1
  # The delayers' closing counts, for whoever looks into a run.
  for f in "$state"/delay.*.log; do [ -f "$f" ] && sed "s/^/$name ${f##*/delay.}: /" "$f" >&2; done
  ip netns del "${name}a" 2>/dev/null || true
  ip netns del "${name}b" 2>/dev/null || true
  rm -rf "$state"
  exit 0
fi

delay=0 jitter=0 loss=0 dup=0 reorder=0 seed=1
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || { echo "netns_line.sh: $1 needs a value" >&2; exit 2; }
  case "$1" in
    --delay-ms) delay="$2" ;;
    --jitter-ms) jitter="$2" ;;
    --loss) loss="$2" ;;
    --dup) dup="$2" ;;
    --reorder) reorder="$2" ;;
    --seed) seed="$2" ;;
    *) echo "netns_line.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
for v in "$delay" "$jitter" "$seed"; do
  [[ "$v" =~ ^[0-9]{1,5}$ ]] || { echo "netns_line.sh: '$v' is not a whole number" >&2; exit 2; }
done
for v in "$loss" "$dup" "$reorder"; do
  [[ "$v" =~ ^(0(\.[0-9]+)?|1(\.0+)?)$ ]] || { echo "netns_line.sh: '$v' is not a probability" >&2; exit 2; }
done

here="$(cd "$(dirname "$0")" && pwd)"
delayer="${QUARVEL_NFQ_DELAY:-}"
if [ -z "$delayer" ]; then
  for d in "$here/../../build-test" "$here/../../build" "$here/../../build-release"; do
    if [ -x "$d/quarvel_nfq_delay" ]; then delayer="$d/quarvel_nfq_delay"; break; fi
  done
fi
skip() { echo "netns_line.sh: skipped: $1" >&2; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "not root"
for tool in ip nft iptables; do command -v "$tool" >/dev/null || skip "no $tool"; done
{ [ -n "$delayer" ] && [ -x "$delayer" ]; } || skip "no quarvel_nfq_delay (libnetfilter-queue-dev missing at build time?)"
ip netns add "${name}a" 2>/dev/null || skip "cannot make a network namespace"
if ! ip netns add "${name}b"; then ip netns del "${name}a"; skip "cannot make a network namespace"; fi

mkdir -p "$state"
fail() {
  echo "netns_line.sh: $1" >&2
  "$0" down "$name"
  exit 1
}
ip link add "${name}va" type veth peer name "${name}vb" || fail "cannot make a veth pair"
ip link set "${name}va" netns "${name}a"
ip link set "${name}vb" netns "${name}b"
ip -n "${name}a" addr add 10.77.0.1/24 dev "${name}va"
ip -n "${name}b" addr add 10.77.0.2/24 dev "${name}vb"
for s in a b; do
  ip -n "$name$s" link set lo up
  ip -n "$name$s" link set "${name}v$s" up
done

permille() { awk -v p="$1" 'BEGIN { printf "%d", p * 1000 + 0.5 }'; }
dup_pm="$(permille "$dup")"
shaped=0
if [ "$delay" != 0 ] || [ "$jitter" != 0 ] || [ "$(permille "$loss")" != 0 ] || [ "$(permille "$reorder")" != 0 ]; then
  shaped=1
fi
for s in a b; do
  ns="$name$s"
  if [ $s = a ]; then peer=10.77.0.2 own_seed=$((seed * 2)); else peer=10.77.0.1 own_seed=$((seed * 2 + 1)); fi
  rules="ip daddr $peer meta l4proto udp counter"
  # A copy on the way out (a drop there would show the sender an error; loss is on the way in).
  [ "$dup_pm" != 0 ] && rules="ip daddr $peer meta l4proto udp numgen random mod 1000 < $dup_pm counter dup to $peer
    $rules"
  ip netns exec "$ns" nft -f - <<NFT || fail "nftables refused the rules"
table ip quarvelline {
  chain out {
    type filter hook output priority -300; policy accept;
    $rules
  }
}
NFT
  if [ $shaped = 1 ]; then
    ip netns exec "$ns" "$delayer" --queue 0 --delay-ms "$delay" --jitter-ms "$jitter" --loss "$loss" \
      --reorder "$reorder" --seed "$own_seed" 2>"$state/delay.$s.log" &
    echo $! >"$state/delay.$s.pid"
    for _ in $(seq 50); do [ -s "$state/delay.$s.log" ] && break; sleep 0.02; done
    grep -q "queue 0" "$state/delay.$s.log" || fail "the delayer did not start: $(cat "$state/delay.$s.log")"
    # Bypass: should the delayer be gone, packets pass rather than vanish.
    ip netns exec "$ns" iptables -t mangle -A PREROUTING -p udp -s "$peer" -j NFQUEUE --queue-num 0 --queue-bypass ||
      fail "iptables refused the queue rule"
  fi
done
echo "netns_line.sh: ${name}a 10.77.0.1 <-> ${name}b 10.77.0.2: one-way delay $delay ms, jitter $jitter ms, loss $loss, dup $dup, reorder $reorder" >&2
