# What `cmake --install` puts where. On Linux this is also what makes the
# program show up in a desktop's menu: the desktop entry, hicolor icons, the
# man page and the AppStream metadata, all from packaging/. The pace's numbers
# in the files written here (@TEATABLE_TICK_MS@ and the rest) come from
# src/pace.h, through cmake/Pace.cmake.
include("${PROJECT_SOURCE_DIR}/cmake/Pace.cmake")
include(GNUInstallDirs)

# Directories made by the install are 0755 whatever the umask, as packages need.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian's packages put games in games/ (/usr/games), not bin/. On Windows
# the program sits at the top of its folder.
set(TEATABLE_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Folder of the installed program, relative to the prefix")
if(WIN32)
    set(TEATABLE_INSTALL_BINDIR .)
endif()
install(TARGETS teatable RUNTIME DESTINATION "${TEATABLE_INSTALL_BINDIR}")

if(WIN32)
    # Beside the program: the screen saver and a short README (Windows line ends).
    configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/README.txt"
        "${PROJECT_BINARY_DIR}/packaging/README.txt" @ONLY NEWLINE_STYLE CRLF)
    install(TARGETS teatable_scr RUNTIME DESTINATION "${TEATABLE_INSTALL_BINDIR}")
    install(FILES "${PROJECT_BINARY_DIR}/packaging/README.txt"
        DESTINATION "${TEATABLE_INSTALL_BINDIR}")
endif()

if(UNIX AND NOT APPLE)
    set(TEATABLE_APP_ID "org.quarnsoftware.teatable" CACHE STRING
        "AppStream component id (reverse DNS)")
    set(TEATABLE_HOMEPAGE "https://teatable.example/" CACHE STRING
        "Home page named in the package and the AppStream metadata")
    set(TEATABLE_SCREENSHOT_URL "https://teatable.example/docs/screenshot.png" CACHE STRING
        "Web address of docs/screenshot.png, for software centres")
    set(TEATABLE_ICON_DIR "${PROJECT_SOURCE_DIR}/res/icons" CACHE PATH
        "Folder of the square RGBA icons teatable-<N>.png")
    # Date of the release PROJECT_VERSION, for the AppStream metadata: the
    # date of the changelog's top entry, which is that release's (the release
    # test holds the two versions together).
    file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/debian/changelog" _teatable_trailer
        REGEX "^ -- " LIMIT_COUNT 1)
    if(NOT _teatable_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
        message(FATAL_ERROR "packaging/debian/changelog: no date in '${_teatable_trailer}'")
    endif()
    set(_teatable_day "${CMAKE_MATCH_1}")
    set(_teatable_year "${CMAKE_MATCH_3}")
    set(_teatable_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND _teatable_months "${CMAKE_MATCH_2}" _teatable_month)
    math(EXPR _teatable_month "${_teatable_month} + 1" OUTPUT_FORMAT DECIMAL)
    string(LENGTH "${_teatable_day}" _teatable_length)
    if(_teatable_length EQUAL 1)
        set(_teatable_day "0${_teatable_day}")
    endif()
    if(_teatable_month LESS 10)
        set(_teatable_month "0${_teatable_month}")
    endif()
    set(TEATABLE_RELEASE_DATE "${_teatable_year}-${_teatable_month}-${_teatable_day}")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/packaging/debian/changelog")
    # Every size the artwork comes in, 72 included (a common launcher size).
    set(TEATABLE_ICON_SIZES 16 24 32 48 64 72 128 256)

    set(_teatable_src "${PROJECT_SOURCE_DIR}/packaging")
    set(_teatable_out "${PROJECT_BINARY_DIR}/packaging")
    configure_file("${_teatable_src}/teatable.metainfo.xml.in"
        "${_teatable_out}/untranslated/${TEATABLE_APP_ID}.metainfo.xml" @ONLY)

    # The translations of po/ (one <language>.po for each of po/LINGUAS)
    # merged into the desktop entries and the AppStream metadata, as gettext's
    # msgfmt does it: the metadata by its ITS rules, which msgfmt finds by the
    # file's name. A change to a catalogue re-runs this.
    find_program(TEATABLE_MSGFMT msgfmt REQUIRED)
    set(_teatable_po "${PROJECT_SOURCE_DIR}/po")
    file(GLOB _teatable_catalogues "${_teatable_po}/*.po")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${_teatable_po}/LINGUAS" ${_teatable_catalogues})
    function(teatable_translated kind template output)
        get_filename_component(folder "${output}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        execute_process(COMMAND "${TEATABLE_MSGFMT}" --${kind} "--template=${template}"
            -d "${_teatable_po}" -o "${output}"
            COMMAND_ERROR_IS_FATAL ANY)
    endfunction()
    teatable_translated(xml "${_teatable_out}/untranslated/${TEATABLE_APP_ID}.metainfo.xml"
        "${_teatable_out}/${TEATABLE_APP_ID}.metainfo.xml")
    teatable_translated(desktop "${_teatable_src}/teatable.desktop"
        "${_teatable_out}/teatable.desktop")
    teatable_translated(desktop "${_teatable_src}/screensaver/teatable.desktop.in"
        "${_teatable_out}/screensaver/teatable.desktop.in")
    configure_file("${_teatable_src}/teatable.6" "${_teatable_out}/teatable.6" @ONLY)
    configure_file("${_teatable_src}/debian/changelog" "${_teatable_out}/changelog" COPYONLY)
    configure_file("${_teatable_src}/screensaver/teatable.6x" "${_teatable_out}/teatable.6x" @ONLY)
    set(_teatable_docs teatable.6 teatable.6x changelog)

    # The man pages in each language of po/LINGUAS: po4a translates the
    # English page's source, paragraph by paragraph, from the language's
    # catalogue (every paragraph, or the configure stops), and the pace's
    # numbers go in after (man/<language>/teatable.6, .6x).
    file(STRINGS "${_teatable_po}/LINGUAS" _teatable_linguas REGEX "^[^#]")
    string(REPLACE " " ";" _teatable_linguas "${_teatable_linguas}")
    find_program(TEATABLE_PO4A_TRANSLATE po4a-translate REQUIRED)
    foreach(_teatable_lang IN LISTS _teatable_linguas)
        foreach(_teatable_page teatable.6 screensaver/teatable.6x)
            get_filename_component(_teatable_name "${_teatable_page}" NAME)
            set(_teatable_man "man/${_teatable_lang}/${_teatable_name}")
            file(REMOVE "${_teatable_out}/${_teatable_man}.in")
            execute_process(COMMAND "${TEATABLE_PO4A_TRANSLATE}" --format man --keep 100
                --master "${_teatable_src}/${_teatable_page}" --master-charset UTF-8
                --po "${_teatable_po}/${_teatable_lang}.po"
                --localized "${_teatable_out}/${_teatable_man}.in" --localized-charset UTF-8
                OUTPUT_VARIABLE _teatable_said ERROR_VARIABLE _teatable_said
                COMMAND_ERROR_IS_FATAL ANY)
            if(NOT EXISTS "${_teatable_out}/${_teatable_man}.in")
                message(FATAL_ERROR "po/${_teatable_lang}.po does not translate all of "
                    "packaging/${_teatable_page}: ${_teatable_said}")
            endif()
            configure_file("${_teatable_out}/${_teatable_man}.in" "${_teatable_out}/${_teatable_man}"
                @ONLY)
            list(APPEND _teatable_docs "${_teatable_man}")
        endforeach()
    endforeach()

    # Compressed the Debian way: best ratio, no name and no timestamp inside,
    # so that the same sources give the same bytes. configure_file above makes
    # a change to either source re-run this.
    find_program(TEATABLE_GZIP gzip REQUIRED)
    foreach(_teatable_doc IN LISTS _teatable_docs)
        execute_process(COMMAND "${TEATABLE_GZIP}" -9n -c
            INPUT_FILE "${_teatable_out}/${_teatable_doc}"
            OUTPUT_FILE "${_teatable_out}/${_teatable_doc}.gz"
            COMMAND_ERROR_IS_FATAL ANY)
    endforeach()

    install(FILES "${_teatable_out}/teatable.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    install(FILES "${_teatable_out}/${TEATABLE_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
    install(FILES "${_teatable_out}/teatable.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
    foreach(_teatable_lang IN LISTS _teatable_linguas)
        install(FILES "${_teatable_out}/man/${_teatable_lang}/teatable.6.gz"
            DESTINATION "${CMAKE_INSTALL_MANDIR}/${_teatable_lang}/man6")
    endforeach()
    install(FILES "${_teatable_out}/changelog.gz" "${_teatable_src}/debian/copyright"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
    # The screen-saver hack (src/x11saver) where XScreenSaver runs hacks and
    # mate-screensaver accepts them, its description for XScreenSaver's
    # settings and its theme entry for mate-screensaver.
    if(TARGET teatable_hack)
        install(TARGETS teatable_hack
            RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver")
        configure_file("${_teatable_src}/screensaver/teatable.xml.in"
            "${_teatable_out}/screensaver/teatable.xml" @ONLY)
        install(FILES "${_teatable_out}/screensaver/teatable.xml"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/xscreensaver/config")
        # The theme names the hack by its absolute path, under the prefix the
        # install is made for (`cmake --install --prefix` may give another
        # than the build's): written at install time.
        install(CODE "set(TEATABLE_HACK \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/teatable\")
            configure_file(\"${_teatable_out}/screensaver/teatable.desktop.in\"
                \"${_teatable_out}/screensaver/teatable.desktop\" @ONLY)")
        install(FILES "${_teatable_out}/screensaver/teatable.desktop"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/applications/screensavers")
        install(FILES "${_teatable_out}/teatable.6x.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
        # The hack's messages in each language: the domain's catalogue,
        # where messages.cpp binds it (CMAKE_INSTALL_FULL_LOCALEDIR); and its
        # man page.
        foreach(_teatable_lang IN LISTS _teatable_linguas)
            install(FILES "${_teatable_out}/man/${_teatable_lang}/teatable.6x.gz"
                DESTINATION "${CMAKE_INSTALL_MANDIR}/${_teatable_lang}/man6")
            set(_teatable_mo "${_teatable_out}/locale/${_teatable_lang}/teatable.mo")
            file(MAKE_DIRECTORY "${_teatable_out}/locale/${_teatable_lang}")
            execute_process(COMMAND "${TEATABLE_MSGFMT}" --check -o "${_teatable_mo}"
                "${_teatable_po}/${_teatable_lang}.po"
                COMMAND_ERROR_IS_FATAL ANY)
            install(FILES "${_teatable_mo}"
                DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${_teatable_lang}/LC_MESSAGES")
        endforeach()
    endif()
    foreach(_teatable_size IN LISTS TEATABLE_ICON_SIZES)
        install(FILES "${TEATABLE_ICON_DIR}/teatable-${_teatable_size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_teatable_size}x${_teatable_size}/apps"
            RENAME teatable.png)
    endforeach()
endif()
