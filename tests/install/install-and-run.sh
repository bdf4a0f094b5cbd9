#!/usr/bin/env bash
# install-and-run.sh BUILD_DIR BUILD_PROGRAM OUT_DIR APP_ID
# Installs the build into OUT_DIR/prefix and checks what a user gets: the program, its resources, the launcher entry,
# the icons and the metainfo in their places; the installed program, started from another folder, draws the home
# screen exactly as the build's program does; and it reads the resources installed beside it (without them it says
# so and names that folder), not the build's.
set -euo pipefail
build=$1 build_program=$2 out=$3 id=$4
rm -rf "$out"
mkdir -p "$out/elsewhere" "$out/home"
prefix=$out/prefix
fail() { echo "FAILED: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$out/install.log" || { cat "$out/install.log"; fail "cmake --install"; }
for file in bin/lollipop share/lollipop/Resources/studio/HomeLayer.csb share/applications/$id.desktop \
            share/metainfo/$id.metainfo.xml; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for size in 16 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no ${size}px icon"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a ${size}x${size} PNG: $(file "$icon")"
done

# A user's environment: no display, no sound device chosen, a home of its own; the current folder is neither the
# build nor the prefix.
run() { # program out_name
  (cd "$out/elsewhere" && env -i HOME="$out/home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
     "$1" --headless --no-video --seed 3 --screen HomeLayer --seconds 3 --out "$out/$2" \
     --screenshot "$out/$2/home.png" >"$out/$2.log" 2>&1) && status=0 || status=$?
  echo "$status"
}
status=$(run "$prefix/bin/lollipop" installed)
cat "$out/installed.log"
[ "$status" = 0 ] || fail "the installed program ended with status $status"
grep -q "headless play: ok" "$out/installed.log" || fail "the installed program did not play"
grep -q '"screen": "HomeLayer"' "$out/installed/summary.json" || fail "the installed program did not show the home screen"
[ -f "$out/installed/home.png" ] || fail "the installed program drew no picture"
status=$(run "$build_program" build)
[ "$status" = 0 ] || { cat "$out/build.log"; fail "the build's program ended with status $status"; }
cmp -s "$out/installed/home.png" "$out/build/home.png" ||
  fail "the installed program's home screen differs from the build's ($out/installed/home.png, $out/build/home.png)"

rm "$prefix/share/lollipop/Resources/studio/HomeLayer.csb"
status=$(run "$prefix/bin/lollipop" without_resources)
expected="the installed resource folder: $prefix/share/lollipop/Resources does not hold the game's resources (no studio/HomeLayer.csb)"
[ "$status" = 2 ] || { cat "$out/without_resources.log"; fail "without its resources the installed program ended with status $status, not 2"; }
grep -qF "$expected" "$out/without_resources.log" || { cat "$out/without_resources.log"; fail "the message lacks: $expected"; }
echo "installed into $prefix; it runs from $out/elsewhere on its own resources"
