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
# The installer's own texts (packaging/windows/installer.texts) in each
# language of the message catalogue: an NSIS header of one macro a text
# (tools/catalogue.py nsis), written anew when the texts or a catalogue change.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(teatable_texts "${PROJECT_SOURCE_DIR}/packaging/windows/installer.texts")
set(teatable_texts_header "${PROJECT_BINARY_DIR}/packaging/installer-texts.nsh")
file(GLOB teatable_catalogues "${PROJECT_SOURCE_DIR}/po/*.po")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${teatable_texts}" "${PROJECT_SOURCE_DIR}/po/LINGUAS" ${teatable_catalogues}
    "${PROJECT_SOURCE_DIR}/tools/catalogue.py")
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/packaging")
execute_process(COMMAND "${Python3_EXECUTABLE}" -m tools.catalogue nsis "${teatable_texts}"
    "${teatable_texts_header}"
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
set(teatable_signer "${PROJECT_SOURCE_DIR}/tools/authenticode.py")
set(CPACK_TEATABLE_SIGN python3 "${teatable_signer}" sign)
set(CPACK_NSIS_DEFINES "Target amd64-unicode
!uninstfinalize 'python3 \"${teatable_signer}\" sign \"%1\"' = 0
!finalize 'python3 \"${teatable_signer}\" sign \"%1\"' = 0
!system 'test -z \"$SOURCE_DATE_EPOCH\" || touch --date=\"@$SOURCE_DATE_EPOCH\" NSIS.InstallOptions.ini'
!include WordFunc.nsh
!include /CHARSET=UTF8 \"${teatable_texts_header}\"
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
# older one asks first, and refuses when silent (exit status 2). Its texts,
# in the installer's language, from the header above ($2 takes each).
# TEATABLE_VERSION is the installer's own (cmake/CPackWindowsOptions.cmake).
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS [=[
  ReadRegStr $0 HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\TeaTable" "DisplayVersion"
  StrCmp $0 "" teatable_version_ok
  ${VersionCompare} "${TEATABLE_VERSION}" "$0" $1
  StrCmp $1 "2" 0 teatable_version_ok
  !insertmacro TEATABLE_NEWER_INSTALLED $2
  MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "$2" /SD IDNO IDYES teatable_version_ok
  !insertmacro TEATABLE_NOTHING_CHANGED $2
  DetailPrint "$2"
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
    !insertmacro TEATABLE_SAVER_ON_RESTART $2
    DetailPrint "$2"
    !insertmacro TEATABLE_SAVER_ON_RESTART_NOTICE $2
    MessageBox MB_OK|MB_ICONINFORMATION "$2" /SD IDOK
  teatable_saver_copied:
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  Delete /REBOOTOK "$SYSDIR\teatable.scr"
]=])

include(CPack)
