#!/usr/bin/env bash
# Runs a test under a virtual X server large enough for the biggest screen class.
# Mesa's GL driver is unloaded when the window closes, before the leak check runs at exit; its
# allocations then come from a library that no longer has a name, and the suppressions for the
# display libraries cannot match them. Keeping the driver loaded for the whole run lets them match.
set -euo pipefail
for driver in /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so; do
    if [ -f "$driver" ]; then
        export LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$driver"
        export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:verify_asan_link_order=0"
        break
    fi
done
exec xvfb-run -a -s "-screen 0 2560x1600x24" "$@"
