# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) once the files to pack are staged and
# before they are packed: every staged file and folder gets the date that
# SOURCE_DATE_EPOCH names (the last commit's, as the scripts set it), so that
# the packages store that date, not the time of the build: the NSIS installer
# keeps each file's date to give it back on installation, and the zip keeps
# the dates too.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
execute_process(
    COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH}
        "${CPACK_TEMPORARY_DIRECTORY}" ${staged}
    COMMAND_ERROR_IS_FATAL ANY)
