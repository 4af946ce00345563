# Shared steps of the probes: an X display of their own, the built program
# in a folder of its own with a scenario of the probe's, and the CPU time of
# its process. Sourced by the probes after they set BUILD.

# The probe's own Xvfb, ended with the probe.
PROBE_DISPLAY=$((3000 + $$ % 5000))
Xvfb ":$PROBE_DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
PROBE_XVFB=$!
export DISPLAY=":$PROBE_DISPLAY"
sleep 1

PROBE_TMP=$(mktemp -d /tmp/veltrane2-probe.XXXXXX)
PROBE_PID=
cleanup_probe() {
    [ -n "${PROBE_PID:-}" ] && kill "$PROBE_PID" 2>/dev/null && wait "$PROBE_PID" 2>/dev/null
    xdotool keyup ctrl 2>/dev/null
    rm -rf "$PROBE_TMP"
    kill "$PROBE_XVFB" 2>/dev/null
}
trap cleanup_probe EXIT

# start_program SCENARIO.orpl: compiles it and starts the program on it;
# PROBE_PID and PROBE_WIN are set once its window shows.
start_program() {
    local folder=$PROBE_TMP/run$RANDOM
    mkdir -p "$folder/runtime" "$folder/config"
    chmod 700 "$folder/runtime"
    cp "$BUILD/veltrane2" "$folder/"
    for name in data liborpl.so libveltrane2_movie.so TOLVE.TTE; do
        [ -e "$BUILD/$name" ] && ln -s "$BUILD/$name" "$folder/$name"
    done
    "$BUILD/orplc" --check -o "$folder/veltrane2.sb" "$1" || return 1
    [ -n "${PROBE_SAVES:-}" ] && mkdir -p "$folder/save" && cp -r "$PROBE_SAVES"/. "$folder/save/"
    PROBE_FOLDER=$folder
    (cd "$folder" && XDG_RUNTIME_DIR=$folder/runtime XDG_CONFIG_HOME=$folder/config SDL_AUDIODRIVER=dummy \
        exec ./veltrane2 >"$folder/out.txt" 2>&1) &
    PROBE_PID=$!
    PROBE_WIN=
    for _ in $(seq 200); do
        PROBE_WIN=$(xdotool search --pid "$PROBE_PID" --name . 2>/dev/null | tail -1)
        [ -n "$PROBE_WIN" ] && break
        sleep 0.1
    done
    [ -n "$PROBE_WIN" ] || { echo "no window" >&2; return 1; }
    sleep 0.5
    xdotool windowfocus "$PROBE_WIN" 2>/dev/null || true
}

stop_program() {
    kill "$PROBE_PID" 2>/dev/null
    wait "$PROBE_PID" 2>/dev/null
    PROBE_PID=
}

# click X Y: a left click at window coordinates.
click() {
    xdotool windowfocus "$PROBE_WIN" 2>/dev/null
    xdotool mousemove --window "$PROBE_WIN" "$1" "$2" click 1
}
rclick() {
    xdotool windowfocus "$PROBE_WIN" 2>/dev/null
    xdotool mousemove --window "$PROBE_WIN" "$1" "$2" click 3
}

# The process's CPU time so far, in clock ticks (user + system).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$PROBE_PID/stat"; }

# cpu_share SECONDS: the share of one core the process took over that time,
# in percent.
cpu_share() {
    local t0 c0 c1 t1
    t0=$(date +%s.%N)
    c0=$(cpu_ticks)
    sleep "$1"
    c1=$(cpu_ticks)
    t1=$(date +%s.%N)
    echo "$c0 $c1 $t0 $t1 $(getconf CLK_TCK)" | awk '{printf "%.1f", 100 * ($2 - $1) / $5 / ($4 - $3)}'
}

shot() { import -window root "$1" 2>/dev/null; }

# pixel X Y: the colour at window coordinates, as #RRGGBB.
pixel() {
    local geo ox oy
    geo=$(xdotool getwindowgeometry "$PROBE_WIN" | awk '/Position/ {print $2}')
    ox=${geo%,*}
    oy=${geo#*,}
    import -window root -crop "1x1+$((ox + $1))+$((oy + $2))" txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}'
}

# new_game: NEW GAME on the title, clicked once the title's buttons show.
new_game() {
    for _ in $(seq 60); do
        [ "$(pixel 500 350)" = "#303040" ] && break
        sleep 0.5
    done
    click 398 338
}
