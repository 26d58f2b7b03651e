/* OpenGL 1.1 vertex lighting for the browser build.
 *
 * Emscripten's legacy-GL emulation draws immediate mode over WebGL, but not
 * with OpenGL 1.1's rules: it expects every vertex of a glBegin/glEnd block to
 * carry the same attributes (we set one colour per block and one normal per
 * face), keeps no current normal from one block to the next (the floor is lit
 * with the one the last chair leg left), ignores GL_COLOR_MATERIAL and treats
 * every light as directional (LIGHT0 is positional).
 *
 * This header is force-included (-include) into every source of the browser
 * build, the program's own and freeglut's teapot. It renames the calls below
 * to the tea_gl* functions of gl11_lighting.cpp, which keep the current colour
 * and normal, the enabled state of lighting, lights, GL_COLOR_MATERIAL and
 * GL_NORMALIZE, the lights and the global ambient, and light each vertex with
 * OpenGL 1.1's lighting equation (one-sided, infinite viewer, no spot lights
 * or attenuation, which the program does not use). The emulation then gets
 * plain coloured vertices with its own lighting off. Everything else passes
 * through untouched.
 */
#ifndef TEATABLE_WEB_GL11_LIGHTING_H
#define TEATABLE_WEB_GL11_LIGHTING_H

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

void tea_glEnable(GLenum cap);
void tea_glDisable(GLenum cap);
GLboolean tea_glIsEnabled(GLenum cap);
void tea_glLightfv(GLenum light, GLenum pname, const GLfloat* params);
void tea_glLightModelfv(GLenum pname, const GLfloat* params);
void tea_glMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
void tea_glColorMaterial(GLenum face, GLenum mode);
void tea_glBegin(GLenum mode);
void tea_glEnd(void);
void tea_glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void tea_glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void tea_glColor3fv(const GLfloat* v);
void tea_glNormal3f(GLfloat x, GLfloat y, GLfloat z);
void tea_glNormal3fv(const GLfloat* v);
void tea_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void tea_glVertex3fv(const GLfloat* v);

#ifdef __cplusplus
}
#endif

#ifndef TEATABLE_GL11_LIGHTING_IMPLEMENTATION
#define glEnable tea_glEnable
#define glDisable tea_glDisable
#define glIsEnabled tea_glIsEnabled
#define glLightfv tea_glLightfv
#define glLightModelfv tea_glLightModelfv
#define glMaterialfv tea_glMaterialfv
#define glColorMaterial tea_glColorMaterial
#define glBegin tea_glBegin
#define glEnd tea_glEnd
#define glColor3f tea_glColor3f
#define glColor4f tea_glColor4f
#define glColor3fv tea_glColor3fv
#define glNormal3f tea_glNormal3f
#define glNormal3fv tea_glNormal3fv
#define glVertex3f tea_glVertex3f
#define glVertex3fv tea_glVertex3fv
#endif

#endif
