/* Stand-in for freeglut's internal header when compiling its fg_teapot.c for
 * the browser: the teapot needs only the C library's memory and maths functions
 * (memcpy, sqrt) and the "is GLUT initialised" check, which Emscripten's GLUT has
 * no state for. */
#ifndef TEATABLE_WEB_FG_INTERNAL_H
#define TEATABLE_WEB_FG_INTERNAL_H
#include <math.h>
#include <string.h>
#define FREEGLUT_EXIT_IF_NOT_INITIALISED(name) ((void)0)
#endif
