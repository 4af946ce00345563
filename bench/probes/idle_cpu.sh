#!/bin/bash
# The CPU share of the game's process on screens that wait for the player,
# without and with Ctrl held (skip), and the speed of skipping text.
#
#   bench/probes/idle_cpu.sh [build folder] [seconds] [screens|skip|all]
#
# Runs the built program under its own Xvfb with small scenarios of its own
# (bench/probes/scenes/) and prints one line per screen: the share of one
# core over the measured time (user + system time from /proc/PID/stat).
# Every screen that only waits should stay under 3% with Ctrl held or not.
# The last line is the skip speed: 3000 messages skipped with Ctrl held,
# in messages per second.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-$HERE/../../build}" && pwd)
SECONDS_EACH=${2:-10}
PARTS=${3:-all}
source "$HERE/common.sh"

measure() {  # measure NAME: idle, then with Ctrl held
    xdotool mousemove --window "$PROBE_WIN" 400 20
    sleep 1
    local idle held
    idle=$(cpu_share "$SECONDS_EACH")
    xdotool windowfocus "$PROBE_WIN" 2>/dev/null
    xdotool keydown ctrl
    sleep 0.5
    held=$(cpu_share "$SECONDS_EACH")
    xdotool keyup ctrl
    printf '%-44s idle %5s%%   Ctrl held %5s%%\n' "$1" "$idle" "$held"
}

if [ "$PARTS" != skip ]; then
# The battle preparation: its magic tab first, then the deployment; the
# right-click menu over it and the save screen from that menu.
start_program "$HERE/scenes/preparation.orpl" || exit 1
new_game
sleep 4
measure "preparation, magic tab (43)"
click 313 531
sleep 2
measure "preparation, deployment (42)"
rclick 300 200
sleep 1.5
measure "right-click menu over the preparation (28)"
click 310 215
sleep 2
measure "save screen over the preparation (15)"
click 200 98  # a free row: saved at once
sleep 1
click 200 98  # now a used one: the question
sleep 1
measure "overwrite question over it (32)"
stop_program

# The sweetheart choice.
start_program "$HERE/scenes/sweetheart.orpl" || exit 1
new_game
sleep 4
measure "sweetheart choice (25)"
stop_program
fi
[ "$PARTS" = screens ] && exit 0

# Text skipped with Ctrl held, until the white of the closing WhiteOut.
start_program "$HERE/scenes/skip.orpl" || exit 1
new_game
sleep 4
xdotool mousemove --window "$PROBE_WIN" 400 20
xdotool windowfocus "$PROBE_WIN" 2>/dev/null
t0=$(date +%s.%N)
xdotool keydown ctrl
for _ in $(seq 1200); do
    [ "$(pixel 400 200)" = "#FFFFFF" ] && break
    sleep 0.05
done
t1=$(date +%s.%N)
xdotool keyup ctrl
echo "$t0 $t1" | awk '{printf "skip speed: 3000 messages in %.2f s, %.0f messages/s\n", $2 - $1, 3000 / ($2 - $1)}'
stop_program
