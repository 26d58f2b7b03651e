# Shared by the scripts in scripts/: package installation and paths.
# shellcheck shell=bash

TEATABLE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# What building the program needs on Debian 12 and 13 (Xlib and XInput 2's
# header for the screen-saver hack).
BUILD_PACKAGES=(cmake g++ make pkg-config libglut-dev libglu1-mesa-dev libgl-dev libx11-dev
    libxi-dev)
# What running it on a machine without a display needs.
HEADLESS_PACKAGES=(xvfb openbox x11-utils xdotool imagemagick)
# What the tests need besides those.
TEST_PACKAGES=(googletest libgtest-dev python3 wmctrl apitrace libx11-dev libxfixes-dev
    libgl1-mesa-dri)
# Hardening, static analysis and the benchmark. The lint looks at every host's
# code with that host's headers: MinGW-w64's (C and C++) for src/win,
# Emscripten's for src/web.
CHECK_PACKAGES=(devscripts clang-tidy clang-format cppcheck mingw-w64-x86-64-dev
    g++-mingw-w64-x86-64-posix emscripten)
# The screen-saver tests: the daemons that run the hack (xscreensaver-gl
# brings the tool that picks XScreenSaver's GL visual), a D-Bus session bus
# for mate-screensaver, xev and xwininfo. xfce4-screensaver too where the
# archive has it (Debian 13): scripts/test adds it.
SAVER_TEST_PACKAGES=(xscreensaver xscreensaver-gl mate-screensaver dbus-daemon x11-utils
    coreutils util-linux)
BENCH_PACKAGES=(gnuplot-nox)
# The browser build (Debian's Emscripten, through CMake) and its tests
# (Chromium, and Firefox ESR windowed in a private Xvfb with openbox, driven
# from node by puppeteer-core, which npm installs; npm itself comes with some
# nodejs builds, and from Debian's npm package otherwise).
WEB_BUILD_PACKAGES=(cmake make emscripten nodejs)
WEB_TEST_PACKAGES=(chromium firefox-esr nodejs python3 xvfb openbox x11-utils xdotool imagemagick
    nginx)

log() { printf '==> %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        log "need root to run: $*"
        return 1
    fi
}

# need_packages PKG...: installs, with apt-get, those of PKG that are missing.
need_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$' ||
            missing+=("$pkg")
    done
    [ "${#missing[@]}" -eq 0 ] && return 0
    log "installing: ${missing[*]}"
    # Another apt-get (a second build or test run) may hold dpkg's lock for a
    # while: wait for it rather than fail.
    as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
        --no-install-recommends "${missing[@]}" >/dev/null
}

jobs_count() { nproc 2>/dev/null || echo 2; }

# freeglut's upstream release, the source the Windows and browser builds
# compile (its Debian packages are the same release).
FREEGLUT_VERSION=3.4.0
FREEGLUT_SHA256=3c0bcb915d9b180a97edaebd011b7a1de54583a838644dcd42bb0ea0c6f3eaec

# freeglut_source: prints the folder of freeglut's unpacked upstream source,
# build/freeglut-<version>. The tarball comes through apt from the Debian
# archive this machine uses, from the pool folder that holds its freeglut
# packages (whatever their Debian revision), and must match FREEGLUT_SHA256.
freeglut_source() {
    local tarball="freeglut_$FREEGLUT_VERSION.orig.tar.gz"
    local downloads="$TEATABLE_ROOT/build/downloads"
    local dest="$TEATABLE_ROOT/build/freeglut-$FREEGLUT_VERSION"
    if [ -f "$dest/.sha256-$FREEGLUT_SHA256" ]; then
        printf '%s\n' "$dest"
        return 0
    fi
    mkdir -p "$downloads"
    if ! printf '%s  %s\n' "$FREEGLUT_SHA256" "$downloads/$tarball" | sha256sum -c --status 2>/dev/null; then
        local deb_uri pool
        deb_uri=$(apt-get download --print-uris libglut-dev 2>/dev/null | cut -d"'" -f2)
        if [ -z "$deb_uri" ]; then
            as_root apt-get update -qq
            deb_uri=$(apt-get download --print-uris libglut-dev 2>/dev/null | cut -d"'" -f2)
        fi
        [ -n "$deb_uri" ] || { log "apt knows no archive with freeglut's packages"; return 1; }
        pool="${deb_uri%/*}"
        log "fetching freeglut $FREEGLUT_VERSION's upstream source from $pool"
        rm -f "$downloads/$tarball"
        /usr/lib/apt/apt-helper -qq download-file "$pool/$tarball" "$downloads/$tarball" \
            "SHA256:$FREEGLUT_SHA256" >&2 ||
            { log "could not fetch $pool/$tarball with SHA-256 $FREEGLUT_SHA256"; return 1; }
    fi
    rm -rf "$dest"
    mkdir -p "$dest"
    tar -xzf "$downloads/$tarball" -C "$dest" --strip-components=1
    touch "$dest/.sha256-$FREEGLUT_SHA256"
    printf '%s\n' "$dest"
}
