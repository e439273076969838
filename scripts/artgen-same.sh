#!/bin/sh
# Guards a refactor of the picture generator: the pictures must stay byte for byte the same.
#   scripts/artgen-same.sh save  BUILD_DIR REF_DIR   draw every picture and keep it in REF_DIR
#   scripts/artgen-same.sh check BUILD_DIR REF_DIR   draw again and compare with REF_DIR
# Builds only the generator (ninja target artgen) and names the first picture that differs.
set -eu
[ $# -eq 3 ] || { echo "usage: $0 save|check BUILD_DIR REF_DIR" >&2; exit 2; }
mode=$1 build=$2 ref=$3
ninja -C "$build" artgen >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/host-tools/artgen" "$out" "$out/image.bmp"
case $mode in
save)
    mkdir -p "$ref"
    cp "$out/pictures.bin" "$out/pictures_catalog.inc" "$out/image.bmp" "$ref/"
    echo "saved $(grep -c QUARVEL_PICTURE "$ref/pictures_catalog.inc") pictures in $ref"
    ;;
check)
    status=0
    for f in pictures_catalog.inc image.bmp; do
        cmp -s "$ref/$f" "$out/$f" || { echo "differs: $f" >&2; status=1; }
    done
    if ! cmp -s "$ref/pictures.bin" "$out/pictures.bin"; then
        status=1
        # Byte offset of the first difference -> the picture that holds it.
        first=$(cmp "$ref/pictures.bin" "$out/pictures.bin" 2>&1 | sed -n 's/.*byte \([0-9]*\).*/\1/p')
        awk -v at="${first:-1}" -F'[(,) ]+' '
            { start = $5 * 4; end = start + $3 * $4 * 4
              if (at - 1 >= start && at - 1 < end) { px = int((at - 1 - start) / 4)
                  printf "differs: %s first at x=%d y=%d\n", $2, px % $3, int(px / $3) } }' \
            "$ref/pictures_catalog.inc" >&2
    fi
    [ $status -eq 0 ] && echo "all pictures are byte for byte the same"
    exit $status
    ;;
*) echo "$0: unknown mode $mode" >&2; exit 2 ;;
esac
