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
exec xvfb-run -a -s "-screen 0 2560x1600x24" "$@"
