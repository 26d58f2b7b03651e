#include "input.h"

#include <GL/glut.h>

#include <cstdlib>

#include "scene_state.h"

namespace {
constexpr unsigned char kEnter = 13;
constexpr float kStep = 1.0F;  // scene units per key press
}  // namespace

void handleKeypress(unsigned char key, int /*x*/, int /*y*/) {
    switch (key) {
        case kEnter:
            animate = !animate;
            break;
        case 'A':
        case 'a':
            kamerayukseklik -= kStep;
            break;
        case 'Z':
        case 'z':
            kamerayukseklik += kStep;
            break;
        default:  // Esc and every key without a binding
            std::exit(0);
    }
}

void processSpecialKeys(int key, int /*x*/, int /*y*/) {
    switch (key) {
        case GLUT_KEY_LEFT:
            konumx -= kStep;
            break;
        case GLUT_KEY_RIGHT:
            konumx += kStep;
            break;
        case GLUT_KEY_UP:
            konumz -= kStep;
            break;
        case GLUT_KEY_DOWN:
            konumz += kStep;
            break;
        default:
            break;
    }
}

bool pointerJumped(int lastX, int lastY, int x, int y) {
    return lastX > 0 && lastY > 0 &&
           (std::abs(x - lastX) > kMaxPointerStep || std::abs(y - lastY) > kMaxPointerStep);
}

void processMousePassiveMotion(int x, int y) {
    if (pointerJumped(mousex, mousey, x, y)) {
        std::exit(0);
    }
    mousex = x;
    mousey = y;
}
