#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# under_wayland.sh xwayland|wayland-only|run PROGRAM
# Starts PROGRAM's window once in a Wayland session of its own (weston's
# headless compositor, with an X server beside it or without), as a desktop
# would start it: QT_QPA_PLATFORM unset. Checks the platform it comes up on:
# the X server where there is one, else Wayland, where the windows cannot
# place themselves. "run" runs PROGRAM (a test) in a session without X and
# takes its exit status.
set -euo pipefail
mode=$1 program=$2

work=$(mktemp -d)
chmod 700 "$work"
weston_pid=
finish() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

export XDG_RUNTIME_DIR=$work
socket=jpegbatch-test-$$
options=(--backend=headless-backend.so --socket="$socket" --idle-time=0 --log="$work/weston.log")
[ "$mode" = xwayland ] && options+=(--xwayland)
weston "${options[@]}" 2>"$work/weston.err" &
weston_pid=$!

# Ready once its socket is there and, with X, the X server's display is told.
ready() {
    [ -S "$work/$socket" ] || return 1
    [ "$mode" != xwayland ] || grep -q 'xserver listening on display' "$work/weston.log"
}
for _ in $(seq 1 600); do
    ready && break
    kill -0 "$weston_pid" 2>/dev/null || { cat "$work/weston.log" >&2; exit 1; }
    sleep 0.05
done
ready || { echo "weston did not start" >&2; cat "$work/weston.log" >&2; exit 1; }

unset QT_QPA_PLATFORM DISPLAY
export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
if [ "$mode" = xwayland ]; then
    DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n1)
    export DISPLAY
    expected="platform: xcb"
else
    expected="platform: wayland"
fi

if [ "$mode" = run ]; then
    status=0
    timeout 240 "$program" || status=$?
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
