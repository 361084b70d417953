# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the desktop scripts. start_xvfb WIDTHxHEIGHT: starts an Xvfb of
# that size on a free display number (so that tests can run side by side),
# waits until it takes clients, sets xvfb_pid and exports DISPLAY. Needs
# $work, a folder of the caller's own; the caller kills $xvfb_pid.
start_xvfb() {
    # Xvfb writes the display number it took once it is ready for clients.
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 1 600); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
        sleep 0.05
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
}
