#!/bin/sh
# The three match pictures, from a build folder holding quarvel2 (default build/):
#   tests/matchview/scripts/pictures.sh [BUILD_DIR] [OUT_DIR]
# pre-match caption, a VS run with a popup and an attack shot in flight, the 1P bonus panel.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
out=${2:-.}
"$build/quarvel2" --headless --seed 7 --events "$here/1p_win.events" --frames 230 --screenshot "$out/match_prematch.png"
"$build/quarvel2" --headless --seed 7 --events "$here/vs_runs.events" --frames 1378 --screenshot "$out/match_run.png"
"$build/quarvel2" --headless --seed 7 --events "$here/1p_win.events" --frames 6854 --screenshot "$out/match_bonus.png"
