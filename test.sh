#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is needed, builds the program and its tests, and runs every test
# offscreen. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/common.sh

ensure_packages "${JPEGBATCH_TEST_PACKAGES[@]}"
configure_and_build

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
