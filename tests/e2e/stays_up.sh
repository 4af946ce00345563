#!/bin/sh
# Starts the program on the X display, checks that it is still running after
# a few seconds (window open, frames running), then stops it.
exe="$1"
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display (run the tests through scripts/test)"
    exit 77
fi
runtime=$(mktemp -d)
XDG_RUNTIME_DIR="$runtime" SDL_AUDIODRIVER=dummy "$exe" &
pid=$!
sleep 4
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "the program ended early (exit code $?)"
    rm -rf "$runtime"
    exit 1
fi
# The lock of the single-instance guard is held while it runs.
ls "$runtime" | grep -q 'MUTEX_VELTRANE_2' || { echo "no instance lock"; kill -9 "$pid"; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null
rm -rf "$runtime"
exit 0
