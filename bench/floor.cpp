// The benchmark's floor: what any GLUT program in teatable's display mode pays
// for a full-screen frame on the same 25 ms timer, with nothing drawn but the
// clear. teatable's own cost is measured against it.
#include <GL/glut.h>

namespace {

constexpr unsigned int kTickMs = 25;

void display() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

void tick(int /*value*/) {
    glutPostRedisplay();
    glutTimerFunc(kTickMs, tick, 0);
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("teatable floor");
    glutSetCursor(GLUT_CURSOR_NONE);
    glutFullScreen();
    glutDisplayFunc(display);
    glutTimerFunc(kTickMs, tick, 0);
    glutMainLoop();
    return 0;
}
