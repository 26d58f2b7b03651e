"""A window of the test's own for the hack to draw in, as a settings dialog's
preview pane or a daemon's window would be: a plain top-level window in a
colour the scene never shows, made, resized and destroyed through Xlib
(tools.xlib)."""

import ctypes
import ctypes.util

from tools import xlib

BACKGROUND = (255, 0, 255)  # magenta: no part of the scene


def is_background(rgb):
    return rgb[0] >= 240 and rgb[1] <= 15 and rgb[2] >= 240


RED_HIGH = 0xFF0000  # red in the high byte, as in the screen's default visual


class HostWindow:
    """A mapped top-level window of width x height in BACKGROUND, titled title.

    with HostWindow(x.display, 400, 300, "Preview") as host:
        host.wid, host.resize(640, 360), host.destroy()
    """

    def __init__(self, display, width, height, title, visual=None):
        """visual: a visual id for the window (with a colormap of its own), or
        None for the screen's default visual."""
        self._lib = xlib.library()
        self._dpy = xlib.open_display(display)
        root = self._lib.XDefaultRootWindow(self._dpy)
        r, g, b = BACKGROUND
        pixel = (r << 16) | (g << 8) | b
        if visual is None:
            self.wid = self._lib.XCreateSimpleWindow(self._dpy, root, 0, 0, width, height, 0,
                                                     0, pixel)
        else:
            info = xlib.visual_info(self._dpy, visual)
            if info is None:
                raise RuntimeError(f"no visual {visual:#x} on {display}")
            attributes = xlib.SetWindowAttributes(
                background_pixel=pixel, border_pixel=0,
                colormap=self._lib.XCreateColormap(self._dpy, root, info.visual, 0))
            self.wid = self._lib.XCreateWindow(
                self._dpy, root, 0, 0, width, height, 0, info.depth, 1, info.visual,
                xlib.CW_BACK_PIXEL | xlib.CW_BORDER_PIXEL | xlib.CW_COLORMAP,
                ctypes.byref(attributes))
        self._lib.XStoreName(self._dpy, self.wid, title.encode())
        self._lib.XMapWindow(self._dpy, self.wid)
        self._lib.XSync(self._dpy, 0)
        self.alive = True

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.destroy()
        self._lib.XCloseDisplay(self._dpy)
        return False

    def resize(self, width, height):
        self._lib.XResizeWindow(self._dpy, self.wid, width, height)
        self._lib.XSync(self._dpy, 0)

    def destroy(self):
        if self.alive:
            self._lib.XDestroyWindow(self._dpy, self.wid)
            self._lib.XSync(self._dpy, 0)
            self.alive = False


def _visual_layout(dpy, visual):
    """(class, red mask) of a visual."""
    info = xlib.visual_info(dpy, visual)
    return None if info is None else (info.c_class, info.red_mask)


def gl_visuals(display):
    """Visual ids of the 24-bit TrueColor GLX configurations that offer what the
    program asks freeglut for (RGBA, double-buffered, a depth buffer), in the
    order glXChooseFBConfig lists them: freeglut takes the first. Only those
    with red in the high byte: in the others (Debian 13's Xvfb has some),
    Mesa's software rasteriser draws red as blue and blue as red, which is the
    driver's business and would hide the scene's colours from the checks."""
    lib = xlib.library()
    gl = ctypes.CDLL(ctypes.util.find_library("GL") or "libGL.so.1")
    gl.glXChooseFBConfig.restype = ctypes.POINTER(ctypes.c_void_p)
    gl.glXChooseFBConfig.argtypes = [ctypes.c_void_p, ctypes.c_int,
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    gl.glXGetFBConfigAttrib.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int)]
    glx_buffer_size, glx_doublebuffer, glx_depth_size = 2, 5, 12
    glx_render_type, glx_rgba_bit, glx_drawable_type, glx_window_bit = 0x8011, 1, 0x8010, 1
    glx_visual_id = 0x800B
    wanted = (ctypes.c_int * 9)(glx_render_type, glx_rgba_bit, glx_drawable_type,
                                glx_window_bit, glx_doublebuffer, 1, glx_depth_size, 1, 0)
    dpy = lib.XOpenDisplay(display.encode())
    try:
        count = ctypes.c_int()
        configs = gl.glXChooseFBConfig(dpy, 0, wanted, ctypes.byref(count))
        found = []
        for i in range(count.value):
            visual, size = ctypes.c_int(), ctypes.c_int()
            gl.glXGetFBConfigAttrib(dpy, configs[i], glx_visual_id, ctypes.byref(visual))
            gl.glXGetFBConfigAttrib(dpy, configs[i], glx_buffer_size, ctypes.byref(size))
            if (visual.value and size.value == 24 and visual.value not in found and
                    _visual_layout(dpy, visual.value) == (xlib.TRUE_COLOR, RED_HIGH)):
                found.append(visual.value)
        if configs:
            lib.XFree(configs)
        return found
    finally:
        lib.XCloseDisplay(dpy)


def window_info(x, wid):
    """What xwininfo says of a window: parent, visual, geometry relative to
    the parent, map state, override-redirect."""
    out = x.run(["xwininfo", "-id", str(wid)])
    tree = x.run(["xwininfo", "-children", "-id", str(wid)])

    def field(name):
        for line in out.splitlines():
            if line.strip().startswith(name + ":"):
                return line.split(":", 1)[1].strip()
        raise AssertionError(f"xwininfo -id {wid:#x} has no {name!r}")

    parent = next(line.split(":", 1)[1].split()[0] for line in tree.splitlines()
                  if "Parent window id:" in line)
    return {
        "parent": int(parent, 16),
        "visual": int(field("Visual"), 16),
        "geometry": (int(field("Relative upper-left X")), int(field("Relative upper-left Y")),
                     int(field("Width")), int(field("Height"))),
        "viewable": field("Map State") == "IsViewable",
        "override": field("Override Redirect State") == "yes",
    }


def children(x, wid):
    """Ids of a window's children, from the top of the stack down."""
    tree = x.run(["xwininfo", "-children", "-id", str(wid)])
    return [int(line.split()[0], 16) for line in tree.splitlines()
            if line.split() and line.split()[0].startswith("0x")]
