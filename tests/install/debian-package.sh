#!/usr/bin/env bash
# debian-package.sh BUILD_DIR OUT_DIR APP_ID — a long test (scripts/run-tests.sh --long): builds the Debian package
# with CPack and checks it: its dependencies are the run-time libraries (found by dpkg-shlibdeps) and Mesa's drivers,
# no development package; it holds the program, resources, launcher entry, icons and metainfo under /usr; unpacked
# into a throwaway root, its program runs headless from another folder and shows the home screen.
set -euo pipefail
build=$1 out=$2 id=$3
if [ "${LOLLIPOP_LONG_TESTS:-0}" != 1 ]; then
  echo "the Debian package is built and checked by the long tests only (scripts/run-tests.sh --long)"
  exit 77
fi
fail() { echo "FAILED: $*"; exit 1; }
rm -rf "$out"
mkdir -p "$out/elsewhere" "$out/home"

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack"; }
debs=("$out"/lollipop_*.deb)
[ -f "${debs[0]}" ] || { cat "$out/cpack.log"; fail "no lollipop_*.deb in $out"; }
deb=${debs[0]}
dpkg-deb -I "$deb" | tee "$out/info.txt"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")   # one package name a line, versions dropped
for needed in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libegl1 libgles2 libpng16-16 libjpeg62-turbo libfreetype6 \
              libpugixml1v5 libstdc++6 libegl-mesa0 libgl1-mesa-dri; do
  grep -qxF "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
if grep -q -- "-dev$" <<<"$names"; then fail "Depends names a development package: $depends"; fi
[ "$(dpkg-deb -f "$deb" Package)" = lollipop ] || fail "the package is not named lollipop"

dpkg-deb -c "$deb" >"$out/contents.txt"
for file in ./usr/bin/lollipop ./usr/share/lollipop/Resources/studio/HomeLayer.csb \
            ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
            ./usr/share/icons/hicolor/512x512/apps/$id.png ./usr/share/icons/hicolor/16x16/apps/$id.png; do
  grep -qF " $file" "$out/contents.txt" || fail "the package lacks $file"
done

dpkg-deb -x "$deb" "$out/root"
(cd "$out/elsewhere" && env -i HOME="$out/home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$out/root/usr/bin/lollipop" \
   --headless --no-video --seed 3 --screen HomeLayer --seconds 3 --out "$out/run") >"$out/run.log" 2>&1 ||
  { cat "$out/run.log"; fail "the packaged program did not run"; }
grep -q '"screen": "HomeLayer"' "$out/run/summary.json" || fail "the packaged program did not show the home screen"
echo "$(basename "$deb"): depends on $depends"
