# The one way our scripts start an X server of their own (./test, the end-to-end scripts, the
# benchmarks, the screenshots): Xvfb with GLX on a free display, Mesa's software OpenGL.
#   xvfb_start [WxH] [black|pattern]   sets xvfb_pid, exports DISPLAY; 1 when none started
#   xvfb_stop
# The size defaults to 1024 x 768, the game's field. The root window is black, so that
# nothing shows before a program draws, or the server's grey pattern with "pattern" (where
# black on the screen must be the program's own, as letterbox bars are). A display is free
# when it has no lock file, and ours once our server answers on it: of two scripts that pick
# the same number at once, the second server finds the lock taken and ends, and the next
# number is tried. ZESTRONS_X_DISPLAYS ("first last") narrows the numbers, on a machine whose
# displays are shared out.
xvfb_pid=

xvfb_start() {
    local size=${1:-1024x768} n end root=(-br)
    [ "${2:-black}" = pattern ] && root=()
    # shellcheck disable=SC2086
    for n in $(seq ${ZESTRONS_X_DISPLAYS:-100 399}); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 "${size}x24" "${root[@]}" +extension GLX -nolisten tcp \
            >/dev/null 2>&1 &
        xvfb_pid=$!
        end=$((SECONDS + 10))
        while kill -0 "$xvfb_pid" 2>/dev/null && [ $SECONDS -lt $end ]; do
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                export LIBGL_ALWAYS_SOFTWARE=1
                return 0
            fi
            sleep 0.1
        done
        xvfb_stop
    done
    echo "cannot start Xvfb" >&2
    return 1
}

xvfb_stop() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    fi
    xvfb_pid=
    return 0
}
