# Hardening of everything built here, for GCC and Clang on Linux: position-
# independent executables, stack canaries, stack clash probes, checked libc
# calls where the size is known (needs optimisation, so only in the optimised
# configurations) and a read-only GOT bound at start-up (full RELRO).
set(TEATABLE_HARDENED OFF)
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
endif()

include(CheckPIESupported)
check_pie_supported(OUTPUT_VARIABLE teatable_pie_message LANGUAGES CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
    message(WARNING "PIE is not supported here: ${teatable_pie_message}")
    return()
endif()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -fstack-clash-protection
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(LINKER:-z,relro LINKER:-z,now)
set(TEATABLE_HARDENED ON)
