#!/bin/sh
# Installs the game from a build tree into a staged DESTDIR under the prefix /usr, checks that every
# file lands where the freedesktop and Debian conventions look for it (the desktop entry and the
# metainfo through their validators), then starts the installed binary headless from a folder with
# no Resources: it must take them from its share folder and play level 1's solution to a win.
#   install_check.sh BUILD_DIR WORK_DIR VERSION LEVEL1_SOLUTION SEEN_TUTORIALS_XML
set -u
build=$1
work=$2
version=$3
solution=$4
seen=$5
stage=$work/stage
fail=0
say() { echo "install_check: $*"; }
bad() { echo "install_check: FAIL: $*"; fail=1; }

rm -rf "$work" && mkdir -p "$work/elsewhere" "$work/data" || exit 1
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || {
  cat "$work/install.log"; bad "cmake --install failed"; exit 1; }

usr=$stage/usr
app=org.quorridor.Quorridor
for f in bin/quorridor share/quorridor/Resources/LevelConfig/LevelConfig.tmx \
         share/applications/quorridor.desktop share/metainfo/$app.metainfo.xml share/man/man6/quorridor.6; do
  [ -f "$usr/$f" ] || bad "$f is not installed"
done
[ -x "$usr/bin/quorridor" ] || bad "bin/quorridor is not executable"

# Each hicolor icon is a PNG of its folder's size (the width and height in its header).
for size in 16 24 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/quorridor.png
  if [ ! -f "$icon" ]; then bad "no ${size}x${size} icon"; continue; fi
  want=$(printf '89504e47%08x%08x' "$size" "$size")
  got=$( (od -An -tx1 -N4 "$icon"; od -An -tx1 -j16 -N8 "$icon") | tr -d ' \n')
  [ "$got" = "$want" ] || bad "the ${size}x${size} icon's header says $got"
done

desktop-file-validate "$usr/share/applications/quorridor.desktop" || bad "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$app.metainfo.xml" || bad "appstreamcli validate"
grep -qx 'Icon=quorridor' "$usr/share/applications/quorridor.desktop" || bad "the desktop entry names another icon"
grep -qx 'Exec=quorridor' "$usr/share/applications/quorridor.desktop" || bad "the desktop entry runs another binary"
grep -q "<launchable type=\"desktop-id\">quorridor.desktop</launchable>" "$usr/share/metainfo/$app.metainfo.xml" \
  || bad "the metainfo names another desktop entry"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$app.metainfo.xml" || bad "the metainfo's release is not $version"
grep -q "^\.TH QUORRIDOR 6 .*Quorridor $version" "$usr/share/man/man6/quorridor.6" || bad "the manual page's heading"

out=$("$usr/bin/quorridor" --version) || bad "--version exits non-zero"
[ "$out" = "quorridor $version" ] || bad "--version printed '$out'"

# Played from a folder without Resources, with the tutorials seen, as the solution tests play it.
printf '%s\n' "$seen" >"$work/data/UserDefault.xml"
cd "$work/elsewhere" || exit 1
"$usr/bin/quorridor" --headless --frames 1800 --seed 1 --level 1 --report --data-dir "$work/data" \
  --replay "$solution" >"$work/run.log" 2>&1 || bad "the installed game exits non-zero"
grep -qF "quorridor: Resources from $usr/share/quorridor/Resources" "$work/run.log" \
  || bad "the installed game did not take its Resources from $usr/share/quorridor"
grep -q '"level":1,"outcome":"won"' "$work/run.log" || bad "level 1's solution did not win in the installed game"
[ $fail -eq 0 ] || { tail -n 20 "$work/run.log"; exit 1; }
say "installed into $stage: files, validators, --version and level 1 won"
