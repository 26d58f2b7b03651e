# Run by cpack (CPACK_POST_BUILD_SCRIPTS) once it has made a package, before
# it copies it out, so that the zip is the same bytes from any build of the
# same commit: CPack's ZIP generator adds the staged files in the order the
# build machine's file system lists a folder, which differs from one file
# system to another (ext4 lists by a hash of the names with a seed of each
# file system's own, tmpfs by the time a file was made). The zip is packed
# again from the same staged files, in name order, by the same writer
# (`cmake -E tar`, libarchive, which dates every member SOURCE_DATE_EPOCH as
# CPack's does): only the order changes.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
    return()
endif()
# The files under the zip's top folder, named as the zip names them; GLOB
# sorts them by name. (Folders are left to the files' paths: `cmake -E tar`
# would add a folder's files again, in the file system's order.)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
    "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
    file(REMOVE "${zip}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${zip}" --format=zip -- ${files}
        WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
