# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) once the files to pack are staged and
# before they are packed, so that a package is the same bytes from any build
# of the same commit:
# - every staged file and folder gets the date that SOURCE_DATE_EPOCH names
#   (the last commit's, as the scripts set it), not the build's: the NSIS
#   installer keeps each file's date to give it back on installation, and the
#   zip keeps them too;
# - the NSIS installer takes the files one by one in name order, and its
#   uninstaller deletes them in name order too: CPack's own `File /r` and its
#   list of files to delete follow the order in which the build machine's
#   file system lists a folder, which differs from one file system to another
#   (ext4 lists by a hash of the names with a seed of each file system's own,
#   tmpfs by the time a file was made).
# - the programs are signed first when a certificate is given
#   (cmake/PackagingWindows.cmake), so that both packages hold signed ones.
if(CPACK_TEATABLE_SIGN)
    file(GLOB_RECURSE programs LIST_DIRECTORIES false
        "${CPACK_TEMPORARY_DIRECTORY}/*.exe" "${CPACK_TEMPORARY_DIRECTORY}/*.scr")
    if(programs)
        execute_process(COMMAND ${CPACK_TEATABLE_SIGN} ${programs} COMMAND_ERROR_IS_FATAL ANY)
    endif()
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
    execute_process(
        COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH}
            "${CPACK_TEMPORARY_DIRECTORY}" ${staged}
        COMMAND_ERROR_IS_FATAL ANY)
endif()

if(CPACK_GENERATOR STREQUAL "NSIS")
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
        "${CPACK_TEMPORARY_DIRECTORY}/*")
    set(install "")
    set(folder "")
    foreach(file IN LISTS files)  # GLOB sorts them by name
        get_filename_component(file_folder "${file}" DIRECTORY)
        if(NOT file_folder STREQUAL folder OR install STREQUAL "")
            set(folder "${file_folder}")
            string(REPLACE "/" "\\" windows_folder "\\${folder}")
            if(folder STREQUAL "")
                set(windows_folder "")
            endif()
            string(APPEND install "  SetOutPath \"$INSTDIR${windows_folder}\"\n")
        endif()
        string(REPLACE "/" "\\" windows_file "${file}")
        string(APPEND install "  File \"\${INST_DIR}\\${windows_file}\"\n")
    endforeach()
    set(CPACK_NSIS_FULL_INSTALL "${install}")

    # The uninstaller: each file, then each folder, deepest first.
    set(delete "")
    foreach(file IN LISTS files)
        string(REPLACE "/" "\\" windows_file "${file}")
        string(APPEND delete "  Delete \"$INSTDIR\\${windows_file}\"\n")
    endforeach()
    set(CPACK_NSIS_DELETE_FILES "${delete}")
    file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
        "${CPACK_TEMPORARY_DIRECTORY}/*")
    list(REMOVE_ITEM folders ${files})
    list(REVERSE folders)  # a folder sorts before what it holds
    set(delete "")
    foreach(folder IN LISTS folders)
        string(REPLACE "/" "\\" windows_folder "${folder}")
        string(APPEND delete "  RMDir \"$INSTDIR\\${windows_folder}\"\n")
    endforeach()
    set(CPACK_NSIS_DELETE_DIRECTORIES "${delete}")
endif()
