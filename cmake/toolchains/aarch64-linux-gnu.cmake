# Debian arm64 (64-bit ARMv8: Raspberry Pi 3 and later with a 64-bit system,
# most arm boards), with g++-aarch64-linux-gnu: see debian-cross.cmake.
#   cmake -S . -B build/arm64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
set(TEATABLE_DEBIAN_ARCH arm64)
set(TEATABLE_GNU_TYPE aarch64-linux-gnu)
set(TEATABLE_QEMU_USER qemu-aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
