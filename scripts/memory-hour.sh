#!/usr/bin/env bash
# The window game's resident size over a long run of its demo, on a real X server: Xvfb with a
# window manager (openbox), the Release build, a home folder of its own. Samples the resident
# size every SAMPLE seconds and prints each minute's lowest and highest (the music's soundfont
# comes and goes with the tracks); at the end, the highest of the whole run and the growth of the
# last third of the run over the third before it. Not a CI step: the default run takes an hour
# (see docs/performance.md for the figures).
#   scripts/memory-hour.sh [--minutes N] [--sample SECONDS] [--heaptrack FILE] [--soundfont FILE]
# --heaptrack runs the game under heaptrack and writes its record to FILE (slower; for finding
# what grows). Needs xvfb, openbox (apt-get install -y openbox) and, for --heaptrack, heaptrack.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=60
sample=10
heaptrack_out=""
soundfont="/usr/share/sounds/sf2/TimGM6mb.sf2"
while [ $# -gt 0 ]; do
    case "$1" in
        --minutes) minutes="$2"; shift 2 ;;
        --sample) sample="$2"; shift 2 ;;
        --heaptrack) heaptrack_out="$2"; shift 2 ;;
        --soundfont) soundfont="$2"; shift 2 ;;
        *) echo "memory-hour.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
case "$minutes$sample" in *[!0-9]*) echo "memory-hour.sh: --minutes and --sample take whole numbers" >&2; exit 2 ;; esac
if [ "$minutes" -lt 1 ] || [ "$sample" -lt 1 ]; then
    echo "memory-hour.sh: --minutes and --sample must be at least 1" >&2
    exit 2
fi
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "memory-hour.sh: $tool is missing (apt-get install -y xvfb openbox)" >&2; exit 1; }
done
if [ -n "$heaptrack_out" ] && ! command -v heaptrack >/dev/null; then
    echo "memory-hour.sh: heaptrack is missing (apt-get install -y heaptrack)" >&2
    exit 1
fi

export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}"
cmake -G Ninja -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUARVEL_BUILD_TESTS=OFF -DQUARVEL_BUILD_BENCH=OFF >/dev/null
ninja -C build-release quarvel2 >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# An X server on a display number it picks itself, and a window manager on it.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "memory-hour.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# The player's folders of this run; How to Play has been seen, so the demo runs by itself.
home="$work/home"
mkdir -p "$home/quarvel2"
printf '[help]\nseen=true\n' >"$home/quarvel2/quarvel2.conf"
export HOME="$home" XDG_CONFIG_HOME="$home" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=xcb
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" SDL_SOUNDFONTS="$soundfont"
if [ -n "$heaptrack_out" ]; then
    heaptrack -o "$heaptrack_out" build-release/quarvel2 >"$work/game.log" 2>&1 &
else
    build-release/quarvel2 >"$work/game.log" 2>&1 &
fi
pids+=($!)
sleep 2
# The game itself (under heaptrack, its child).
game=$(pgrep -n -f "build-release/quarvel2$" || true)
[ -n "$game" ] || { echo "memory-hour.sh: the game did not start:" >&2; cat "$work/game.log" >&2; exit 1; }

echo "display $DISPLAY with openbox, soundfont $soundfont, $minutes min, sampled every $sample s"
echo "minute  lowest  highest (MB resident)"
log="$work/samples"
: >"$log"
start=$SECONDS
while [ $(( SECONDS - start )) -lt $(( minutes * 60 )) ]; do
    if ! kill -0 "$game" 2>/dev/null; then
        echo "memory-hour.sh: the game ended early" >&2
        cat "$work/game.log" >&2
        exit 1
    fi
    t=$(( SECONDS - start ))
    echo "$t $(awk '/^VmRSS/ {print $2}' "/proc/$game/status")" >>"$log"
    # A minute done: its lowest and highest.
    if [ $(( (t + sample) / 60 )) -gt $(( t / 60 )) ]; then
        awk -v m=$(( t / 60 )) '$1 >= m * 60 && $1 < (m + 1) * 60 { if (!n++ || $2 < lo) lo = $2; if ($2 > hi) hi = $2 }
            END { printf "%6d  %6.1f  %6.1f\n", m + 1, lo / 1024, hi / 1024 }' "$log"
    fi
    sleep "$sample"
done
awk -v total=$(( minutes * 60 )) '
    { t[NR] = $1; kb[NR] = $2; if ($2 > top) top = $2 }
    END {
        third = total / 3
        for (i = 1; i <= NR; ++i) {
            w = t[i] >= total - third ? 2 : (t[i] >= total - 2 * third ? 1 : 0)
            if (!seen[w]++ || kb[i] < lo[w]) lo[w] = kb[i]
            if (kb[i] > hi[w]) hi[w] = kb[i]
        }
        printf "highest of the run: %.1f MB\n", top / 1024
        printf "last %d min against the %d min before: lowest %.1f -> %.1f MB, highest %.1f -> %.1f MB\n",
               third / 60, third / 60, lo[1] / 1024, lo[2] / 1024, hi[1] / 1024, hi[2] / 1024
    }' "$log"
kill "$game" 2>/dev/null || true
