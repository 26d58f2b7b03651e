#include "scene.h"

#include <GL/glut.h>

#include "scene_state.h"

namespace {

struct Box {
    float x, y, z;              // centre
    float halfX, halfY, halfZ;  // half-extents
    float red, green, blue;
};

// The two chairs face each other across the table, backrests on the outer
// edges of their seats. Drawn first, in this order.
// clang-format off
constexpr Box kChairs[] = {
    //        centre (x, y, z)      half-extents (x, y, z)     colour (r, g, b)
    {  5.0F,  -2.0F,   0.0F,    1.0F,  0.1F,  1.0F,   0.0F, 1.0F, 0.0F},  // right chair, seat
    {  6.0F,  -0.6F,   0.0F,    0.1F,  1.5F,  1.0F,   0.0F, 1.0F, 0.0F},  // right chair, backrest
    {  6.0F,  -3.0F,   0.8F,    0.1F,  1.0F,  0.1F,   0.0F, 1.0F, 0.0F},  // right chair, leg
    {  6.0F,  -3.0F,  -0.8F,    0.1F,  1.0F,  0.1F,   0.0F, 1.0F, 0.0F},  // right chair, leg
    {  4.2F,  -3.0F,   0.8F,    0.1F,  1.0F,  0.1F,   0.0F, 1.0F, 0.0F},  // right chair, leg
    {  4.2F,  -3.0F,  -0.8F,    0.1F,  1.0F,  0.1F,   0.0F, 1.0F, 0.0F},  // right chair, leg
    { -5.0F,  -2.0F,   0.0F,    1.0F,  0.1F,  1.0F,   0.0F, 1.0F, 0.0F},  // left chair, seat
    { -6.0F,  -0.6F,   0.0F,    0.1F,  1.5F,  1.0F,   0.0F, 1.0F, 0.0F},  // left chair, backrest
    { -6.0F,  -3.0F,   0.8F,    0.1F,  1.0F,  0.1F,   0.0F, 1.0F, 0.0F},  // left chair, leg
    { -6.0F,  -3.0F,  -0.8F,    0.1F,  1.0F,  0.1F,   0.0F, 1.0F, 0.0F},  // left chair, leg
    { -4.2F,  -3.0F,   0.8F,    0.1F,  1.0F,  0.1F,   0.0F, 1.0F, 0.0F},  // left chair, leg
    { -4.2F,  -3.0F,  -0.8F,    0.1F,  1.0F,  0.1F,   0.0F, 1.0F, 0.0F},  // left chair, leg
};
// clang-format on

// The floor, 14 by 14 at y = -4, drawn after the chairs: it is lit with the
// normal the last chair leg's bottom face leaves current.
constexpr float kFloor[4][3] = {
    {7.0F, -4.0F, 7.0F}, {-7.0F, -4.0F, 7.0F}, {-7.0F, -4.0F, -7.0F}, {7.0F, -4.0F, -7.0F}};
constexpr float kFloorColour[3] = {1.0F, 0.0F, 0.0F};

// The table group; x and z are offsets from (konumx, konumz).
// clang-format off
constexpr Box kTable[] = {
    //        centre (x, y, z)      half-extents (x, y, z)     colour (r, g, b)
    {  0.0F,   0.0F,   0.0F,    3.0F,  0.1F,  3.0F,   1.0F, 1.0F, 1.0F},  // table top
    { -2.0F,  -2.0F,   2.0F,    0.1F,  2.0F,  0.1F,   1.0F, 1.0F, 1.0F},  // table leg
    {  2.0F,  -2.0F,   2.0F,    0.1F,  2.0F,  0.1F,   1.0F, 1.0F, 1.0F},  // table leg
    { -2.0F,  -2.0F,  -2.0F,    0.1F,  2.0F,  0.1F,   1.0F, 1.0F, 1.0F},  // table leg
    {  2.0F,  -2.0F,  -2.0F,    0.1F,  2.0F,  0.1F,   1.0F, 1.0F, 1.0F},  // table leg
    {  0.0F,   0.1F,   0.0F,    1.0F, 0.01F,  1.0F,   0.0F, 0.0F, 1.0F},  // mat
};
// clang-format on
constexpr float kTeapotHeight = 0.8F;  // above the table group's centre
constexpr GLdouble kTeapotSize = 1.0;
constexpr float kTeapotColour[3] = {0.5F, 0.5F, 0.0F};

constexpr GLfloat kAmbient[] = {0.2F, 0.2F, 0.2F, 1.0F};

struct Light {
    GLenum id;
    GLfloat diffuse[4];
    GLfloat position[4];  // w = 0: a direction
};
constexpr Light kLights[] = {
    {GL_LIGHT0, {0.5F, 0.5F, 0.5F, 1.0F}, {4.0F, 0.0F, 8.0F, 1.0F}},
    {GL_LIGHT1, {0.5F, 0.2F, 0.2F, 1.0F}, {-1.0F, 0.5F, 0.5F, 0.0F}},
    {GL_LIGHT2, {1.0F, 1.0F, 1.0F, 1.0F}, {0.0F, 10.0F, 0.0F, 0.0F}},
};

constexpr float kViewDistance = 8.0F;  // scene origin in front of the viewer

void drawBox(const Box& box, float offsetX, float offsetZ) {
    drawVolume(offsetX + box.x, box.y, offsetZ + box.z, box.halfX, box.halfY, box.halfZ, box.red,
               box.green, box.blue);
}

// A host's drawing over the finished frame, or none.
void (*overlay)() = nullptr;

}  // namespace

void setOverlay(void (*drawOverlay)()) { overlay = drawOverlay; }

void drawVolume(float x, float y, float z, float halfX, float halfY, float halfZ, float red,
                float green, float blue) {
    const float x0 = x - halfX;
    const float x1 = x + halfX;
    const float y0 = y - halfY;
    const float y1 = y + halfY;
    const float z0 = z - halfZ;
    const float z1 = z + halfZ;

    glBegin(GL_QUADS);
    glColor3f(red, green, blue);

    glNormal3f(0.0F, 1.0F, 0.0F);  // top
    glVertex3f(x0, y1, z0);
    glVertex3f(x1, y1, z0);
    glVertex3f(x1, y1, z1);
    glVertex3f(x0, y1, z1);

    glNormal3f(0.0F, 0.0F, 1.0F);  // front
    glVertex3f(x0, y0, z1);
    glVertex3f(x1, y0, z1);
    glVertex3f(x1, y1, z1);
    glVertex3f(x0, y1, z1);

    glNormal3f(1.0F, 0.0F, 0.0F);  // right
    glVertex3f(x1, y0, z0);
    glVertex3f(x1, y1, z0);
    glVertex3f(x1, y1, z1);
    glVertex3f(x1, y0, z1);

    glNormal3f(0.0F, 0.0F, -1.0F);  // back
    glVertex3f(x0, y0, z0);
    glVertex3f(x0, y1, z0);
    glVertex3f(x1, y1, z0);
    glVertex3f(x1, y0, z0);

    glNormal3f(-1.0F, 0.0F, 0.0F);  // left
    glVertex3f(x0, y0, z0);
    glVertex3f(x0, y0, z1);
    glVertex3f(x0, y1, z1);
    glVertex3f(x0, y1, z0);

    glNormal3f(0.0F, -1.0F, 0.0F);  // bottom
    glVertex3f(x0, y0, z0);
    glVertex3f(x1, y0, z0);
    glVertex3f(x1, y0, z1);
    glVertex3f(x0, y0, z1);

    glEnd();
}

void drawSurface(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                 float z3, float x4, float y4, float z4, float red, float green, float blue) {
    glBegin(GL_QUADS);
    glColor3f(red, green, blue);
    glVertex3f(x1, y1, z1);
    glVertex3f(x2, y2, z2);
    glVertex3f(x3, y3, z3);
    glVertex3f(x4, y4, z4);
    glEnd();
}

void drawScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0F, kamerayukseklik, -kViewDistance);

    // Lights are placed before the rotation, so they stay with the viewer.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kAmbient);
    for (const Light& light : kLights) {
        glLightfv(light.id, GL_DIFFUSE, light.diffuse);
        glLightfv(light.id, GL_POSITION, light.position);
    }

    glRotatef(_angle, 0.0F, 1.0F, 0.0F);

    for (const Box& box : kChairs) {
        drawBox(box, 0.0F, 0.0F);
    }
    drawSurface(kFloor[0][0], kFloor[0][1], kFloor[0][2], kFloor[1][0], kFloor[1][1], kFloor[1][2],
                kFloor[2][0], kFloor[2][1], kFloor[2][2], kFloor[3][0], kFloor[3][1], kFloor[3][2],
                kFloorColour[0], kFloorColour[1], kFloorColour[2]);
    for (const Box& box : kTable) {
        drawBox(box, konumx, konumz);
    }

    glTranslatef(konumx, kTeapotHeight, konumz);
    glColor3f(kTeapotColour[0], kTeapotColour[1], kTeapotColour[2]);
    glutSolidTeapot(kTeapotSize);

    if (overlay != nullptr) {
        overlay();
    }
    glutSwapBuffers();
}
