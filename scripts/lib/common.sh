# Shared by the scripts in scripts/: package installation and paths.
# shellcheck shell=bash

TEATABLE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# What building the program needs on Debian 12.
BUILD_PACKAGES=(cmake g++ make pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev)
# What running it on a machine without a display needs.
HEADLESS_PACKAGES=(xvfb openbox x11-utils xdotool imagemagick)
# What the tests need besides those.
TEST_PACKAGES=(googletest libgtest-dev python3 wmctrl apitrace libx11-dev libxfixes-dev
    libgl1-mesa-dri)
# Hardening, static analysis and the benchmark.
CHECK_PACKAGES=(devscripts clang-tidy clang-format cppcheck)
BENCH_PACKAGES=(gnuplot-nox)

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
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

jobs_count() { nproc 2>/dev/null || echo 2; }
