# The numbers of the turning's pace, read from src/pace.h, where the code
# takes them from: the program's own pace, which the screen savers keep by
# default, and the ranges they let a user set. The files written from them
# (XScreenSaver's description of the hack, packaging/screensaver/teatable.xml.in;
# the man pages; the Windows README) name them as @TEATABLE_...@ below.
# Each value must stand in src/pace.h on a line of its own,
# `constexpr <type> <name> = <value>;`: the configure stops where one does not.
set(_teatable_pace_header "${PROJECT_SOURCE_DIR}/src/pace.h")
if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${_teatable_pace_header}")
endif()
file(READ "${_teatable_pace_header}" _teatable_pace_text)
set(_teatable_pace_text "\n${_teatable_pace_text}")

# _teatable_pace(<name> <C++ type> <value pattern> <variable>): <variable> is
# the value of the one line that defines <name>, as written there.
function(_teatable_pace name type pattern variable)
    # (The matches hold no semicolon, which would split CMake's list.)
    string(REGEX MATCHALL "\nconstexpr [^=;\n]* ${name} = [^;\n]*" lines "${_teatable_pace_text}")
    list(LENGTH lines count)
    if(NOT count EQUAL 1 OR
       NOT _teatable_pace_text MATCHES "\nconstexpr ${type} ${name} = ([^;\n]*);\n")
        message(FATAL_ERROR "src/pace.h: want one line 'constexpr ${type} ${name} = <value>;' "
            "(found ${count} lines that define ${name})")
    endif()
    set(value "${CMAKE_MATCH_1}")
    if(NOT value MATCHES "^(${pattern})$")
        message(FATAL_ERROR "src/pace.h: ${name} is '${value}', "
            "not a value that cmake/Pace.cmake reads (${pattern})")
    endif()
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# A float of src/pace.h, 3.0F: as XScreenSaver's sliders take it (3.0) in
# <variable>, as prose writes it (3) in <variable>_SHORT, and in thousandths
# of a degree (3000) in <variable>_MILLI, for the arithmetic below.
function(_teatable_pace_degrees name variable)
    _teatable_pace(${name} float "[0-9]+\\.[0-9]+F" literal)
    string(REGEX REPLACE "F$" "" number "${literal}")
    string(REGEX REPLACE "(\\.[0-9]*[1-9])0+$" "\\1" short "${number}")
    string(REGEX REPLACE "\\.0+$" "" short "${short}")
    string(REGEX MATCH "^([0-9]+)\\.([0-9]+)$" parts "${number}")
    set(whole "${CMAKE_MATCH_1}")
    set(fraction "${CMAKE_MATCH_2}")
    string(LENGTH "${fraction}" digits)
    if(digits GREATER 3)
        message(FATAL_ERROR "src/pace.h: ${name} is '${literal}': at most three decimals")
    endif()
    string(SUBSTRING "${fraction}000" 0 3 fraction)
    string(REGEX REPLACE "^0+([0-9])" "\\1" fraction "${fraction}")
    math(EXPR milli "${whole} * 1000 + ${fraction}")
    if(milli EQUAL 0)
        message(FATAL_ERROR "src/pace.h: ${name} is 0: the scene would not turn")
    endif()
    set(${variable} "${number}" PARENT_SCOPE)
    set(${variable}_SHORT "${short}" PARENT_SCOPE)
    set(${variable}_MILLI "${milli}" PARENT_SCOPE)
endfunction()

# Frames a second at a tick of <milliseconds>, to a tenth: in prose (40,
# 30.3) in <variable>, and as the frame rate drawn over the scene shows it
# (40.0) in <variable>_SHOWN.
function(_teatable_pace_rate milliseconds variable)
    math(EXPR tenths "(10000 + ${milliseconds} / 2) / ${milliseconds}")
    math(EXPR whole "${tenths} / 10")
    math(EXPR tenth "${tenths} % 10")
    if(tenth EQUAL 0)
        set(${variable} "${whole}" PARENT_SCOPE)
    else()
        set(${variable} "${whole}.${tenth}" PARENT_SCOPE)
    endif()
    set(${variable}_SHOWN "${whole}.${tenth}" PARENT_SCOPE)
endfunction()

_teatable_pace(kTickMilliseconds "unsigned int" "[1-9][0-9]*" TEATABLE_TICK_MS)
_teatable_pace(kShortestTickMilliseconds "unsigned int" "[1-9][0-9]*" TEATABLE_SHORTEST_TICK_MS)
_teatable_pace(kLongestTickMilliseconds "unsigned int" "[1-9][0-9]*" TEATABLE_LONGEST_TICK_MS)
_teatable_pace_degrees(kDegreesPerTick TEATABLE_DEGREES)
_teatable_pace_degrees(kSlowestDegreesPerTick TEATABLE_SLOWEST_DEGREES)
_teatable_pace_degrees(kFastestDegreesPerTick TEATABLE_FASTEST_DEGREES)
_teatable_pace(kShowFrameRate bool "true|false" TEATABLE_SHOW_FRAME_RATE)

if(NOT (TEATABLE_SHORTEST_TICK_MS LESS_EQUAL TEATABLE_TICK_MS AND
        TEATABLE_TICK_MS LESS_EQUAL TEATABLE_LONGEST_TICK_MS AND
        TEATABLE_SLOWEST_DEGREES_MILLI LESS_EQUAL TEATABLE_DEGREES_MILLI AND
        TEATABLE_DEGREES_MILLI LESS_EQUAL TEATABLE_FASTEST_DEGREES_MILLI))
    message(FATAL_ERROR "src/pace.h: the program's own pace is outside the screen savers' ranges")
endif()

# --delay takes microseconds.
foreach(_teatable_tick TICK SHORTEST_TICK LONGEST_TICK)
    math(EXPR TEATABLE_${_teatable_tick}_US "${TEATABLE_${_teatable_tick}_MS} * 1000")
endforeach()

# Frames a second: at the default, and at the ends (the shortest tick gives
# the highest rate).
_teatable_pace_rate(${TEATABLE_TICK_MS} TEATABLE_RATE)
_teatable_pace_rate(${TEATABLE_SHORTEST_TICK_MS} TEATABLE_HIGHEST_RATE)
_teatable_pace_rate(${TEATABLE_LONGEST_TICK_MS} TEATABLE_LOWEST_RATE)

# "3 degrees", "1 degree": the turn of a tick at the default, in prose.
if(TEATABLE_DEGREES_SHORT STREQUAL "1")
    set(TEATABLE_TURN_PER_TICK "1 degree")
else()
    set(TEATABLE_TURN_PER_TICK "${TEATABLE_DEGREES_SHORT} degrees")
endif()

# "three seconds": a whole turn at the default, to the nearest second, in words.
math(EXPR _teatable_turn_ms
    "360 * ${TEATABLE_TICK_MS} * 1000 / ${TEATABLE_DEGREES_MILLI}")
math(EXPR _teatable_turn_s "(${_teatable_turn_ms} + 500) / 1000")
set(_teatable_numbers one two three four five six seven eight nine ten eleven twelve)
if(_teatable_turn_s GREATER 0 AND _teatable_turn_s LESS_EQUAL 12)
    math(EXPR _teatable_index "${_teatable_turn_s} - 1")
    list(GET _teatable_numbers ${_teatable_index} _teatable_turn_words)
else()
    set(_teatable_turn_words "${_teatable_turn_s}")
endif()
# The same in digits, for the man pages, which are translated (numbers and
# option names are the same in every language; the words around them are
# the translators').
set(TEATABLE_TURN_SECONDS ${_teatable_turn_s})
if(_teatable_turn_s EQUAL 1)
    set(TEATABLE_TURN_TIME "${_teatable_turn_words} second")
else()
    set(TEATABLE_TURN_TIME "${_teatable_turn_words} seconds")
endif()

# The check box "Show frame rate": an option that turns it on, or one that
# turns it off, whichever is not the default.
if(TEATABLE_SHOW_FRAME_RATE STREQUAL "true")
    set(TEATABLE_FPS_ARG "arg-unset=\"--no-fps\"")
    set(TEATABLE_FPS_DEFAULT "\\-\\-fps")
else()
    set(TEATABLE_FPS_ARG "arg-set=\"--fps\"")
    set(TEATABLE_FPS_DEFAULT "\\-\\-no\\-fps")
endif()
