# Shared by the desktop scripts (tests/e2e/desktop_*.sh), on top of game_common.bash: running
# a program as an unprivileged user, window sizes and the letterbox seen on screen.

# The command prefix that runs a program as an unprivileged user with its own home $1:
# "nobody" through setpriv when root, the caller itself otherwise. Sets d_as_user (an array).
d_user_setup() {
    local home=$1
    mkdir -p "$home"
    if [ "$(id -u)" = 0 ]; then
        chown nobody:nogroup "$home"
        chmod 755 "$g_tmp"
        d_as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env
            env "HOME=$home" "DISPLAY=$DISPLAY" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
            PATH=/usr/bin:/bin)
    else
        d_as_user=(env -u XDG_DATA_HOME "HOME=$home" SDL_AUDIODRIVER=dummy)
    fi
}

# The size "WxH" of window $1 as the X server has it.
d_size() {
    xwininfo -id "$1" 2>/dev/null | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}

# Waits up to 5 s for window $1 to be $2 ("WxH"); fails with $3 otherwise.
d_expect_size() {
    local size
    for _ in $(seq 50); do
        size=$(d_size "$1")
        [ "$size" = "$2" ] && break
        sleep 0.1
    done
    if [ "$size" = "$2" ]; then echo "ok: $3 ($size)"; else g_fail "$3: window is $size, wanted $2"; fi
}

# A screenshot of window $1 into $g_tmp/$2.png (with the raw copy g_count reads).
d_window_shot() {
    import -window "$1" "$g_tmp/$2.png"
    convert "$g_tmp/$2.png" -depth 8 "rgb:$g_tmp/$2.rgb"
    echo "$g_tmp/$2.png"
}

# Screenshots window $1 (size $2 x $3) into $g_tmp/$4.png until it shows the field
# letterboxed, for up to 5 s (the game redraws at its own pace after a switch), then checks
# it with d_expect_letterbox under the label $5.
d_expect_window_letterbox() {
    local wid=$1 w=$2 h=$3 name=$4 label=$5 shot
    for _ in $(seq 10); do
        shot=$(d_window_shot "$wid" "$name")
        (g_failed=0; d_expect_letterbox "$shot" "$w" "$h" "$label" >/dev/null; exit "$g_failed") && break
        sleep 0.5
    done
    d_expect_letterbox "$shot" "$w" "$h" "$label"
}

# Checks that a picture of $2 x $3 shows the 4:3 field letterboxed: black bars at the sides
# (or top and bottom) and the field's never-black background between them.
d_expect_letterbox() {
    local file=$1 w=$2 h=$3 label=$4
    local fw fh
    if [ $((w * 3)) -ge $((h * 4)) ]; then fh=$h; fw=$((h * 4 / 3)); else fw=$w; fh=$((w * 3 / 4)); fi
    local bx=$(((w - fw) / 2)) by=$(((h - fh) / 2))
    if [ "$bx" -gt 4 ]; then
        local bar=$(((bx - 2) * h))
        g_expect "$label: left bar" "$bar" "$file" 0 0 $((bx - 2)) "$h" 0 0 0 0
        g_expect "$label: right bar" "$bar" "$file" $((w - bx + 2)) 0 $((bx - 2)) "$h" 0 0 0 0
    fi
    if [ "$by" -gt 4 ]; then
        local bar=$(((by - 2) * w))
        g_expect "$label: top bar" "$bar" "$file" 0 0 "$w" $((by - 2)) 0 0 0 0
    fi
    # Inside the field the background shows: hardly a pure black pixel in a band across it.
    local n
    n=$(g_count "$file" $((bx + 4)) $((by + fh / 2 - 20)) $((fw - 8)) 40 0 0 0 0)
    if [ "$n" -le $((fw * 40 / 20)) ]; then
        echo "ok: $label: the field fills ${fw}x${fh} ($n black pixels in a band across it)"
    else
        g_fail "$label: $n pure black pixels across the field's middle: it is not drawn there"
    fi
}
