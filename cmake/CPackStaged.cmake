# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) once the files to pack are staged and
# before they are packed, so that a package is the same bytes from any build
# of the same commit:
# - every staged file and folder gets the date that SOURCE_DATE_EPOCH names
#   (the last commit's, as the scripts set it), not the build's: the NSIS
#   installer keeps each file's date to give it back on installation, and the
#   zip keeps them too;
# - the NSIS installer takes the files one by one in name order: CPack's own
#   `File /r` takes them in the order the build machine's file system lists
#   a folder, which differs from folder to folder.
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
endif()
