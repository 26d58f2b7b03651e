# teatable_icon_group(<ico> <id> <first image> <out>)
# Writes to <out> a resource script fragment: an icon group named <id> whose
# entries are the images of the icon file <ico>, taken to be the icon
# resources <first image>, <first image> + 1, ... -- the numbers windres gives
# them when that file is the first ICON of the script. A second name for the
# same images, without a second copy of them.
function(teatable_icon_group ico id first out)
    file(READ "${ico}" header HEX LIMIT 4096)
    # An ICO file: a 6-byte header (0, 1, count) and 16-byte directory entries.
    string(SUBSTRING "${header}" 8 4 count_hex)
    math(EXPR count "0x${count_hex}" OUTPUT_FORMAT DECIMAL)
    # Little-endian: swap the two bytes of the 16-bit count.
    math(EXPR count "(${count} >> 8) | ((${count} & 0xff) << 8)")
    set(words "0, 1, ${count}")
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        math(EXPR at "(6 + 16 * ${i}) * 2")
        # width, height, colours, reserved, planes, bits, bytes: the first 12
        # bytes of the entry, as six little-endian 16-bit words.
        set(entry "")
        foreach(w RANGE 5)
            math(EXPR pos "${at} + 4 * ${w}")
            string(SUBSTRING "${header}" ${pos} 2 lo)
            math(EXPR pos "${pos} + 2")
            string(SUBSTRING "${header}" ${pos} 2 hi)
            string(APPEND entry "0x${hi}${lo}, ")
        endforeach()
        math(EXPR image "${first} + ${i}")
        string(APPEND words ",\n    ${entry}${image}")
    endforeach()
    file(CONFIGURE OUTPUT "${out}" CONTENT
        "// Made by cmake/IconGroup.cmake from ${ico}.\n${id} 14\nBEGIN\n    ${words}\nEND\n")
endfunction()
