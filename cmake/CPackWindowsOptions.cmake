# Read by cpack once per generator (CPACK_PROJECT_CONFIG_FILE): the
# installer's name says what it is.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
    # The version the installer installs, as its uninstall entry states it
    # (cpack -R may give another than the project's), for the check of the
    # version already installed (cmake/PackagingWindows.cmake).
    string(APPEND CPACK_NSIS_DEFINES "\n!define TEATABLE_VERSION \"${CPACK_PACKAGE_VERSION}\"")
endif()
