// One frame of the native program, for holding the browser's frame against:
// the program's own start-up, reshape and display callback (the core, linked
// against the real GL and GLUT), with the scene state set from the
// command line, in a window of the given size. The frame is read back where
// the display callback swaps buffers and written as a binary PPM.
//
// Usage: native_frame WIDTH HEIGHT ANGLE TABLE_X TABLE_Z VIEW_OFFSET OUT.ppm
// Needs a display (the tests give it a private Xvfb).
#include <GL/glut.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "program.h"
#include "scene.h"
#include "scene_state.h"

namespace {
int gWidth = 0;
int gHeight = 0;
const char* gOut = nullptr;
}  // namespace

// Stands in for freeglut's: the display callback ends its frame here, so the
// back buffer holds the whole frame. Writes it and ends this program.
void glutSwapBuffers() {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(gWidth) * gHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, gWidth, gHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::FILE* f = std::fopen(gOut, "wb");
    if (f == nullptr) {
        std::perror(gOut);
        std::exit(1);
    }
    std::fprintf(f, "P6\n%d %d\n255\n", gWidth, gHeight);
    const std::size_t row = static_cast<std::size_t>(gWidth) * 3;
    for (int y = gHeight - 1; y >= 0; --y) {  // GL's rows run bottom-up
        std::fwrite(rgb.data() + static_cast<std::size_t>(y) * row, 1, row, f);
    }
    const bool ok = std::fclose(f) == 0;
    std::exit(ok ? 0 : 1);
}

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT ANGLE TABLE_X TABLE_Z VIEW_OFFSET OUT.ppm\n",
                     argv[0]);
        return 2;
    }
    gWidth = std::atoi(argv[1]);
    gHeight = std::atoi(argv[2]);
    _angle = std::strtof(argv[3], nullptr);
    konumx = std::strtof(argv[4], nullptr);
    konumz = std::strtof(argv[5], nullptr);
    kamerayukseklik = std::strtof(argv[6], nullptr);
    gOut = argv[7];

    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(gWidth, gHeight);
    glutCreateWindow("teatable native frame");
    initRendering();
    glutReshapeFunc(handleResize);
    glutDisplayFunc(drawScene);
    glutMainLoop();
    return 1;
}
