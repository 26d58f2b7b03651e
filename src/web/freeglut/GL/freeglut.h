/* Stand-in for freeglut's GL/freeglut.h when compiling freeglut's fg_teapot.c
 * for the browser: Emscripten ships only the standard part of the API. */
#ifndef TEATABLE_WEB_FREEGLUT_H
#define TEATABLE_WEB_FREEGLUT_H
#include <GL/freeglut_std.h>
#endif
