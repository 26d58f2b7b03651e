# Shared by the scripts in scripts/: package installation and paths.
# shellcheck shell=bash

TEATABLE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# What building the program needs on Debian 12 and 13 (Xlib and XInput 2's
# header for the screen-saver hack, gettext's msgfmt and po4a for the translations).
BUILD_PACKAGES=(cmake g++ make pkg-config libglut-dev libglu1-mesa-dev libgl-dev libx11-dev
    libxi-dev gettext po4a)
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
# archive has it (Debian 13): scripts/test adds it, with what it recommends
# for its per-theme settings tool (xfce4-screensaver-configure.py: Python's
# GObject bindings and the typelibs it loads), as a user's apt would.
SAVER_TEST_PACKAGES=(xscreensaver xscreensaver-gl mate-screensaver dbus-daemon x11-utils
    coreutils util-linux)
XFCE_SAVER_TEST_PACKAGES=(xfce4-screensaver python3-gi gir1.2-glib-2.0 gir1.2-gtk-3.0
    gir1.2-libxfce4util-1.0 gir1.2-xfconf-0)
BENCH_PACKAGES=(gnuplot-nox)
# The browser build (Debian's Emscripten, through CMake) and its tests
# (Chromium, and Firefox ESR windowed in a private Xvfb with openbox, driven
# from node by puppeteer-core, which npm installs; npm itself comes with some
# nodejs builds, and from Debian's npm package otherwise).
WEB_BUILD_PACKAGES=(cmake make emscripten nodejs python3 gettext)
WEB_TEST_PACKAGES=(chromium firefox-esr nodejs python3 xvfb openbox x11-utils xdotool imagemagick
    nginx)
# The Windows programs, cross-built with MinGW-w64 (scripts/build-windows;
# python3 and gettext write the saver's resources in each language), and
# their installer (scripts/package-windows).
WINDOWS_BUILD_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev python3 gettext)
WINDOWS_PACK_PACKAGES=(nsis fakeroot osslsigncode)
# Checking signatures in the tests as a user would (osslsigncode, gpg, and
# gpgv and sqv as Debian 12's and 13's apt do), with keys made by openssl and
# gpg.
SIGN_TEST_PACKAGES=(gnupg gpgv osslsigncode openssl sqv)
# Packing: CPack's Debian generator looks at each file with `file` before
# dpkg-shlibdeps; fakeroot packs as root where the build is not run as root.
PACK_PACKAGES=(dpkg-dev binutils gzip file fakeroot)
# The release's APT repository (tools/apt_repository.py): dpkg-scanpackages
# writes its indexes, apt-ftparchive its Release file.
APT_REPOSITORY_PACKAGES=(dpkg-dev apt-utils)
# Proving it on fresh Debian 12 and 13 roots, made by mmdebstrap.
APT_TEST_PACKAGES=(mmdebstrap)
# Checking that two builds are the same bytes (the reproducible label):
# diffoscope says what differs, faketime moves the second build in time.
REPRODUCIBLE_PACKAGES=(diffoscope-minimal faketime unzip xz-utils)
# The architectures the Debian package is also cross-built for, with Debian's
# own cross toolchains, and run on under qemu-user.
CROSS_ARCHES=(arm64 armhf)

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
        # (grep reads what the command printed in full: a grep -q that quits
        # at the first match ends a pipe's writer with SIGPIPE, which
        # pipefail takes for a failure)
        grep -qx 'install ok installed' <<<"$(dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null)" ||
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

# architecture_field ARCH COLUMN: one column of ARCH's line in
# tools/architectures.tsv, the table of the architectures teatable is built
# for (2: the GNU triplet, 4: the qemu-user emulator).
architecture_field() {
    local value
    value=$(awk -F '\t' -v arch="$1" -v column="$2" \
        '!/^#/ && $1 == arch { print $column }' "$TEATABLE_ROOT/tools/architectures.tsv")
    [ -n "$value" ] || { log "no Debian architecture $1 in tools/architectures.tsv"; return 1; }
    printf '%s\n' "$value"
}

# gnu_type ARCH: the GNU triplet of a Debian architecture (arm64:
# aarch64-linux-gnu), which names its cross toolchain and multiarch folders.
gnu_type() { architecture_field "$1" 2; }

# qemu_user ARCH: the qemu-user emulator that runs ARCH's programs here.
qemu_user() { architecture_field "$1" 4; }

# need_architecture ARCH: dpkg takes ARCH's packages too (multiarch), so that
# ARCH's -dev and run-time libraries install beside the machine's own.
need_architecture() {
    [ "$1" = "$(dpkg --print-architecture)" ] && return 0
    grep -qx "$1" <<<"$(dpkg --print-foreign-architectures)" && return 0
    log "adding the foreign architecture $1 to dpkg"
    as_root dpkg --add-architecture "$1"
}

# cross_packages ARCH: what cross-building for ARCH needs besides
# BUILD_PACKAGES: the cross compiler and binutils (strip, objdump for
# dpkg-shlibdeps), and ARCH's own -dev packages.
cross_packages() {
    local gnu
    gnu=$(gnu_type "$1") || return 1
    printf '%s\n' "g++-${gnu//_/-}" "binutils-${gnu//_/-}" "libc6-dev:$1" "libglut-dev:$1" \
        "libglu1-mesa-dev:$1" "libgl-dev:$1" "libx11-dev:$1" "libxi-dev:$1"
}

# need_release_tools: installs, in one go and before anything is built, what
# building every release artefact needs: the Debian packages' (the cross
# architectures' compilers and -dev packages too), the Windows programs' and
# the page's. Installing another architecture's libc6-dev makes apt move the
# machine's own libc6 and libc6-dev to the same version (multiarch packages
# move together), and a header that changes between two builds changes the
# bytes the compiler writes: a script that builds several artefacts calls
# this first, so that they are all built with one set of tools.
need_release_tools() {
    local arch pkgs
    for arch in "${CROSS_ARCHES[@]}"; do
        need_architecture "$arch"
    done
    mapfile -t pkgs < <(release_tools_packages)
    need_packages "${pkgs[@]}" "$@"
}

# release_signing: what a release signs, said in one line, from the variables
# that give the keys (scripts/release), the APT repository's address
# (TEATABLE_APT_URL) among them; fails, saying why, on a certificate given
# without its key or the other way round, on a GnuPG key that the caller's
# GnuPG home does not hold, or on an address apt cannot use, so that a
# release stops before it builds.
release_signing() {
    local what=() file
    if [ -n "${TEATABLE_AUTHENTICODE_CERT:-}${TEATABLE_AUTHENTICODE_KEY:-}" ]; then
        if [ -z "${TEATABLE_AUTHENTICODE_CERT:-}" ] || [ -z "${TEATABLE_AUTHENTICODE_KEY:-}" ]; then
            log "TEATABLE_AUTHENTICODE_CERT and TEATABLE_AUTHENTICODE_KEY go together: set both, or neither"
            return 1
        fi
        for file in "$TEATABLE_AUTHENTICODE_CERT" "$TEATABLE_AUTHENTICODE_KEY"; do
            [ -f "$file" ] || { log "no such file: $file"; return 1; }
        done
        what+=("the Windows programs, uninstaller and installer (Authenticode)")
    fi
    if [ -n "${TEATABLE_APT_URL:-}" ]; then
        (cd "$TEATABLE_ROOT" && python3 -m tools.apt_repository url "$TEATABLE_APT_URL") \
            >/dev/null ||
            { log "TEATABLE_APT_URL: not an address apt can use"; return 1; }
    fi
    if [ -n "${TEATABLE_GPG_KEY:-}" ]; then
        need_packages gnupg >&2
        gpg --batch --list-secret-keys -- "$TEATABLE_GPG_KEY" >/dev/null 2>&1 ||
            { log "TEATABLE_GPG_KEY: no secret key $TEATABLE_GPG_KEY in the GnuPG home"; return 1; }
        what+=("SHA256SUMS (OpenPGP, SHA256SUMS.gpg)")
        local apt="the APT repository (InRelease, Release.gpg)"
        if [ -n "${TEATABLE_APT_URL:-}" ]; then
            what+=("$apt, with teatable-archive-keyring for $TEATABLE_APT_URL")
        else
            what+=("$apt, with no keyring package: no TEATABLE_APT_URL")
        fi
    fi
    local unsigned="no TEATABLE_GPG_KEY (SHA256SUMS and the APT repository unsigned, no keyring package)"
    if [ ${#what[@]} -eq 0 ]; then
        echo "signed nothing: no TEATABLE_AUTHENTICODE_CERT and _KEY, $unsigned"
        return
    fi
    local line="" part
    for part in "${what[@]}"; do
        line+="${line:+; }$part"
    done
    [ -n "${TEATABLE_GPG_KEY:-}" ] || line+="; $unsigned"
    echo "signed: $line"
}

# sign_detached KEY FILE: FILE.gpg, a detached OpenPGP signature of FILE by
# KEY (of the caller's GnuPG home), by SHA-512, which gpg --verify and sqv
# check.
sign_detached() {
    rm -f -- "$2.gpg"
    gpg --batch --yes --local-user "$1" --digest-algo SHA512 --detach-sign --output "$2.gpg" \
        -- "$2"
}

# release_tools_packages: what need_release_tools installs, one a line.
release_tools_packages() {
    local arch
    printf '%s\n' "${BUILD_PACKAGES[@]}" "${PACK_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}" \
        "${WINDOWS_PACK_PACKAGES[@]}" "${WEB_BUILD_PACKAGES[@]}" "${APT_REPOSITORY_PACKAGES[@]}" \
        tar gzip
    for arch in "${CROSS_ARCHES[@]}"; do
        cross_packages "$arch"
    done
}

# cross_test_packages ARCH: what running ARCH's program, hack and unit tests
# here needs: qemu-user, ARCH's Mesa (llvmpipe) and GoogleTest.
cross_test_packages() {
    printf '%s\n' qemu-user "libgl1-mesa-dri:$1" "libglx-mesa0:$1" "libgtest-dev:$1"
}

# reproducible_env: what makes a build the same bytes on any machine, in any
# folder, at any time, under any umask and user name (Debian's Reproducible
# Builds practice): SOURCE_DATE_EPOCH, unless given, is the time of the last
# commit (or, outside git, of the changelog's top entry), which dates every
# file the packages hold; new files are 0644 and folders 0755; one time zone
# and one locale. The build folder's path is kept out of the binaries by the
# -ffile-prefix-map of TEATABLE_PREFIX_MAP, which the scripts add to the
# compiler flags.
reproducible_env() {
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        SOURCE_DATE_EPOCH=$(git -C "$TEATABLE_ROOT" log -1 --format=%ct 2>/dev/null || true)
        if [ -z "$SOURCE_DATE_EPOCH" ]; then
            SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p;T;q' \
                "$TEATABLE_ROOT/packaging/debian/changelog")" +%s)
        fi
    fi
    export SOURCE_DATE_EPOCH
    umask 022
    export TZ=UTC LC_ALL=C.UTF-8
    unset LANGUAGE
    TEATABLE_PREFIX_MAP="-ffile-prefix-map=$TEATABLE_ROOT=."
}

# as_packer COMMAND...: runs a packing command as root (under fakeroot when
# not root), so that archives that record their files' owners record root's.
as_packer() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        fakeroot -- "$@"
    fi
}

# project_version BUILD: the project's version (CMakeLists.txt) as the
# configured build folder BUILD has it.
project_version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# build_release [PACKAGE...]: installs what building the program needs (and
# each PACKAGE), then configures and builds the Release program with the
# release preset: build/release/teatable, and the benchmark's floor and frame
# probe in build/release/bench/. The build's output goes to stderr.
RELEASE_PROGRAM=build/release/teatable
build_release() {
    need_packages "${BUILD_PACKAGES[@]}" "$@"
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$(jobs_count)" >&2
}

# The build folders of the release's artefacts, each named here once: the
# scripts that build them and scripts/release, which clears them first.
PACKAGE_BUILD=build/package        # scripts/package: build/package-<arch> for another architecture
WINDOWS_BUILD=build/windows-cross  # scripts/build-windows (the windows-cross preset's folder)
WINDOWS_PACKAGES=build/windows-package  # scripts/package-windows
FREEGLUT_MINGW=build/freeglut-mingw     # freeglut for MinGW-w64, and its work folder -src
WEB_BUILD=build/emscripten         # scripts/build-web (the emscripten preset's folder)
WEB_PAGE=build/web                 # the page it makes; build/web-test beside it, with test hooks

# clear_artefact_folders: removes every build folder a release artefact comes
# from, and the page's tarball (freeglut's source tarball, checked by its
# SHA-256, is kept).
clear_artefact_folders() {
    (cd "$TEATABLE_ROOT" && rm -rf "$PACKAGE_BUILD" "$PACKAGE_BUILD"-* "$WINDOWS_BUILD" \
        "$WINDOWS_PACKAGES" "$FREEGLUT_MINGW" "$FREEGLUT_MINGW-src" "$WEB_BUILD" "$WEB_PAGE" \
        "$WEB_PAGE-test" build/teatable-*-web.tar.gz)
}

# release_artefacts: what a release is, one name a line, in the order
# scripts/test and scripts/release build them: the Debian package for this
# machine's architecture and for each of CROSS_ARCHES (deb-ARCH), the Windows
# programs' zip and installer (windows), the page (web).
release_artefacts() {
    printf 'deb-%s\n' "$(dpkg --print-architecture)" "${CROSS_ARCHES[@]}"
    printf '%s\n' windows web
}

# build_artefact NAME: builds one of release_artefacts by the script that
# builds it alone, and prints the path of each file it made (deb-ARCH: the
# .deb; windows: the zip, then the installer; web: the page's folder, then
# its tarball). Logs go to stderr.
build_artefact() {
    case "$1" in
        deb-*) "$TEATABLE_ROOT/scripts/package" --arch "${1#deb-}" ;;
        windows) "$TEATABLE_ROOT/scripts/package-windows" ;;
        web) "$TEATABLE_ROOT/scripts/build-web" ;;
        *) log "no artefact called $1"; return 1 ;;
    esac
}

# timed NAME COMMAND...: runs COMMAND and, when TEATABLE_TIMINGS names a file,
# adds a line to it: NAME, the start and the end (seconds since the epoch),
# for the table of where the time went (python3 -m tools.run_report table).
# COMMAND's status is timed's.
timed() {
    local name="$1" start status=0
    shift
    start=$(date +%s.%N)
    "$@" || status=$?
    if [ -n "${TEATABLE_TIMINGS:-}" ]; then
        printf '%s\t%s\t%s\n' "$name" "$start" "$(date +%s.%N)" >>"$TEATABLE_TIMINGS"
    fi
    return "$status"
}

# test_packages: what scripts/test installs besides need_release_tools, one a
# line: every test's tools, Wine, Xephyr and wrestool (icoutils) for the Windows tests, lintian and
# the rest for the package's, qemu-user and each cross architecture's Mesa and
# GoogleTest, the screen savers' daemons and the browsers.
test_packages() {
    local arch
    printf '%s\n' "${HEADLESS_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CHECK_PACKAGES[@]}" \
        "${REPRODUCIBLE_PACKAGES[@]}" wine wine64 icoutils coreutils xserver-xephyr x11-xserver-utils \
        lintian appstream desktop-file-utils man-db dpkg-dev binutils \
        "${SAVER_TEST_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}" "${SIGN_TEST_PACKAGES[@]}" \
        "${APT_TEST_PACKAGES[@]}"
    for arch in "${CROSS_ARCHES[@]}"; do
        cross_test_packages "$arch"
    done
}

# xfce_saver_test_packages: xfce4-screensaver where the archive has it (Debian
# 13; apt's lists must be read first), with what it recommends for its
# per-theme settings tool, as a user's apt would; nothing elsewhere.
xfce_saver_test_packages() {
    if [ -n "$(apt-cache madison xfce4-screensaver 2>/dev/null)" ]; then
        printf '%s\n' "${XFCE_SAVER_TEST_PACKAGES[@]}"
    fi
}
