// Test hooks of the web tests' build (build/web-test), never in the shipped
// page: read and set the scene state from the page, the way the native tests
// read it from the GL call stream.
#include <emscripten.h>

#include <cstdint>

#include "scene_state.h"

namespace {
enum Field : std::uint8_t { kAngle, kAnimate, kTableX, kTableZ, kViewOffset, kMouseX, kMouseY };
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE float teatable_test_get(int field) {
    switch (field) {
        case kAngle:
            return _angle;
        case kAnimate:
            return animate ? 1.0F : 0.0F;
        case kTableX:
            return konumx;
        case kTableZ:
            return konumz;
        case kViewOffset:
            return kamerayukseklik;
        case kMouseX:
            return static_cast<float>(mousex);
        case kMouseY:
            return static_cast<float>(mousey);
        default:
            return 0.0F;
    }
}

EMSCRIPTEN_KEEPALIVE void teatable_test_set(int field, float value) {
    switch (field) {
        case kAngle:
            _angle = value;
            break;
        case kAnimate:
            animate = value != 0.0F;
            break;
        case kTableX:
            konumx = value;
            break;
        case kTableZ:
            konumz = value;
            break;
        case kViewOffset:
            kamerayukseklik = value;
            break;
        default:
            break;
    }
}

}  // extern "C"
