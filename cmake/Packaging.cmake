# `cpack -G DEB` from a build configured with CMAKE_INSTALL_PREFIX=/usr and
# TEATABLE_INSTALL_BINDIR=games (Debian keeps games in /usr/games) makes
# teatable_<version>_<arch>.deb out of the rules in Install.cmake.
# scripts/package does exactly that. On Windows (the windows-cross build),
# `cpack -G "ZIP;NSIS"` makes teatable-<version>-win64.zip and the installer
# teatable-<version>-win64-setup.exe: scripts/package-windows.
if(WIN32)
    include(cmake/PackagingWindows.cmake)
    return()
endif()
if(NOT (UNIX AND NOT APPLE))
    return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME teatable)
set(CPACK_PACKAGE_VENDOR "Quarn Software")
set(CPACK_PACKAGE_CONTACT
    "teatable maintainers <maintainers@users.noreply.c-seed-32ea19c1.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tea table turning in 3D, full screen, like a screen saver")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TEATABLE_HOMEPAGE}")
# Depends come from the libraries the binary really links, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The screen-saver hack is run by any of the three daemons.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, mate-screensaver, xfce4-screensaver")
# The summary above is the synopsis line; this is the extended description.
set(CPACK_PACKAGE_DESCRIPTION
    "Tea Table fills the screen with a red floor, two green chairs facing each
other and, between them, a white table carrying a blue mat and a teapot,
lit by three lights and turning about its vertical axis. Enter pauses the
turning, the arrow keys move the table, A and Z move the view, and Esc, any
other key or a brisk mouse move ends the program.
.
The package also holds the same scene as a screen-saver hack for
XScreenSaver, mate-screensaver and xfce4-screensaver, with its frame rate
and speed to set in their settings.
.
It draws with OpenGL through freeglut and needs an X display.")

include(CPack)
