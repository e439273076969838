#!/usr/bin/env bash
# Builds the Release game and its Debian package, installs it into a staging folder with DESTDIR
# and checks the installed game as a distribution would: lintian finds no error in the package,
# its description reads cleanly, it runs from any working directory, its binaries are stripped,
# its desktop entry, AppStream metainfo and icons are valid, its man page renders.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -G Ninja -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUARVEL_BUILD_TESTS=OFF -DQUARVEL_BUILD_BENCH=OFF
ninja -C build-release

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
stage_info="$stage/info"
(cd build-release && rm -f quarvel2_*.deb && cpack -G DEB)
deb=$(ls build-release/quarvel2_*.deb)
dpkg-deb --field "$deb" Package Version Depends >&2
# The version the build gives the game.
version=$(sed -n 's/^project(Quarvel2 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
test "$(dpkg-deb --field "$deb" Version)" = "$version"
# Debian's own checks: no error (warnings are shown).
lintian --fail-on error "$deb" >&2
# The description: the summary once, then its lines, none of them starting with a stray ';'.
dpkg-deb -I "$deb" > "$stage_info"
if grep -n '^ *;' "$stage_info"; then
  echo "ci-install: stray ';' in the package's fields" >&2
  exit 1
fi
# After a pipe, grep and sed read all of their input: a reader that stops early (grep -q, head)
# can end the writer with SIGPIPE, which pipefail counts as a failure.
summary=$(dpkg-deb --field "$deb" Description | sed -n 1p)
test "$(dpkg-deb --field "$deb" Description | grep -cF "$summary")" -eq 1

dpkg-deb --contents "$deb" > "$stage/contents"
grep -q '\./usr/games/quarvel2$' "$stage/contents"
grep -q '\./usr/lib/games/quarvel2/quarvel2-window\.so$' "$stage/contents"
grep -q '\./usr/share/man/man6/quarvel2\.6\.gz$' "$stage/contents"
grep -q '\./usr/share/doc/quarvel2/changelog\.gz$' "$stage/contents"
# The window module's libraries (Qt, SDL2_mixer) are among the package's dependencies.
dpkg-deb --field "$deb" Depends | grep 'libqt6widgets6' >/dev/null
dpkg-deb --field "$deb" Depends | grep 'libsdl2-mixer' >/dev/null
DESTDIR="$stage/root" cmake --install build-release --prefix /usr
usr="$stage/root/usr"
# What the package holds, unpacked as dpkg would.
dpkg-deb -x "$deb" "$stage/deb"
for f in "$stage/deb/usr/games/quarvel2" "$stage/deb/usr/lib/games/quarvel2/quarvel2-window.so"; do
  if file "$f" | grep 'not stripped' >/dev/null; then
    echo "ci-install: $f is not stripped" >&2
    exit 1
  fi
done
# The pictures' data is in the executable only; the window module takes it from there.
module="$stage/deb/usr/lib/games/quarvel2/quarvel2-window.so"
nm -D --undefined-only "$module" | grep ' quarvel_pictures_blob$' >/dev/null
nm -D --defined-only "$stage/deb/usr/games/quarvel2" | grep ' quarvel_pictures_blob$' >/dev/null
pictures=$(stat -c %s build-release/generated/pictures.bin)
if [ "$(stat -c %s "$module")" -ge "$pictures" ]; then
  echo "ci-install: the window module is as large as the pictures' data; is it linked in twice?" >&2
  exit 1
fi
gzip -t "$stage/deb/usr/share/doc/quarvel2/changelog.gz"
zcat "$stage/deb/usr/share/doc/quarvel2/changelog.gz" | grep "^quarvel2 ($version)" >/dev/null

# The installed game finds its data through ../share/quarvel2, whatever the working directory.
mkdir "$stage/elsewhere"
(cd "$stage/elsewhere" && XDG_DATA_DIRS=/nonexistent "$usr/games/quarvel2" --headless --frames 2000 --seed 1 --dump-state \
    > "$stage/state.json")
grep -q '"Scene":' "$stage/state.json"
# The installed executable finds its window module relative to itself and opens the window.
(cd "$stage/elsewhere" && HOME="$stage/home" XDG_CONFIG_HOME="$stage/home" XDG_DATA_HOME="$stage/home" \
    XDG_DATA_DIRS=/nonexistent QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy QUARVEL_EXIT_AFTER_FIRST_FRAME=1 \
    "$usr/games/quarvel2" > "$stage/window.txt")
grep -q 'first frame after' "$stage/window.txt"
"$usr/games/quarvel2" --version
"$usr/games/quarvel2" --help > /dev/null

desktop-file-validate "$usr/share/applications/quarvel2.desktop"
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml
for size in 16 32 48 64 128 256; do
  test -s "$usr/share/icons/hicolor/${size}x${size}/apps/quarvel2.png"
done
test -s "$usr/share/doc/quarvel2/copyright"

# The man page renders, without a single groff warning.
warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$usr/share/man/man6/quarvel2.6.gz" 2>&1 > "$stage/man.txt")
if [ -n "$warnings" ]; then
  echo "ci-install: man page warnings: $warnings" >&2
  exit 1
fi
grep -q 'SDL_SOUNDFONTS' "$stage/man.txt"
grep -q "Quarvel2 $version" "$stage/man.txt"
for word in 'F11' 'Alt+Enter' 'Escape' 'Pause' 'F1' 'Gamepads' 'Controls' 'NETWORK PLAY' 'Practice' 'Volume'; do
  grep -qF "$word" "$stage/man.txt" || { echo "ci-install: the man page says nothing of $word" >&2; exit 1; }
done
echo "ci-install: package $deb and the staged install check out" >&2

# The server's own package: the program, its systemd unit and man page, none of it in the game's
# package; the staged server serves on 127.0.0.1, stops cleanly on SIGTERM and prints its ladder.
sdeb=$(ls build-release/quarvel2-server_*.deb)
dpkg-deb --field "$sdeb" Package Version Depends >&2
dpkg-deb --contents "$sdeb" > "$stage/server-contents"
grep -q '\./usr/bin/quarvel2-server$' "$stage/server-contents"
grep -q '\./usr/lib/systemd/system/quarvel2-server\.service$' "$stage/server-contents"
grep -q '\./usr/share/man/man6/quarvel2-server\.6' "$stage/server-contents"
if grep -q 'quarvel2-server' "$stage/contents"; then
  echo "ci-install: the game's package holds server files" >&2
  exit 1
fi
dpkg-deb --field "$sdeb" Depends | grep 'libsodium' >/dev/null
# Both descriptions are prose, without the ';' a CMake list would leave in them.
for d in "$deb" "$sdeb"; do
  if dpkg-deb --field "$d" Description | grep '^ ;' >/dev/null; then
    echo "ci-install: $d: a ';' in the description" >&2
    exit 1
  fi
done
unit="$usr/lib/systemd/system/quarvel2-server.service"
grep -q '^ExecStart=/usr/bin/quarvel2-server ' "$unit"
for option in DynamicUser=yes StateDirectory=quarvel2-server NoNewPrivileges=yes ProtectSystem=strict; do
  grep -q "^$option" "$unit"
done
if command -v systemd-analyze >/dev/null; then
  sed "s|/usr/bin/quarvel2-server|$usr/bin/quarvel2-server|" "$unit" > "$stage/quarvel2-server.service"
  systemd-analyze verify --man=no "$stage/quarvel2-server.service"
fi
warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$usr/share/man/man6/quarvel2-server.6" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "ci-install: server man page warnings: $warnings" >&2
  exit 1
fi
"$usr/bin/quarvel2-server" --version
"$usr/bin/quarvel2-server" --listen 127.0.0.1:0 --data "$stage/server-data" 2>"$stage/server.log" &
server=$!
for _ in $(seq 200); do grep -q 'listening on 127\.0\.0\.1:' "$stage/server.log" && break; sleep 0.05; done
kill -TERM "$server"
wait "$server"
grep -q ' stopped$' "$stage/server.log"
"$usr/bin/quarvel2-server" --data "$stage/server-data" --ratings | grep 'no players yet' >/dev/null
echo "ci-install: server package $sdeb checks out" >&2
