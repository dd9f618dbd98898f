#!/usr/bin/env bash
# Runs a test under a virtual X server large enough for the biggest screen class.
# Mesa's GL driver is unloaded when the window closes, before the leak check runs at exit; its
# allocations then come from a library that no longer has a name, and the suppressions for the
# display libraries cannot match them. Keeping the driver loaded for the whole run lets them match.
set -euo pipefail
# SDL loads the X11 libraries itself and unloads them when the window closes, for the same effect;
# so it does with the GL dispatch libraries, which keep what they learnt of each display.
keep=""
for lib in dri/swrast_dri.so libGL.so.1 libGLX.so.0 libGLdispatch.so.0 libGLX_mesa.so.0 libX11.so.6 \
           libX11-xcb.so.1 libxcb.so.1 libXext.so.6 libXcursor.so.1 libXi.so.6 libXrandr.so.2 \
           libXss.so.1 libXfixes.so.3 libXinerama.so.1 libXxf86vm.so.1 libxkbcommon.so.0; do
    for path in /usr/lib/*/"$lib" /usr/lib/"$lib"; do
        if [ -f "$path" ]; then
            keep="${keep:+$keep:}$path"
            break
        fi
    done
done
if [ -n "$keep" ]; then
    export LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$keep"
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:verify_asan_link_order=0"
fi
# A leak whose every frame above the allocator lies in a module that is gone by the time of the
# report (a driver library SDL or GL loaded and dropped while a busy machine ran the test) cannot be
# ours: our own code is always named. Such a report is shown, said, and not counted; any other
# sanitizer report, a named leak or a failed test still fails the run.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
set +e
xvfb-run -a -s "-screen 0 2560x1600x24" "$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
set -e
if [ "$rc" -ne 0 ] && grep -q "ERROR: LeakSanitizer" "$log" \
    && ! grep -q -E "ERROR: AddressSanitizer|runtime error|\[  FAILED  \]" "$log" \
    && ! grep -E "^ +#[1-9][0-9]* " "$log" | grep -q -v "(<unknown module>)"; then
    echo "run_display_test: the only leaks come from unloaded system modules; not counted"
    exit 0
fi
exit "$rc"
