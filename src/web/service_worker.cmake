# Writes the page's service worker, PAGE/sw.js, from TEMPLATE (src/web/sw.js):
# its @BUILD@ becomes a hash of the files it keeps, so that a new build is a
# new service worker, with a cache of its own, and its @VERSION@ the project's
# version.
#
# cmake -DPAGE=<page folder> -DTEMPLATE=<sw.js> -DVERSION=<version> -P service_worker.cmake
cmake_minimum_required(VERSION 3.20)  # "@VERSION@" below is text, not a variable

# A teatable.wasm beside teatable.js is left from a build before the
# WebAssembly went inside it: not part of the page.
file(REMOVE ${PAGE}/teatable.wasm)

file(GLOB icons ${PAGE}/icons/*.png)
set(hashes "")
foreach(file ${PAGE}/index.html ${PAGE}/teatable.js ${PAGE}/manifest.webmanifest ${icons})
    file(SHA256 ${file} hash)
    string(APPEND hashes "${hash}\n")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING "${build}" 0 16 build)

file(READ ${TEMPLATE} worker)
string(REPLACE "@BUILD@" "${build}" worker "${worker}")
string(REPLACE "@VERSION@" "${VERSION}" worker "${worker}")
file(WRITE ${PAGE}/sw.js "${worker}")
