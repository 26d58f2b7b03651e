// Reports the pointer image the X server shows right now, through XFixes:
// "WIDTHxHEIGHT visible=N", N being the number of pixels with any opacity.
// A hidden pointer has no visible pixels.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cursor_probe: cannot open display\n");
        return 2;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "cursor_probe: no XFixes\n");
        return 2;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr) {
        std::fprintf(stderr, "cursor_probe: no cursor image\n");
        return 2;
    }
    int visible = 0;
    for (int i = 0; i < image->width * image->height; ++i) {
        if ((image->pixels[i] >> 24) != 0) {  // ARGB, alpha in the top byte
            ++visible;
        }
    }
    std::printf("%dx%d visible=%d\n", image->width, image->height, visible);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
