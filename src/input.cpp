#include "input.h"

#include <GL/glut.h>

#include <cstdlib>

#include "scene_state.h"

namespace {
constexpr unsigned char kEnter = 13;
constexpr float kStep = 1.0F;       // scene units per key press
constexpr int kMaxPointerStep = 5;  // pixels between events; more ends the program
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

void processMousePassiveMotion(int x, int y) {
    // A stored coordinate of 0 or below means there is no usable previous
    // position (the start, or the window's edge): just record this one.
    if (mousex > 0 && mousey > 0 &&
        (std::abs(x - mousex) > kMaxPointerStep || std::abs(y - mousey) > kMaxPointerStep)) {
        std::exit(0);
    }
    mousex = x;
    mousey = y;
}
