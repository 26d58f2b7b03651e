"""Where scene points land on the screen, from the view the program sets up:
a 120-degree vertical field of view, the scene 8 units in front of the viewer
and shifted by the view offset, turned about +y by the angle."""

import math

FOV_Y = 120.0


def project(point, width, height, offset=-1.0, table=(0.0, 0.0), angle=0.0, in_table_group=False):
    """Pixel (x, y) from the top-left of a full-screen window of the point (x, y, z)."""
    x, y, z = point
    if in_table_group:
        x, z = x + table[0], z + table[1]
    a = math.radians(angle)
    # glRotatef(angle, 0, 1, 0): right-handed about +y.
    xr = math.cos(a) * x + math.sin(a) * z
    zr = -math.sin(a) * x + math.cos(a) * z
    xe, ye, ze = xr, y + offset, zr - 8.0
    f = 1.0 / math.tan(math.radians(FOV_Y) / 2)
    ndc_x = f / (width / height) * xe / -ze
    ndc_y = f * ye / -ze
    return round((ndc_x + 1) / 2 * width), round((1 - ndc_y) / 2 * height)


# Points on faces that face the viewer in the start-up view, with the colour a
# lit face of that object shows and how far a pixel may stray from it. The
# floor is lit by the ambient light alone (0.2 of red); the upward faces of
# seats, table top and mat get the full white light from above (clamped to 1).
PROBES = [
    # name, scene point, table group?, expected RGB, tolerance per channel
    ("floor, front left", (-3.0, -4.0, 4.0), False, (51, 0, 0), 12),
    ("floor, front right", (3.0, -4.0, 4.0), False, (51, 0, 0), 12),
    ("right chair seat", (5.0, -1.9, 0.8), False, (0, 255, 0), 30),
    ("left chair seat", (-5.0, -1.9, 0.8), False, (0, 255, 0), 30),
    ("table top, front left", (-2.0, 0.1, 2.5), True, (255, 255, 255), 30),
    ("table top, front right", (2.0, 0.1, 2.5), True, (255, 255, 255), 30),
    # The mat shows as a strip two pixels high behind the teapot: its top
    # (full blue) or its front edge (less lit).
    ("mat, left of the teapot", (-0.85, 0.11, 0.8), True, (0, 0, 215), 45),
    ("mat, right of the teapot", (0.85, 0.11, 0.8), True, (0, 0, 215), 45),
]


def check_probes(image, probes=PROBES, **view):
    """The probes whose pixel is off, as readable lines; empty when all hold."""
    bad = []
    for name, point, group, want, tol in probes:
        px, py = project(point, image.width, image.height, in_table_group=group, **view)
        got = image.pixel(px, py)
        if any(abs(g - w) > tol for g, w in zip(got, want)):
            bad.append(f"{name} at pixel ({px}, {py}): got {got}, want {want} +- {tol}")
    return bad


def teapot_pixel(image, **view):
    """The pixel at the teapot's centre."""
    px, py = project((0.0, 0.8, 0.0), image.width, image.height, in_table_group=True, **view)
    return image.pixel(px, py)


def is_teapot_colour(rgb):
    """The teapot's (0.5, 0.5, 0) lit: red and green alike, no blue."""
    r, g, b = rgb
    return r > 40 and g > 40 and abs(r - g) <= 30 and b <= 30
