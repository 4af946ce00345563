#!/bin/sh
# The install as a packager and a player meet it:
#   install_check.sh <build folder> <version>
# - cmake --install under a temporary prefix gives the launcher, the program
#   folder, a .desktop file and metainfo that validate, the icon theme's PNG
#   files and the man page;
# - --version, --help and a wrong command line answer with 0, 0 and 2;
# - with no display the program says so and ends with 1 within 10 s;
# - the installed copy started through its launcher shows its window, and
#   run by an ordinary user from the read-only install it keeps its files
#   under ~/.local/share/veltrane2/save.
build="$1"
version="$2"
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display (run the tests through scripts/test)"
    exit 77
fi
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
chmod 755 "$root"
prefix="$root/prefix"
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
title="ヴェルトレーン２"

cmake --install "$build" --prefix "$prefix" >"$root/install.txt" || { cat "$root/install.txt"; exit 1; }
program="$prefix/lib/veltrane2"
[ -L "$prefix/bin/veltrane2" ] || fail "no launcher link bin/veltrane2"
for name in veltrane2 liborpl.so libveltrane2_movie.so veltrane2.sb TOLVE.TTE data/data00.pak data/data01.pak \
    data/op.mpg; do
    [ -s "$program/$name" ] || fail "lib/veltrane2/$name not installed"
done
for size in 16 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/org.veltrane.Veltrane2.png"
    [ "$(head -c 8 "$png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no PNG $png"
done
[ -s "$prefix/share/man/man6/veltrane2.6" ] || fail "no man page"
desktop-file-validate "$prefix/share/applications/org.veltrane.Veltrane2.desktop" || fail "the .desktop file"
appstreamcli validate --no-net "$prefix/share/metainfo/org.veltrane.Veltrane2.metainfo.xml" >"$root/as.txt" ||
    { cat "$root/as.txt"; fail "the metainfo"; }

# answer <want status> <want text> <stream> <arguments...>
answer() {
    want=$1 text=$2 stream=$3
    shift 3
    "$prefix/bin/veltrane2" "$@" >"$root/out.txt" 2>"$root/err.txt"
    code=$?
    [ "$code" -eq "$want" ] || fail "veltrane2 $*: status $code, not $want"
    grep -q -e "$text" "$root/$stream.txt" || fail "veltrane2 $*: no '$text' on std$stream"
}
answer 0 "^veltrane2 $version\$" out --version
answer 0 "--record FILE" out --help
answer 0 "--developer" out -h
answer 2 "Usage: veltrane2" err --no-such-option
answer 2 "Usage: veltrane2" err --record
answer 2 "Usage: veltrane2" err stray-word

# No display: unset (with and without a runtime folder, where a Wayland
# compositor's socket would be), and one nobody serves.
n=4000
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
# Without a runtime folder the lock lives in /tmp/veltrane2-<uid>, where a
# copy of the game this user is playing would hold it: as root, that case
# runs as the user "nobody", in a home of its own.
bare_home="$root/bare-home"
mkdir -p "$bare_home"
bare_user=""
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$bare_home"
    bare_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
for display in "" "-" ":$n"; do
    start=$(date +%s)
    if [ -z "$display" ]; then
        env -u DISPLAY XDG_RUNTIME_DIR="$root" SDL_AUDIODRIVER=dummy timeout 10 "$prefix/bin/veltrane2" 2>"$root/err.txt"
    elif [ "$display" = "-" ]; then
        # shellcheck disable=SC2086
        env -u DISPLAY -u XDG_RUNTIME_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$bare_home" SDL_AUDIODRIVER=dummy \
            timeout 10 $bare_user "$prefix/bin/veltrane2" 2>"$root/err.txt"
    else
        DISPLAY="$display" XDG_RUNTIME_DIR="$root" SDL_AUDIODRIVER=dummy timeout 10 "$prefix/bin/veltrane2" 2>"$root/err.txt"
    fi
    code=$?
    [ "$code" -eq 1 ] || fail "display '$display': status $code (124: still running after 10 s)"
    grep -q "no display could be opened" "$root/err.txt" || fail "display '$display': not said on stderr"
    [ "$(wc -l <"$root/err.txt")" -eq 1 ] || fail "display '$display': more than one line on stderr: $(cat "$root/err.txt")"
    [ $(($(date +%s) - start)) -le 10 ] || fail "display '$display': took over 10 s"
done

# The installed copy as an ordinary user that cannot write it: as root, the
# user "nobody" (who is given the display's key); else this user with the
# program folder made read-only.
home="$root/home"
mkdir -p "$home/runtime"
chmod 700 "$home" "$home/runtime"
as_player=""
if [ "$(id -u)" -eq 0 ]; then
    if [ -n "${XAUTHORITY:-}" ]; then
        cp "$XAUTHORITY" "$home/.Xauthority"
        export XAUTHORITY="$home/.Xauthority"
    fi
    chown -R 65534:65534 "$home"
    as_player="setpriv --reuid=65534 --regid=65534 --clear-groups"
else
    chmod -R a-w "$program"
fi
# shellcheck disable=SC2086
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$home/runtime" SDL_AUDIODRIVER=dummy \
    VELTRANE2_TRACE=1 $as_player "$prefix/bin/veltrane2" >/dev/null 2>"$root/trace.txt" &
pid=$!
i=0
while ! xwininfo -root -tree 2>/dev/null | grep -q "\"$title\"" && [ "$i" -lt 300 ]; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
    i=$((i + 1))
done
xwininfo -root -tree 2>/dev/null | grep -q "\"$title\"" || fail "the installed copy showed no window titled $title"
sleep 1
kill -TERM "$pid"
i=0
while kill -0 "$pid" 2>/dev/null && [ "$i" -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
kill -9 "$pid" 2>/dev/null
wait "$pid"
code=$?
[ "$code" -eq 0 ] || fail "the installed copy ended with status $code"
saves="$home/.local/share/veltrane2/save"
[ -s "$saves/config.dat" ] || fail "no config.dat in $saves"
[ "$(stat -c %a "$saves" 2>/dev/null)" = 700 ] || fail "$saves is not private to the player"
[ ! -e "$program/save" ] || fail "the install was written to"
grep -q "the player's files are kept in $saves" "$root/trace.txt" || fail "the trace does not name $saves"
chmod -R u+w "$program"
[ "$failed" -eq 0 ] || cat "$root/trace.txt" | tail -20
exit "$failed"
