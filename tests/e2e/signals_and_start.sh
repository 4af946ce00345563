#!/bin/sh
# The real program on the X display, each run in a program folder of its own:
# - SIGTERM and SIGINT end it without the quit question, with exit code 0,
#   after it wrote its settings and game.dat as at a normal quit;
# - links planted at the temporary names of its files while it runs are
#   not written through, and its files are written in their place;
# - with its script library cut short it says so on stderr and ends with
#   exit code 1 (the loader would otherwise kill it with SIGBUS).
exe="$1"
build=$(dirname "$exe")
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display (run the tests through scripts/test)"
    exit 77
fi
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failed=0

# make_folder <name>: a program folder with the built program and demo data.
make_folder() {
    f="$root/$1"
    mkdir -p "$f/data"
    cp "$exe" "$f/"
    for name in liborpl.so veltrane2.sb TOLVE.TTE data/data00.pak data/data01.pak data/op.mpg; do
        ln -s "$build/$name" "$f/$name"
    done
    mkdir -p "$f/runtime" "$f/config"
}

# start <folder>: runs the program in the background; $pid is its id.
start() {
    XDG_RUNTIME_DIR="$1/runtime" XDG_CONFIG_HOME="$1/config" SDL_AUDIODRIVER=dummy \
        "$1/veltrane2" 2>"$1/stderr.txt" &
    pid=$!
}

# finish <seconds>: waits for $pid to end; $code is its exit status (124
# when it had to be killed).
finish() {
    i=0
    while kill -0 "$pid" 2>/dev/null && [ "$i" -lt "$(($1 * 10))" ]; do
        sleep 0.1
        i=$((i + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid"
        wait "$pid" 2>/dev/null
        code=124
    else
        wait "$pid"
        code=$?
    fi
}

fail() {
    echo "FAIL: $*"
    failed=1
}

for sig in TERM INT; do
    make_folder "$sig"
    f="$root/$sig"
    start "$f"
    # Up: the single-instance lock is held and the logo has begun.
    i=0
    while ! ls "$f/runtime" | grep -q MUTEX_VELTRANE_2 && [ "$i" -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    sleep 2
    kill -s "$sig" "$pid"
    finish 20
    [ "$code" -eq 0 ] || fail "SIG$sig: exit code $code (124: still running, the quit question?)"
    for file in config.dat game.dat; do
        [ -s "$f/save/$file" ] || fail "SIG$sig: save/$file not written"
    done
done

make_folder links
f="$root/links"
start "$f"
i=0
while ! ls "$f/runtime" | grep -q MUTEX_VELTRANE_2 && [ "$i" -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
sleep 2
printf 'theirs' >"$root/victim"
mkdir -p "$f/save"
for file in config.dat game.dat latest.dat; do
    for tag in "" .00000000 .aaaaaaaa .tmp00000; do ln -s "$root/victim" "$f/save/$file$tag.tmp"; done
done
kill -s TERM "$pid"
finish 20
[ "$code" -eq 0 ] || fail "planted links: exit code $code"
[ "$(cat "$root/victim")" = theirs ] || fail "planted links: a write went through a link"
for file in config.dat game.dat; do
    { [ -f "$f/save/$file" ] && [ ! -L "$f/save/$file" ] && [ -s "$f/save/$file" ]; } ||
        fail "planted links: save/$file not written as a file of its own"
done

make_folder cut
f="$root/cut"
rm "$f/liborpl.so"
head -c 65536 "$build/liborpl.so" >"$f/liborpl.so"
start "$f"
# The refusal's message box waits for the user; the line on stderr comes
# first. SIGTERM then closes the box.
i=0
while ! grep -q liborpl.so "$f/stderr.txt" 2>/dev/null && kill -0 "$pid" 2>/dev/null && [ "$i" -lt 150 ]; do
    sleep 0.1
    i=$((i + 1))
done
kill -s TERM "$pid" 2>/dev/null
finish 20
[ "$code" -eq 1 ] || fail "cut-short library: exit code $code (135: SIGBUS)"
grep -q 'liborpl.so が壊れているため、ゲームを起動できません。' "$f/stderr.txt" ||
    fail "cut-short library: stderr says: $(cat "$f/stderr.txt")"

[ "$failed" -eq 0 ] && echo "all cases passed"
exit "$failed"
