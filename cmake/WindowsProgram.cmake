# Windows: the programs are GUI-subsystem programs (no console window)
# carrying the icon, the manifest and the version information of
# res/teatable.rc.
configure_file(${PROJECT_SOURCE_DIR}/res/teatable.manifest.in
    ${PROJECT_BINARY_DIR}/res/teatable.manifest @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/res/teatable_version.h.in
    ${PROJECT_BINARY_DIR}/res/teatable_version.h @ONLY)
include(${CMAKE_CURRENT_LIST_DIR}/IconGroup.cmake)
teatable_icon_group(${PROJECT_SOURCE_DIR}/res/teatable.ico GLUT_ICON 1
    ${PROJECT_BINARY_DIR}/res/glut_icon.rc)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/res/teatable.ico)

# teatable_windows_program(<target>): <target> becomes such a program, built
# at the top of the build folder. MinGW links libstdc++, libgcc and winpthread
# in, so that only Windows' own DLLs are imported; Release builds are stripped.
# The PE header's TimeDateStamp is 0 (nothing on Windows reads it for a
# program that binds no imports), so that the same sources link to the same
# bytes at any time, whatever build came before (its CheckSum follows).
function(teatable_windows_program target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/res/teatable.rc)
    # The resource compiler reads these generated files; CMake does not scan
    # .rc files for what they include, so a change to one recompiles it here.
    set_property(SOURCE ${PROJECT_SOURCE_DIR}/res/teatable.rc TARGET_DIRECTORY ${target}
        APPEND PROPERTY OBJECT_DEPENDS ${PROJECT_BINARY_DIR}/res/teatable.manifest
        ${PROJECT_BINARY_DIR}/res/teatable_version.h ${PROJECT_BINARY_DIR}/res/glut_icon.rc
        ${PROJECT_SOURCE_DIR}/res/teatable.ico)
    target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/res)
    set_target_properties(${target} PROPERTIES
        WIN32_EXECUTABLE ON
        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    if(MINGW)
        target_link_options(${target} PRIVATE -static $<$<CONFIG:Release>:-s>
            LINKER:--no-insert-timestamp)
    endif()
endfunction()
