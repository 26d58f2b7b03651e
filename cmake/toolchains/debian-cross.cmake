# Cross-building on Debian with its own cross toolchain for another Debian
# architecture, included by the toolchain file of that architecture (the file
# named after its GNU triplet, which sets TEATABLE_DEBIAN_ARCH,
# TEATABLE_GNU_TYPE and CMAKE_SYSTEM_PROCESSOR first). The target's -dev
# packages are installed beside the machine's own through dpkg multiarch
# (libglut-dev:arm64, ...): their libraries are in /usr/lib/<triplet>, which
# CMake searches for this compiler, and their pkg-config files in
# /usr/lib/<triplet>/pkgconfig.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${TEATABLE_GNU_TYPE}-gcc)
set(CMAKE_CXX_COMPILER ${TEATABLE_GNU_TYPE}-g++)
# strip, objcopy, ... come with the compiler's prefix (binutils-<triplet>).

# pkg-config reads only the target's files: with the machine's own in its
# path, the host's -dev packages would stand in for missing target ones.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${TEATABLE_GNU_TYPE}/pkgconfig:/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# The target's programs run here under qemu-user, named explicitly (no binfmt
# handler is involved): `-L /` makes it take the target's dynamic loader and
# libraries from this machine's multiarch folders. ctest and
# gtest_discover_tests run the unit tests through it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${TEATABLE_QEMU_USER} -L /)

# The package's architecture (CPack would ask dpkg, which names the
# machine's own).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TEATABLE_DEBIAN_ARCH})
