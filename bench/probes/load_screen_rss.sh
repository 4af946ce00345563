#!/bin/bash
# The program's peak memory when the load screen lists a slot whose file is
# far larger than any save (512 MB, sparse), and the panel shows it.
#
#   bench/probes/load_screen_rss.sh [build folder]
#
# Prints the peak resident size (VmHWM of /proc/PID/status) at the title and
# after the load screen opened and the slot was hovered. The file is shown
# as damaged without being read: the peak stays near the title's.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-$HERE/../../build}" && pwd)
source "$HERE/common.sh"

PROBE_SAVES=$PROBE_TMP/saves
mkdir -p "$PROBE_SAVES"
truncate -s 512M "$PROBE_SAVES/savedata000.dat"
peak() { awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$PROBE_PID/status"; }

start_program "$HERE/scenes/sweetheart.orpl" || exit 1
for _ in $(seq 60); do
    [ "$(pixel 500 350)" = "#303040" ] && break
    sleep 0.5
done
title=$(peak)
click 398 388  # LOAD
sleep 3
xdotool mousemove --window "$PROBE_WIN" 200 98  # the slot's row: its panel
sleep 2
[ -n "${PROBE_SHOT:-}" ] && shot "$PROBE_SHOT"
echo "peak resident size: $title MB at the title, $(peak) MB with the load screen open on the 512 MB slot"
stop_program
