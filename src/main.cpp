// Start-up, window and projection.
#include <GL/glut.h>

#include "input.h"
#include "program.h"
#include "rotation_timer.h"
#include "scene.h"

namespace {
constexpr GLdouble kFieldOfView = 120.0;  // degrees, vertical
constexpr GLdouble kNear = 1.0;
constexpr GLdouble kFar = 200.0;
}  // namespace

// Switched on once, after the window (and with it the GL context) exists.
// Everything else keeps GL's defaults: black clear colour, smooth shading,
// ambient and diffuse of both faces following the current colour.
void initRendering() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHT2);
}

// GLUT reshape callback: viewport over the whole window and a fresh projection.
void handleResize(int w, int h) {
    // A minimised or collapsed window can report a height of 0; clamp it so
    // the aspect ratio stays finite.
    if (h < 1) {
        h = 1;
    }
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, static_cast<GLdouble>(w) / static_cast<GLdouble>(h), kNear, kFar);
}

int main(int argc, char** argv) {
    glutInit(&argc, argv);  // GLUT takes its own options (-display, ...); we have none
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Quarn Software");
    glutSetCursor(GLUT_CURSOR_NONE);
    glutFullScreen();
    initRendering();

    glutDisplayFunc(drawScene);
    glutKeyboardFunc(handleKeypress);
    glutSpecialFunc(processSpecialKeys);
    glutReshapeFunc(handleResize);
    glutPassiveMotionFunc(processMousePassiveMotion);
    glutTimerFunc(tickDelay(), update, 0);  // the first tick; each re-arms the next

    glutMainLoop();
    return 0;
}

int runEmbeddedScene(int argc, char** argv, const SceneHost& host) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    // A pane not yet laid out can be 0 wide or high; GLUT needs a window.
    glutInitWindowSize(host.width > 0 ? host.width : 1, host.height > 0 ? host.height : 1);
    host.adoptNextWindow();
    glutCreateWindow("Quarn Software");
    if (!host.windowAdopted()) {
        return 1;
    }
    initRendering();

    glutDisplayFunc(drawScene);
    glutReshapeFunc(handleResize);
    glutTimerFunc(tickDelay(), update, 0);
    glutTimerFunc(host.watchMilliseconds, host.watch, 0);

    glutMainLoop();
    return 0;
}
