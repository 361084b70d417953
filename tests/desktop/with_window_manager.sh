#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# with_window_manager.sh PROGRAM [ARGUMENTS...]
# Runs PROGRAM on a display of its own: a fresh Xvfb (a free display number,
# so that tests can run side by side) with openbox managing its windows, as
# on a desktop. Exits with PROGRAM's status.
set -euo pipefail

work=$(mktemp -d)
xvfb_pid= wm_pid=
finish() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

. "$(dirname "$0")/xvfb.sh"
start_xvfb 1280x1024

# openbox is ready once it announces itself on the root window.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; exit 1; }
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
    { echo "openbox did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
