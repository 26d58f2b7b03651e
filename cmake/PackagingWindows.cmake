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
set(teatable_signer "${PROJECT_SOURCE_DIR}/tools/authenticode.py")
set(CPACK_TEATABLE_SIGN python3 "${teatable_signer}" sign)
set(CPACK_NSIS_DEFINES "Target amd64-unicode
!uninstfinalize 'python3 \"${teatable_signer}\" sign \"%1\"' = 0
!finalize 'python3 \"${teatable_signer}\" sign \"%1\"' = 0
!system 'test -z \"$SOURCE_DATE_EPOCH\" || touch --date=\"@$SOURCE_DATE_EPOCH\" NSIS.InstallOptions.ini'
!include WordFunc.nsh
VIProductVersion ${PROJECT_VERSION}.0
VIFileVersion ${PROJECT_VERSION}.0
VIAddVersionKey /LANG=1033 ProductName \"Tea Table\"
VIAddVersionKey /LANG=1033 CompanyName \"Quarn Software\"
VIAddVersionKey /LANG=1033 FileDescription \"Tea Table installer\"
VIAddVersionKey /LANG=1033 FileVersion ${PROJECT_VERSION}
VIAddVersionKey /LANG=1033 ProductVersion ${PROJECT_VERSION}
VIAddVersionKey /LANG=1033 LegalCopyright \"Copyright 2026 Quarn Software\"")
# Over an installed version: a newer or the same one (a repair) installs in
# its place, in the same folder, under the same Apps & features entry; an
# older one asks first, and refuses when silent (exit status 2).
# TEATABLE_VERSION is the installer's own (cmake/CPackWindowsOptions.cmake).
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS [=[
  ReadRegStr $0 HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\TeaTable" "DisplayVersion"
  StrCmp $0 "" teatable_version_ok
  ${VersionCompare} "${TEATABLE_VERSION}" "$0" $1
  StrCmp $1 "2" 0 teatable_version_ok
  MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "Tea Table $0 is installed, which is newer than this installer's ${TEATABLE_VERSION}.$\n$\nReplace it with the older version?" /SD IDNO IDYES teatable_version_ok
  DetailPrint "Tea Table $0 is installed, newer than ${TEATABLE_VERSION}: nothing changed."
  SetErrorLevel 2
  Quit
  teatable_version_ok:
]=])
# The screen saver goes into the system folder. A running one holds its file:
# Windows then puts the new one in its place when it next starts, and the
# installer says so (its finish page offers the restart).
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  ClearErrors
  CopyFiles /SILENT "$INSTDIR\teatable.scr" "$SYSDIR\teatable.scr"
  IfErrors 0 teatable_saver_copied
    Delete "$SYSDIR\teatable.scr.new"
    CopyFiles /SILENT "$INSTDIR\teatable.scr" "$SYSDIR\teatable.scr.new"
    Rename /REBOOTOK "$SYSDIR\teatable.scr.new" "$SYSDIR\teatable.scr"
    DetailPrint "The screen saver is running: its new version takes its place when Windows next starts."
    MessageBox MB_OK|MB_ICONINFORMATION "The Tea Table screen saver is running, so its new version takes its place when Windows next starts. Until then the one that runs now stays." /SD IDOK
  teatable_saver_copied:
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  Delete /REBOOTOK "$SYSDIR\teatable.scr"
]=])

include(CPack)
