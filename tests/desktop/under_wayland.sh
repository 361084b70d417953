#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# under_wayland.sh xwayland|wayland-only|run|two-screens|output PROGRAM [ARGUMENTS...]
# Starts PROGRAM's window once in a Wayland session of its own (weston's
# headless compositor, with an X server beside it or without), as a desktop
# would start it: QT_QPA_PLATFORM unset. Checks the platform it comes up on:
# the X server where there is one, else Wayland, where the windows cannot
# place themselves. "run" runs PROGRAM (a test) in a session without X and
# takes its exit status. "two-screens" runs PROGRAM (a test) on the X server
# of a session with two monitors side by side, a 1280×1024 one at the left
# and the primary, 1920×1080, at its right; weston draws them as two windows
# of an Xvfb of its own. "output" runs PROGRAM (a test) in a session without
# X whose one 1024×768 output weston draws into an Xvfb of its own, filling
# it from the top left; the test reads the output's pixels from that X
# server, named in JPEGBATCH_COMPOSITOR_DISPLAY. It draws with GL (Mesa's
# software renderer), as desktop compositors do: with pixman it shows a
# sub-surface's changes at once, where GL shows them only with its parent's.
# The tests get ARGUMENTS.
set -euo pipefail
mode=$1 program=$2
shift 2

work=$(mktemp -d)
chmod 700 "$work"
weston_pid= xvfb_pid=
finish() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

export XDG_RUNTIME_DIR=$work
socket=jpegbatch-test-$$
options=(--socket="$socket" --idle-time=0 --log="$work/weston.log")
if [ "$mode" = two-screens ]; then
    . "$(dirname "$0")/xvfb.sh"
    start_xvfb 3200x1080
    printf '[output]\nname=X1\nmode=1280x1024\n[output]\nname=X2\nmode=1920x1080\n' >"$work/weston.ini"
    options+=(--backend=x11-backend.so --use-pixman --output-count=2 --config="$work/weston.ini" --xwayland)
elif [ "$mode" = output ]; then
    . "$(dirname "$0")/xvfb.sh"
    start_xvfb 1024x768
    options+=(--backend=x11-backend.so --output-count=1 --width=1024 --height=768)
else
    options+=(--backend=headless-backend.so)
    [ "$mode" = xwayland ] && options+=(--xwayland)
fi
weston "${options[@]}" 2>"$work/weston.err" &
weston_pid=$!

# Ready once its socket is there and, with X, the X server's display is told.
ready() {
    [ -S "$work/$socket" ] || return 1
    [ "$mode" = wayland-only ] || [ "$mode" = run ] || [ "$mode" = output ] || grep -q 'xserver listening on display' "$work/weston.log"
}
for _ in $(seq 1 600); do
    ready && break
    kill -0 "$weston_pid" 2>/dev/null || { cat "$work/weston.log" >&2; exit 1; }
    sleep 0.05
done
ready || { echo "weston did not start" >&2; cat "$work/weston.log" >&2; exit 1; }
if [ "$mode" = output ] && ! grep -q 'Using gl renderer' "$work/weston.log"; then
    echo "weston does not draw with GL:" >&2
    cat "$work/weston.log" >&2
    exit 1
fi

compositor_display=${DISPLAY:-}
unset QT_QPA_PLATFORM DISPLAY
export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
if [ "$mode" = xwayland ] || [ "$mode" = two-screens ]; then
    DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n1)
    export DISPLAY
    expected="platform: xcb"
else
    expected="platform: wayland"
fi

if [ "$mode" = two-screens ]; then
    # The X server names its monitors once weston has made its outputs.
    for _ in $(seq 1 600); do
        [ "$(xrandr --listmonitors 2>/dev/null | head -n1)" = "Monitors: 2" ] && break
        sleep 0.05
    done
    right=$(xrandr --listmonitors | awk '$3 ~ /^1920\// {print $NF}')
    [ -n "$right" ] || { echo "no second monitor:" >&2; xrandr --listmonitors >&2; exit 1; }
    xrandr --output "$right" --primary
    export QT_QPA_PLATFORM=xcb
    status=0
    timeout 240 "$program" "$@" || status=$?
    exit "$status"
fi

if [ "$mode" = run ] || [ "$mode" = output ]; then
    if [ "$mode" = output ]; then
        export JPEGBATCH_COMPOSITOR_DISPLAY=$compositor_display QT_QPA_PLATFORM=wayland
    fi
    status=0
    timeout 240 "$program" "$@" || status=$?
    exit "$status"
fi

output=$(JPEGBATCH_PRINT_PLATFORM=1 timeout 120 "$program" 2>"$work/program.log") || {
    echo "the program failed:" >&2
    cat "$work/program.log" >&2
    exit 1
}
echo "$output"
grep -qx "$expected" <<<"$output" || { echo "expected \"$expected\"" >&2; exit 1; }
if [ "$mode" = wayland-only ]; then
    grep -qx "windows place themselves: no" <<<"$output" ||
        { echo "expected the windows not to place themselves" >&2; exit 1; }
fi
