// Frame probe, loaded with LD_PRELOAD into a GLUT program (teatable or the
// benchmark's floor) to watch it from inside at almost no cost.
//
// TEATABLE_SWAP_LOG=FILE: one line a buffer swap, "NS W H": CLOCK_MONOTONIC
//   nanoseconds just after the swap returned and the drawable's size in pixels.
//   The size costs a round trip to the X server, so it is asked only until the
//   drawable first covers the screen; afterwards W and H are written as 0.
// TEATABLE_ANGLE_LOG=FILE: the turn angles passed to glRotatef, as
//   "CALLS MIN MAX DISTINCT": rewritten in place at most once a second.
//   DISTINCT counts the different whole-degree values 0..360 seen.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int openLog(const char* variable) {
    const char* path = std::getenv(variable);
    if (path == nullptr || *path == '\0') {
        return -1;
    }
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Writes a whole line; on a write error the log is given up (fd becomes -1)
// rather than disturbing the program.
void writeAll(int& fd, const char* text, int length, off_t offset = -1) {
    size_t done = 0;
    while (length > 0 && done < static_cast<size_t>(length)) {
        const size_t left = static_cast<size_t>(length) - done;
        const ssize_t n = offset < 0
                              ? write(fd, text + done, left)
                              : pwrite(fd, text + done, left, offset + static_cast<off_t>(done));
        if (n <= 0) {
            close(fd);
            fd = -1;
            return;
        }
        done += static_cast<size_t>(n);
    }
}

long long nowNs() {
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) {
        return 0;  // cannot happen for CLOCK_MONOTONIC; 0 reads as "no time"
    }
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// --- buffer swaps --------------------------------------------------------

using SwapFn = void (*)(Display*, GLXDrawable);
SwapFn realSwap = nullptr;
int swapFd = -2;  // -2: not opened yet, -1: not asked for
bool fullScreenSeen = false;

// --- turn angles ---------------------------------------------------------

using RotateFn = void (*)(GLfloat, GLfloat, GLfloat, GLfloat);
RotateFn realRotate = nullptr;
int angleFd = -2;
long long angleCalls = 0;
float angleMin = 0.0F;
float angleMax = 0.0F;
bool angleSeen[361] = {};
int angleDistinct = 0;
long long angleWrittenNs = 0;

}  // namespace

extern "C" void glXSwapBuffers(Display* dpy, GLXDrawable drawable) {
    if (realSwap == nullptr) {
        realSwap = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
        swapFd = openLog("TEATABLE_SWAP_LOG");
    }
    realSwap(dpy, drawable);
    if (swapFd < 0) {
        return;
    }
    const long long t = nowNs();
    unsigned int width = 0;
    unsigned int height = 0;
    if (!fullScreenSeen) {
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        XGetGeometry(dpy, drawable, &root, &x, &y, &width, &height, &border, &depth);
        const Screen* screen = DefaultScreenOfDisplay(dpy);
        fullScreenSeen = static_cast<int>(width) == WidthOfScreen(screen) &&
                         static_cast<int>(height) == HeightOfScreen(screen);
    }
    char line[64] = {};
    const int length = std::snprintf(line, sizeof line, "%lld %u %u\n", t, width, height);
    writeAll(swapFd, line, length);
}

extern "C" void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    if (realRotate == nullptr) {
        realRotate = reinterpret_cast<RotateFn>(dlsym(RTLD_NEXT, "glRotatef"));
        angleFd = openLog("TEATABLE_ANGLE_LOG");
    }
    realRotate(angle, x, y, z);
    if (angleFd < 0) {
        return;
    }
    if (angleCalls == 0 || angle < angleMin) {
        angleMin = angle;
    }
    if (angleCalls == 0 || angle > angleMax) {
        angleMax = angle;
    }
    ++angleCalls;
    const long degree = std::lround(angle);
    if (degree >= 0 && degree <= 360 && !angleSeen[degree]) {
        angleSeen[degree] = true;
        ++angleDistinct;
    }
    const long long t = nowNs();
    if (t - angleWrittenNs >= 1000000000LL) {
        angleWrittenNs = t;
        char line[128] = {};
        // Fixed width, so each rewrite covers the one before.
        const int length = std::snprintf(line, sizeof line, "%20lld %14.6f %14.6f %5d\n",
                                         angleCalls, static_cast<double>(angleMin),
                                         static_cast<double>(angleMax), angleDistinct);
        writeAll(angleFd, line, length, 0);
    }
}
