// Prints the frame the display callback must draw for a given view, one call
// a line ("glVertex3f -2.9 -0.1 -3.1"), for comparison with a real GL trace.
// Usage: print_expected_frame OFFSET TABLE_X TABLE_Z ANGLE
#include <cstdio>
#include <cstdlib>

#include "expected_scene.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OFFSET TABLE_X TABLE_Z ANGLE\n", argv[0]);
        return 2;
    }
    const ViewState view{std::strtof(argv[1], nullptr), std::strtof(argv[2], nullptr),
                         std::strtof(argv[3], nullptr), std::strtof(argv[4], nullptr)};
    for (const Call& call : expectedFrame(view)) {
        std::printf("%s", call.fn.c_str());
        for (double a : call.args) {
            std::printf(" %.9g", a);
        }
        std::printf("\n");
    }
    return 0;
}
