/* The two draw helpers freeglut's fg_teapot.c calls, for the browser build.
 *
 * freeglut keeps them in fg_geometry.c, which needs its whole window system
 * core. These follow freeglut's OpenGL 1.0 path (glBegin/glEnd, one normal
 * and one vertex per index) rather than its vertex arrays, so the teapot goes
 * through the same immediate-mode lighting (gl11_lighting.h) as the rest of
 * the scene. The triangles and their order are freeglut's own. Texture
 * coordinates are left out: nothing here is textured.
 */
#include <stddef.h>

#include <GL/gl.h>

/* As fg_teapot.c declares them: their pointers are not to const there. */
void fghDrawGeometrySolid(GLfloat *vertices, GLfloat *normals, GLfloat *textcs, GLsizei numVertices,
                          GLushort *vertIdxs, GLsizei numParts, GLsizei numVertIdxsPerPart);
void fghDrawGeometryWire(GLfloat *vertices, GLfloat *normals, GLsizei numVertices,
                         GLushort *vertIdxs, GLsizei numParts, GLsizei numVertPerPart,
                         GLenum vertexMode, GLushort *vertIdxs2, GLsizei numParts2,
                         GLsizei numVertPerPart2);

/* count vertices from vertIdxs (or in order when it is NULL) as one mode */
static void drawIndexed(GLenum mode, const GLfloat *vertices, const GLfloat *normals,
                        const GLushort *vertIdxs, GLsizei first, GLsizei count) {
    GLsizei i;
    glBegin(mode);
    for (i = first; i < first + count; i++) {
        int idx = 3 * (vertIdxs ? vertIdxs[i] : i);
        glNormal3fv(normals + idx);
        glVertex3fv(vertices + idx);
    }
    glEnd();
}

/* NOLINTNEXTLINE(readability-non-const-parameter): fg_teapot.c declares it so */
void fghDrawGeometrySolid(GLfloat *vertices, GLfloat *normals, GLfloat *textcs, GLsizei numVertices,
                          GLushort *vertIdxs, GLsizei numParts, GLsizei numVertIdxsPerPart) {
    GLsizei i;
    (void)textcs;
    if (!vertIdxs) {
        drawIndexed(GL_TRIANGLES, vertices, normals, NULL, 0, numVertices);
    } else if (numParts > 1) {
        for (i = 0; i < numParts; i++) {
            drawIndexed(GL_TRIANGLE_STRIP, vertices, normals, vertIdxs, i * numVertIdxsPerPart,
                        numVertIdxsPerPart);
        }
    } else {
        drawIndexed(GL_TRIANGLES, vertices, normals, vertIdxs, 0, numVertIdxsPerPart);
    }
}

void fghDrawGeometryWire(GLfloat *vertices, GLfloat *normals, GLsizei numVertices,
                         GLushort *vertIdxs, GLsizei numParts, GLsizei numVertPerPart,
                         GLenum vertexMode, GLushort *vertIdxs2, GLsizei numParts2,
                         GLsizei numVertPerPart2) {
    GLsizei i;
    (void)numVertices;
    for (i = 0; i < numParts; i++) {
        drawIndexed(vertexMode, vertices, normals, vertIdxs, i * numVertPerPart, numVertPerPart);
    }
    for (i = 0; i < numParts2; i++) {
        drawIndexed(GL_LINE_LOOP, vertices, normals, vertIdxs2, i * numVertPerPart2,
                    numVertPerPart2);
    }
}
