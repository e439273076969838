#!/usr/bin/env bash
# The same seed and events must give byte-identical --dump-state output and screenshots from
# every build given: scripts/determinism.sh BUILD_DIR BUILD_DIR... (each with a quarvel2).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/determinism.sh BUILD_DIR BUILD_DIR..." >&2
  exit 2
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Runs: events script, seed, frames. Scripts of the test suite and the fuzz seeds cover the
# front end, a VS set, practice, the rule panel and the menus; no script at all lets the demo run.
runs=()
for script in tests/frontend/scripts/*.txt fuzz/corpus/events/*.txt; do
  runs+=("$script 11 1500")
done
runs+=("- 42 6000" "- 7 3000")
status=0
for build in "$@"; do
  name="$(basename "$build")"
  mkdir -p "$out/$name"
  i=0
  for run in "${runs[@]}"; do
    read -r script seed frames <<<"$run"
    args=(--headless --frames "$frames" --seed "$seed" --dump-state --screenshot "$out/$name/$i.png")
    [ "$script" != "-" ] && args+=(--events "$script")
    if ! "$build/quarvel2" "${args[@]}" >"$out/$name/$i.json" 2>"$out/err-$name-$i"; then
      echo "determinism: $build failed on run $i ($run):" >&2
      cat "$out/err-$name-$i" >&2
      status=1
    fi
    i=$((i + 1))
  done
done
first="$(basename "$1")"
for build in "${@:2}"; do
  name="$(basename "$build")"
  if ! diff -r "$out/$first" "$out/$name" >/dev/null; then
    echo "determinism: $1 and $build differ:" >&2
    diff -rq "$out/$first" "$out/$name" >&2 || true
    status=1
  fi
done
[ $status -eq 0 ] && echo "determinism: ${#runs[@]} runs byte-identical across $*" >&2
exit $status
