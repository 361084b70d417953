# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

JPEGBATCH_PACKAGES=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-svg-dev libturbojpeg0-dev libexif-dev libxcb1-dev
    libjpeg62-turbo-dev libexiv2-dev liblcms2-dev qt6-tools-dev qt6-l10n-tools
    fonts-arphic-uming qt6-translations-l10n
    libwebp-dev libheif-dev libpng-dev libtiff-dev
    file
)

# (file: cpack -G DEB reads the program's type with it, see the README.)
# Only the tests need these:
# gsettings and GNOME's schemas let the desktop background be set for real on a
# settings file of the test's own; the package test builds the .deb (dpkg-dev
# and file for cpack's dependency list) and checks its desktop entry and
# AppStream metadata with the desktop's own validators and the package with
# lintian; the manual page is read back by groff; the desktop checks run
# the windows under a window manager on Xvfb (xprop to see it ready, XTest
# to press keys), in a headless Wayland session, with and without XWayland,
# and on two monitors (xrandr names the primary one), and weston draws with
# Mesa's software GL (libegl-mesa0, libgl1-mesa-dri) where a test reads its
# output's pixels; the command line's
# output in a GB18030 locale is checked in one the test makes from the
# sources in locales.
JPEGBATCH_TEST_PACKAGES=(ccache gsettings-desktop-schemas libglib2.0-bin
                         dpkg-dev desktop-file-utils appstream locales
                         lintian groff-base
                         xvfb openbox x11-utils x11-xserver-utils libxcb-xtest0-dev
                         weston xwayland qt6-wayland libegl-mesa0 libgl1-mesa-dri)

ensure_packages() {
    local missing=() pkg
    for pkg in "${JPEGBATCH_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local line="apt-get install -y --no-install-recommends ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Install them as root, then run this script again:" >&2
        echo "    sudo apt-get update && sudo $line" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ccache, where installed, keeps compiled objects between builds and between
# clones: paths are hashed relative to the clone.
# cmake_configure SOURCE-ARGS...: cmake with ccache as the compiler launcher.
cmake_configure() {
    if command -v ccache >/dev/null; then
        set -- "$@" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    fi
    cmake "$@"
}
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi

# configure_and_build [cmake --build arguments...]
configure_and_build() {
    if [ ! -f build/CMakeCache.txt ]; then
        cmake_configure -S . -B build -DCMAKE_BUILD_TYPE=Release
    fi
    cmake --build build --parallel "$(nproc)" "$@"
}
