#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the program needs, builds it in Release into build/, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/common.sh

ensure_packages
configure_and_build --target jpegbatch

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
    echo "Start it under a virtual display instead:  xvfb-run ./run.sh" >&2
    exit 1
fi
exec build/jpegbatch "$@"
