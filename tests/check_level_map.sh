#!/bin/sh
# Tiled must open the level map: its own renderer draws it to a picture. Not skippable: a machine
# without Tiled's tools fails this test (scripts/bootstrap --test installs them).
set -u
map="$1"
out="${2:-${TMPDIR:-/tmp}/level_map_$$.png}"
command -v tmxrasterizer >/dev/null 2>&1 || { echo "tmxrasterizer is missing (package tiled)"; exit 1; }
rm -f "$out"
QT_QPA_PLATFORM=offscreen tmxrasterizer "$map" "$out" || { echo "tmxrasterizer could not render $map"; exit 1; }
[ -s "$out" ] || { echo "tmxrasterizer wrote no picture for $map"; exit 1; }
magic=$(head -c 8 "$out" | od -An -tx1 | tr -d ' \n')
rm -f "$out"
[ "$magic" = "89504e470d0a1a0a" ] || { echo "tmxrasterizer's output is not a PNG"; exit 1; }
echo "the level map renders in Tiled"
