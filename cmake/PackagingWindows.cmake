# The Windows packages: a zip of teatable.exe, teatable.scr and README.txt,
# and an NSIS installer (Debian's nsis builds it on Linux) that puts the
# program under Program Files with a Start-menu entry and an uninstall entry,
# and the screen saver in the system folder, where Screen Saver Settings
# looks for it.
set(CPACK_GENERATOR "ZIP;NSIS")
# The NSIS commands below reach the script as written: backslashes, quotes, ${}.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME teatable)
set(CPACK_PACKAGE_VENDOR "Quarn Software")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tea table turning in 3D, full screen, like a screen saver")
set(CPACK_PACKAGE_FILE_NAME "teatable-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Tea Table")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "TeaTable")
# Start menu: Tea Table\Tea Table.lnk (and Uninstall.lnk).
set(CPACK_PACKAGE_EXECUTABLES teatable "Tea Table")
# The same bytes from any build: the staged files dated SOURCE_DATE_EPOCH
# and, in the installer, taken in name order (cmake/CPackStaged.cmake); the
# zip's members in name order (cmake/CPackPacked.cmake).
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/CPackStaged.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/CPackPacked.cmake")
# Read by cpack once per generator: names the installer apart from the zip.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/CPackWindowsOptions.cmake")

set(CPACK_NSIS_PACKAGE_NAME "Tea Table")
set(CPACK_NSIS_DISPLAY_NAME "Tea Table")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME teatable.exe)
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/res/teatable.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/res/teatable.ico")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# A 64-bit installer, as the program is (Debian's nsis has the amd64 stubs):
# Program Files, the system folder and the registry are the 64-bit ones,
# with no redirection to work around.
# The installer's own version information (Properties, Details), the
# project's version as the programs' VERSIONINFO has it.
# The options page CPack writes for the installer at packing time is dated
# SOURCE_DATE_EPOCH before makensis takes it in (ReserveFile keeps its date;
# makensis runs in that page's folder). The program's files are dated by
# cmake/CPackStaged.cmake.
# Given a code-signing certificate and key (TEATABLE_AUTHENTICODE_CERT and
# _KEY at packing time), tools/authenticode.py signs the programs as they are
# staged (cmake/CPackStaged.cmake), the uninstaller before makensis puts it in
# the installer, and the installer; without them it signs nothing.
set(CPACK_TEATABLE_SIGN python3 "${PROJECT_SOURCE_DIR}/tools/authenticode.py" sign)
set(CPACK_NSIS_DEFINES "Target amd64-unicode
!uninstfinalize 'python3 \"${PROJECT_SOURCE_DIR}/tools/authenticode.py\" sign \"%1\"' = 0
!finalize 'python3 \"${PROJECT_SOURCE_DIR}/tools/authenticode.py\" sign \"%1\"' = 0
!system 'test -z \"$SOURCE_DATE_EPOCH\" || touch --date=\"@$SOURCE_DATE_EPOCH\" NSIS.InstallOptions.ini'
VIProductVersion ${PROJECT_VERSION}.0
VIFileVersion ${PROJECT_VERSION}.0
VIAddVersionKey /LANG=1033 ProductName \"Tea Table\"
VIAddVersionKey /LANG=1033 CompanyName \"Quarn Software\"
VIAddVersionKey /LANG=1033 FileDescription \"Tea Table installer\"
VIAddVersionKey /LANG=1033 FileVersion ${PROJECT_VERSION}
VIAddVersionKey /LANG=1033 ProductVersion ${PROJECT_VERSION}
VIAddVersionKey /LANG=1033 LegalCopyright \"Copyright 2026 Quarn Software\"")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  CopyFiles /SILENT "$INSTDIR\teatable.scr" "$SYSDIR\teatable.scr"
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  Delete "$SYSDIR\teatable.scr"
]=])

include(CPack)
