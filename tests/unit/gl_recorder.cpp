#include "gl_recorder.h"

#include <GL/freeglut.h>

#include <iomanip>
#include <utility>

namespace {

std::vector<Call>& log() {
    static std::vector<Call> calls;
    return calls;
}

void record(std::string fn, std::vector<double> args = {}, std::string text = {},
            std::uintptr_t target = 0) {
    log().push_back(Call{std::move(fn), std::move(args), std::move(text), target});
}

int viewportWidth = 640;
int viewportHeight = 480;
int elapsedTime = 0;

// A GL array parameter holds four values for the light names the program uses.
std::vector<double> four(GLenum a, const GLfloat* v) {
    return {static_cast<double>(a), v[0], v[1], v[2], v[3]};
}

}  // namespace

void PrintTo(const Call& call, std::ostream* os) {
    *os << call.fn << "(";
    const char* sep = "";
    for (double a : call.args) {
        *os << sep << std::setprecision(9) << a;
        sep = ", ";
    }
    if (!call.text.empty()) {
        *os << sep << '"' << call.text << '"';
        sep = ", ";
    }
    if (call.target != 0) {
        *os << sep << "@0x" << std::hex << call.target << std::dec;
    }
    *os << ")";
}

const std::vector<Call>& recordedCalls() { return log(); }
void clearCalls() {
    log().clear();
    viewportWidth = 640;
    viewportHeight = 480;
    elapsedTime = 0;
}
void setViewportAnswer(int width, int height) {
    viewportWidth = width;
    viewportHeight = height;
}
void setElapsedTimeAnswer(int milliseconds) { elapsedTime = milliseconds; }
void recordCall(const std::string& fn) { record(fn); }

extern "C" {

// The font the frame rate is written in, as libglut names it on X11.
#ifndef _WIN32
void* glutBitmapHelvetica12 = nullptr;
#endif

// GL
void APIENTRY glEnable(GLenum cap) { record("glEnable", {static_cast<double>(cap)}); }
void APIENTRY glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    record("glViewport", {static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                          static_cast<double>(h)});
}
void APIENTRY glMatrixMode(GLenum mode) { record("glMatrixMode", {static_cast<double>(mode)}); }
void APIENTRY glLoadIdentity() { record("glLoadIdentity"); }
void APIENTRY glClear(GLbitfield mask) { record("glClear", {static_cast<double>(mask)}); }
void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) { record("glTranslatef", {x, y, z}); }
void APIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    record("glRotatef", {angle, x, y, z});
}
void APIENTRY glLightModelfv(GLenum pname, const GLfloat* params) {
    record("glLightModelfv", four(pname, params));
}
void APIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    std::vector<double> args = four(pname, params);
    args.insert(args.begin(), static_cast<double>(light));
    record("glLightfv", std::move(args));
}
void APIENTRY glBegin(GLenum mode) { record("glBegin", {static_cast<double>(mode)}); }
void APIENTRY glEnd() { record("glEnd"); }
void APIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) { record("glColor3f", {r, g, b}); }
void APIENTRY glNormal3f(GLfloat x, GLfloat y, GLfloat z) { record("glNormal3f", {x, y, z}); }
void APIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) { record("glVertex3f", {x, y, z}); }

// What a host's overlay uses besides.
void APIENTRY glDisable(GLenum cap) { record("glDisable", {static_cast<double>(cap)}); }
void APIENTRY glGetIntegerv(GLenum pname, GLint* params) {
    record("glGetIntegerv", {static_cast<double>(pname)});
    if (pname == GL_VIEWPORT) {
        params[0] = 0;
        params[1] = 0;
        params[2] = viewportWidth;
        params[3] = viewportHeight;
    }
}
void APIENTRY glPushAttrib(GLbitfield mask) { record("glPushAttrib", {static_cast<double>(mask)}); }
void APIENTRY glPopAttrib() { record("glPopAttrib"); }
void APIENTRY glPushMatrix() { record("glPushMatrix"); }
void APIENTRY glPopMatrix() { record("glPopMatrix"); }
void APIENTRY glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                      GLdouble zFar) {
    record("glOrtho", {left, right, bottom, top, zNear, zFar});
}
void APIENTRY glRasterPos2i(GLint x, GLint y) {
    record("glRasterPos2i", {static_cast<double>(x), static_cast<double>(y)});
}

// GLU
void APIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    record("gluPerspective", {fovy, aspect, zNear, zFar});
}

// GLUT
void FGAPIENTRY glutInit(int* pargc, char** argv) {
    record("glutInit", {static_cast<double>(*pargc)}, {}, reinterpret_cast<std::uintptr_t>(argv));
}
void FGAPIENTRY glutInitDisplayMode(unsigned int mode) {
    record("glutInitDisplayMode", {static_cast<double>(mode)});
}
void FGAPIENTRY glutInitWindowSize(int width, int height) {
    record("glutInitWindowSize", {static_cast<double>(width), static_cast<double>(height)});
}
int FGAPIENTRY glutCreateWindow(const char* title) {
    record("glutCreateWindow", {}, title);
    return 1;
}
void FGAPIENTRY glutSetCursor(int cursor) {
    record("glutSetCursor", {static_cast<double>(cursor)});
}
void FGAPIENTRY glutFullScreen() { record("glutFullScreen"); }
void FGAPIENTRY glutDisplayFunc(void (*callback)()) {
    record("glutDisplayFunc", {}, {}, addressOf(callback));
}
void FGAPIENTRY glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    record("glutKeyboardFunc", {}, {}, addressOf(callback));
}
void FGAPIENTRY glutSpecialFunc(void (*callback)(int, int, int)) {
    record("glutSpecialFunc", {}, {}, addressOf(callback));
}
void FGAPIENTRY glutReshapeFunc(void (*callback)(int, int)) {
    record("glutReshapeFunc", {}, {}, addressOf(callback));
}
void FGAPIENTRY glutPassiveMotionFunc(void (*callback)(int, int)) {
    record("glutPassiveMotionFunc", {}, {}, addressOf(callback));
}
void FGAPIENTRY glutTimerFunc(unsigned int ms, void (*callback)(int), int value) {
    record("glutTimerFunc", {static_cast<double>(ms), static_cast<double>(value)}, {},
           addressOf(callback));
}
void FGAPIENTRY glutMainLoop() { record("glutMainLoop"); }
void FGAPIENTRY glutPostRedisplay() { record("glutPostRedisplay"); }
void FGAPIENTRY glutSwapBuffers() { record("glutSwapBuffers"); }
void FGAPIENTRY glutBitmapString(void* /*font*/, const unsigned char* string) {
    record("glutBitmapString", {}, reinterpret_cast<const char*>(string));
}
int FGAPIENTRY glutGet(GLenum query) {
    record("glutGet", {static_cast<double>(query)});
    return query == GLUT_ELAPSED_TIME ? elapsedTime : 0;
}
void FGAPIENTRY glutSolidTeapot(double size) { record("glutSolidTeapot", {size}); }

}  // extern "C"
