#!/bin/sh
# The window carries the game's icon: the window manager's icon property holds the 64x64 picture of
# the desktop entry, pixel for pixel as many values as it has (run under a virtual X server).
#   window_icon.sh GAME DATA_DIR
set -u
game=$1
data=$2
rm -rf "$data" && mkdir -p "$data" || exit 1
"$game" --window 960x640 --seconds 30 --data-dir "$data" >"$data/run.log" 2>&1 &
pid=$!
win=""
for _ in $(seq 1 200); do
  win=$(xdotool search --onlyvisible --name '^Quorridor$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  sleep 0.1
done
if [ -z "$win" ]; then
  echo "window_icon: FAIL: no Quorridor window"; kill "$pid"; wait "$pid"; cat "$data/run.log"; exit 1
fi
prop=$(xprop -id "$win" -f _NET_WM_ICON 32c _NET_WM_ICON)
kill "$pid"
wait "$pid"
# "_NET_WM_ICON(CARDINAL) = 64, 64, <4096 pixels>", maybe over several lines.
values=$(printf '%s\n' "$prop" | sed 's/^[^=]*=//' | tr ',' '\n' | tr -d ' \t' | grep -c .)
head=$(printf '%s\n' "$prop" | head -n 1 | cut -c1-40)
case "$prop" in
  "_NET_WM_ICON(CARDINAL) = 64, 64, "*) ;;
  *) echo "window_icon: FAIL: the window's icon property is: $head"; exit 1 ;;
esac
[ "$values" -eq $((2 + 64 * 64)) ] || { echo "window_icon: FAIL: $values values in the icon property"; exit 1; }
echo "window_icon: the window shows the 64x64 icon"
