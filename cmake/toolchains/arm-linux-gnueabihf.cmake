# Debian armhf (32-bit ARMv7 with hardware floating point: Raspberry Pi 2 and
# later, not Pi 1 or Zero, which are ARMv6), with g++-arm-linux-gnueabihf:
# see debian-cross.cmake.
#   cmake -S . -B build/armhf --toolchain cmake/toolchains/arm-linux-gnueabihf.cmake
set(TEATABLE_DEBIAN_ARCH armhf)
set(TEATABLE_GNU_TYPE arm-linux-gnueabihf)
set(TEATABLE_QEMU_USER qemu-arm)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
