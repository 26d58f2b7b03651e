#include "expected_scene.h"

#include <GL/glut.h>

namespace {

// Which end of each axis a box corner takes: 0 for centre - half, 1 for centre + half.
struct Corner {
    int x, y, z;
};
struct Face {
    float normal[3];
    Corner corners[4];
};
// Top, front, right, back, left, bottom.
const Face kFaces[] = {
    {{0, 1, 0}, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}},
    {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
    {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
    {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
    {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
};

struct Object {
    bool inTableGroup;
    float c[3], h[3], colour[3];
};
// clang-format off
const Object kBoxesBeforeFloor[] = {
    {false, { 5.0F, -2.0F,  0.0F}, {1.0F, 0.1F, 1.0F}, {0, 1, 0}},
    {false, { 6.0F, -0.6F,  0.0F}, {0.1F, 1.5F, 1.0F}, {0, 1, 0}},
    {false, { 6.0F, -3.0F,  0.8F}, {0.1F, 1.0F, 0.1F}, {0, 1, 0}},
    {false, { 6.0F, -3.0F, -0.8F}, {0.1F, 1.0F, 0.1F}, {0, 1, 0}},
    {false, { 4.2F, -3.0F,  0.8F}, {0.1F, 1.0F, 0.1F}, {0, 1, 0}},
    {false, { 4.2F, -3.0F, -0.8F}, {0.1F, 1.0F, 0.1F}, {0, 1, 0}},
    {false, {-5.0F, -2.0F,  0.0F}, {1.0F, 0.1F, 1.0F}, {0, 1, 0}},
    {false, {-6.0F, -0.6F,  0.0F}, {0.1F, 1.5F, 1.0F}, {0, 1, 0}},
    {false, {-6.0F, -3.0F,  0.8F}, {0.1F, 1.0F, 0.1F}, {0, 1, 0}},
    {false, {-6.0F, -3.0F, -0.8F}, {0.1F, 1.0F, 0.1F}, {0, 1, 0}},
    {false, {-4.2F, -3.0F,  0.8F}, {0.1F, 1.0F, 0.1F}, {0, 1, 0}},
    {false, {-4.2F, -3.0F, -0.8F}, {0.1F, 1.0F, 0.1F}, {0, 1, 0}},
};
const float kFloorCorners[4][3] = {{7, -4, 7}, {-7, -4, 7}, {-7, -4, -7}, {7, -4, -7}};
// Table group: x and z relative to the group's centre.
const Object kBoxesAfterFloor[] = {
    {true, { 0.0F,  0.0F,  0.0F}, {3.0F, 0.1F,  3.0F}, {1, 1, 1}},
    {true, {-2.0F, -2.0F,  2.0F}, {0.1F, 2.0F,  0.1F}, {1, 1, 1}},
    {true, { 2.0F, -2.0F,  2.0F}, {0.1F, 2.0F,  0.1F}, {1, 1, 1}},
    {true, {-2.0F, -2.0F, -2.0F}, {0.1F, 2.0F,  0.1F}, {1, 1, 1}},
    {true, { 2.0F, -2.0F, -2.0F}, {0.1F, 2.0F,  0.1F}, {1, 1, 1}},
    {true, { 0.0F,  0.1F,  0.0F}, {1.0F, 0.01F, 1.0F}, {0, 0, 1}},
};
// clang-format on

void append(std::vector<Call>& to, const std::vector<Call>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

void appendObject(std::vector<Call>& to, const Object& o, const ViewState& view) {
    // One single-precision addition, as konumx - 2 is konumx + -2 exactly.
    const float cx = o.inTableGroup ? view.tableX + o.c[0] : o.c[0];
    const float cz = o.inTableGroup ? view.tableZ + o.c[2] : o.c[2];
    append(to, expectedBox(cx, o.c[1], cz, o.h[0], o.h[1], o.h[2], o.colour[0], o.colour[1],
                           o.colour[2]));
}

}  // namespace

std::vector<Call> expectedBox(float cx, float cy, float cz, float hx, float hy, float hz, float r,
                              float g, float b) {
    const float lo[3] = {cx - hx, cy - hy, cz - hz};
    const float hi[3] = {cx + hx, cy + hy, cz + hz};
    std::vector<Call> calls{{"glBegin", {GL_QUADS}}, {"glColor3f", {r, g, b}}};
    for (const Face& face : kFaces) {
        calls.push_back({"glNormal3f", {face.normal[0], face.normal[1], face.normal[2]}});
        for (const Corner& k : face.corners) {
            calls.push_back(
                {"glVertex3f", {k.x ? hi[0] : lo[0], k.y ? hi[1] : lo[1], k.z ? hi[2] : lo[2]}});
        }
    }
    calls.push_back({"glEnd"});
    return calls;
}

std::vector<Call> expectedQuad(const float corners[4][3], float r, float g, float b) {
    std::vector<Call> calls{{"glBegin", {GL_QUADS}}, {"glColor3f", {r, g, b}}};
    for (int i = 0; i < 4; ++i) {
        calls.push_back({"glVertex3f", {corners[i][0], corners[i][1], corners[i][2]}});
    }
    calls.push_back({"glEnd"});
    return calls;
}

std::vector<Call> expectedFrame(const ViewState& view) {
    std::vector<Call> calls{
        {"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}},
        {"glMatrixMode", {GL_MODELVIEW}},
        {"glLoadIdentity"},
        {"glTranslatef", {0.0F, view.offset, -8.0F}},
        {"glLightModelfv", {GL_LIGHT_MODEL_AMBIENT, 0.2F, 0.2F, 0.2F, 1.0F}},
        {"glLightfv", {GL_LIGHT0, GL_DIFFUSE, 0.5F, 0.5F, 0.5F, 1.0F}},
        {"glLightfv", {GL_LIGHT0, GL_POSITION, 4.0F, 0.0F, 8.0F, 1.0F}},
        {"glLightfv", {GL_LIGHT1, GL_DIFFUSE, 0.5F, 0.2F, 0.2F, 1.0F}},
        {"glLightfv", {GL_LIGHT1, GL_POSITION, -1.0F, 0.5F, 0.5F, 0.0F}},
        {"glLightfv", {GL_LIGHT2, GL_DIFFUSE, 1.0F, 1.0F, 1.0F, 1.0F}},
        {"glLightfv", {GL_LIGHT2, GL_POSITION, 0.0F, 10.0F, 0.0F, 0.0F}},
        {"glRotatef", {view.angle, 0.0F, 1.0F, 0.0F}},
    };
    for (const Object& o : kBoxesBeforeFloor) {
        appendObject(calls, o, view);
    }
    append(calls, expectedQuad(kFloorCorners, 1, 0, 0));
    for (const Object& o : kBoxesAfterFloor) {
        appendObject(calls, o, view);
    }
    append(calls, {{"glTranslatef", {view.tableX, 0.8F, view.tableZ}},
                   {"glColor3f", {0.5F, 0.5F, 0.0F}},
                   {"glutSolidTeapot", {1.0}},
                   {"glutSwapBuffers"}});
    return calls;
}

std::vector<Call> expectedRenderState() {
    return {{"glEnable", {GL_DEPTH_TEST}}, {"glEnable", {GL_COLOR_MATERIAL}},
            {"glEnable", {GL_LIGHTING}},   {"glEnable", {GL_LIGHT0}},
            {"glEnable", {GL_LIGHT1}},     {"glEnable", {GL_LIGHT2}}};
}

std::vector<Call> expectedResize(int w, int h, double aspect) {
    return {{"glViewport", {0, 0, static_cast<double>(w), static_cast<double>(h)}},
            {"glMatrixMode", {GL_PROJECTION}},
            {"glLoadIdentity"},
            {"gluPerspective", {120.0, aspect, 1.0, 200.0}}};
}
