# Writes the page's files around the program (teatable.js, which the link
# puts in PAGE) from their sources in SOURCE (src/web) and the icons in ICONS:
# teatable.css, page.js, icons/, manifest.webmanifest, sw.js and index.html,
# with the page's translations (TEXTS, tools/catalogue.py page) in its #texts.
#
# Every address the page asks for carries a hash of the file's content
# (teatable.js?v=<hash>): index.html names its files so, the manifest its
# icons, and sw.js keeps them under those addresses, with a hash of them all
# and of the page in its cache's name; index.html names sw.js by its own hash
# too. Whatever changes (the program, the page, its style or script, the
# manifest, an icon), the page's addresses and its service worker change
# with it; nothing else does: no time, no folder goes into a file, and the
# same sources give the same bytes.
#
# cmake -DPAGE=<page folder> -DSOURCE=<src/web> -DICONS=<res/icons>
#       -DICON_SIZES=<256;128;...> -DVERSION=<project version>
#       -DTEXTS=<the translations' JSON> -P page_files.cmake

cmake_minimum_required(VERSION 3.21)

foreach(var PAGE SOURCE ICONS ICON_SIZES VERSION TEXTS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "page_files.cmake needs -D${var}=...")
    endif()
endforeach()

# A teatable.wasm beside teatable.js is left from a build before the
# WebAssembly went inside it: not part of the page.
file(REMOVE ${PAGE}/teatable.wasm)

# version_of(<var> <file>): the first 16 hex digits of the file's SHA-256.
function(version_of var file)
    file(SHA256 ${file} hash)
    string(SUBSTRING "${hash}" 0 16 hash)
    set(${var} ${hash} PARENT_SCOPE)
endfunction()

# with_versions(<text var> <name>...): each @name@ in the text becomes the
# version of PAGE/<name>.
macro(with_versions text)
    foreach(name ${ARGN})
        version_of(version ${PAGE}/${name})
        string(REPLACE "@${name}@" "${version}" ${text} "${${text}}")
    endforeach()
endmacro()

# Copies SOURCE/<name> (or FROM) to PAGE/<name>, byte for byte, unless it is
# there already as it is.
function(copy_file from name)
    configure_file(${from} ${PAGE}/${name} COPYONLY)
endfunction()

if(NOT EXISTS ${PAGE}/teatable.js)
    message(FATAL_ERROR "no ${PAGE}/teatable.js: the program is linked first")
endif()
copy_file(${SOURCE}/teatable.css teatable.css)
copy_file(${SOURCE}/page.js page.js)
set(icons "")
foreach(size ${ICON_SIZES})
    copy_file(${ICONS}/teatable-${size}.png icons/teatable-${size}.png)
    list(APPEND icons icons/teatable-${size}.png)
endforeach()

file(READ ${SOURCE}/manifest.webmanifest manifest)
with_versions(manifest ${icons})
file(WRITE ${PAGE}/manifest.webmanifest "${manifest}")

# The page with every file's version but its service worker's.
set(files teatable.css page.js teatable.js manifest.webmanifest ${icons})
file(READ ${SOURCE}/index.html page)
file(READ ${TEXTS} texts)
string(REPLACE "@TEXTS@" "${texts}" page "${page}")
with_versions(page ${files})

# The worker keeps the page (./) and each file under the address the page
# uses; its build is a hash of the page and of those addresses.
set(addresses "'./'")
set(all "${page}")
foreach(name ${files})
    version_of(version ${PAGE}/${name})
    string(APPEND addresses ",\n  '${name}?v=${version}'")
    string(APPEND all "\n${name}?v=${version}")
endforeach()
string(SHA256 build "${all}")
string(SUBSTRING "${build}" 0 16 build)
file(READ ${SOURCE}/sw.js worker)
string(REPLACE "@VERSION@" "${VERSION}" worker "${worker}")
string(REPLACE "@BUILD@" "${build}" worker "${worker}")
string(REPLACE "@FILES@" "\n  ${addresses}\n" worker "${worker}")
file(WRITE ${PAGE}/sw.js "${worker}")

with_versions(page sw.js)
file(WRITE ${PAGE}/index.html "${page}")
