#!/usr/bin/env bash
# Runs the game twice headless with the same arguments and a trace each time, then once more with the
# sound switched off, and passes when the three traces are equal line for line and have one well-formed
# line a frame.
#   trace_repeats.sh GAME WORK_DIR FRAMES [ARGS...]
set -euo pipefail
game="$1"
work="$2"
frames="$3"
shift 3
rm -rf "$work"
mkdir -p "$work/data" "$work/silent"
# The sound switch lives in the key-value store of the data dir.
printf '<userDefault><bool key="isSoundOn" value="false"/><bool key="isMusicOn" value="false"/></userDefault>\n' \
    >"$work/silent/UserDefault.xml"
"$game" --headless --frames "$frames" --data-dir "$work/data" --trace "$work/a.trace" "$@" >/dev/null 2>&1
"$game" --headless --frames "$frames" --data-dir "$work/data" --trace "$work/b.trace" "$@" >/dev/null 2>&1
"$game" --headless --frames "$frames" --data-dir "$work/silent" --trace "$work/c.trace" "$@" >/dev/null 2>&1
lines=$(grep -cE '^[0-9]+ ([0-9a-f]{16}|none)$' "$work/a.trace")
if [ "$lines" -ne "$frames" ]; then
    echo "trace_repeats: $lines well-formed lines for $frames frames" >&2
    exit 1
fi
if ! grep -qE '^[0-9]+ [0-9a-f]{16}$' "$work/a.trace"; then
    echo "trace_repeats: no frame of play in the trace" >&2
    exit 1
fi
diff "$work/a.trace" "$work/b.trace" | head -5
cmp "$work/a.trace" "$work/b.trace"
cmp "$work/a.trace" "$work/c.trace"
