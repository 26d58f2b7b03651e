"""Xlib through ctypes, for the few windows the toolkit and the tests make
themselves (no toolkit needed): libX11 with the functions they call typed,
the structures those take, and opening a display.

    x = xlib.library()
    dpy = xlib.open_display(":1")
    wid = x.XCreateSimpleWindow(dpy, x.XDefaultRootWindow(dpy), 0, 0, 16, 16, 0, 0, 0)
"""

import ctypes
import ctypes.util
import functools

_DISPLAY = ctypes.c_void_p  # Display *
_XID = ctypes.c_ulong       # Window, Colormap, VisualID
_INT, _UINT = ctypes.c_int, ctypes.c_uint


class VisualInfo(ctypes.Structure):  # XVisualInfo
    _fields_ = [("visual", ctypes.c_void_p), ("visualid", ctypes.c_ulong),
                ("screen", ctypes.c_int), ("depth", ctypes.c_int), ("c_class", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("colormap_size", ctypes.c_int),
                ("bits_per_rgb", ctypes.c_int)]


class SetWindowAttributes(ctypes.Structure):  # XSetWindowAttributes
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


# XCreateWindow's value mask, XGetVisualInfo's, a visual's class.
CW_BACK_PIXEL, CW_BORDER_PIXEL, CW_COLORMAP = 1 << 1, 1 << 3, 1 << 13
VISUAL_ID_MASK = 0x1
TRUE_COLOR = 4

# name: (result, arguments)
_FUNCTIONS = {
    "XOpenDisplay": (_DISPLAY, [ctypes.c_char_p]),
    "XCloseDisplay": (_INT, [_DISPLAY]),
    "XDefaultRootWindow": (_XID, [_DISPLAY]),
    "XCreateSimpleWindow": (_XID, [_DISPLAY, _XID, _INT, _INT, _UINT, _UINT, _UINT,
                                   ctypes.c_ulong, ctypes.c_ulong]),
    "XCreateWindow": (_XID, [_DISPLAY, _XID, _INT, _INT, _UINT, _UINT, _UINT, _INT, _UINT,
                             ctypes.c_void_p, ctypes.c_ulong,
                             ctypes.POINTER(SetWindowAttributes)]),
    "XMapWindow": (_INT, [_DISPLAY, _XID]),
    "XUnmapWindow": (_INT, [_DISPLAY, _XID]),
    "XDestroyWindow": (_INT, [_DISPLAY, _XID]),
    "XStoreName": (_INT, [_DISPLAY, _XID, ctypes.c_char_p]),
    "XResizeWindow": (_INT, [_DISPLAY, _XID, _UINT, _UINT]),
    "XGetVisualInfo": (ctypes.POINTER(VisualInfo), [_DISPLAY, ctypes.c_long,
                                                    ctypes.POINTER(VisualInfo),
                                                    ctypes.POINTER(ctypes.c_int)]),
    "XCreateColormap": (_XID, [_DISPLAY, _XID, ctypes.c_void_p, _INT]),
    "XFree": (_INT, [ctypes.c_void_p]),
    "XFlush": (_INT, [_DISPLAY]),
    "XSync": (_INT, [_DISPLAY, _INT]),
}


@functools.lru_cache(maxsize=None)
def library():
    """libX11, loaded once, with the functions above typed."""
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    for name, (result, arguments) in _FUNCTIONS.items():
        function = getattr(x, name)
        function.restype = result
        function.argtypes = arguments
    return x


def open_display(name, error=RuntimeError):
    """A connection to the X display name (":1"), for XCloseDisplay to end;
    error (an exception class) is raised when it cannot be opened."""
    dpy = library().XOpenDisplay(name.encode())
    if not dpy:
        raise error(f"cannot open display {name}")
    return dpy


def visual_info(dpy, visual):
    """The XVisualInfo of the visual with this id (a copy: its Visual pointer
    is the display's), or None when the display has no such visual."""
    x = library()
    want = VisualInfo(visualid=visual)
    count = ctypes.c_int()
    info = x.XGetVisualInfo(dpy, VISUAL_ID_MASK, ctypes.byref(want), ctypes.byref(count))
    if not info:
        return None
    found = VisualInfo.from_buffer_copy(info[0]) if count.value >= 1 else None
    x.XFree(info)
    return found
