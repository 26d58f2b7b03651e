"""What the screen must show for a given scene state, worked out by casting a
ray through each pixel into the scene the program draws: a 120-degree vertical
field of view, the scene 8 units in front of the viewer and shifted by the view
offset, turned about +y by the angle.

The boxes and the floor are read from the expected frame (print_expected_frame),
so the geometry has one description in the tests. Only faces whose lit colour
does not depend on the angle are probed: upward faces (full light from above,
clamped) and the floor (its normal points down: ambient light only).
"""

import math

from tools.scene_colours import FLOOR_RGB, is_mat

FOV_Y = 120.0

# The teapot is drawn by GLUT, not by us: a conservative stand-in for what it
# hides (its body and lid, and its spout and handle along x).
TEAPOT_BODY_RADIUS = 1.15
TEAPOT_Y = (0.1, 1.7)
TEAPOT_ARMS = ((-1.8, 0.1, -0.5), (1.8, 1.7, 0.5))


class Box:
    def __init__(self, lo, hi, rgb):
        self.lo, self.hi, self.rgb = lo, hi, rgb


def scene_boxes(frame_calls):
    """Boxes (8-corner groups) and the floor (4-corner group) of an expected frame."""
    boxes, floor, colour, corners = [], None, None, []
    for name, args in frame_calls:
        if name == "glBegin":
            corners = []
        elif name == "glColor3f":
            colour = tuple(args)
        elif name == "glVertex3f":
            corners.append(args)
        elif name == "glEnd":
            lo = tuple(min(c[i] for c in corners) for i in range(3))
            hi = tuple(max(c[i] for c in corners) for i in range(3))
            if len(corners) == 4:
                floor = Box(lo, hi, colour)
            else:
                boxes.append(Box(lo, hi, colour))
    return boxes, floor


def _ray_box(origin, d, lo, hi):
    """(distance, axis, side) where the ray enters the box, or None."""
    t_in, t_out, axis, side = -math.inf, math.inf, None, 0
    for i in range(3):
        if abs(d[i]) < 1e-12:
            if not lo[i] <= origin[i] <= hi[i]:
                return None
            continue
        t1, t2 = (lo[i] - origin[i]) / d[i], (hi[i] - origin[i]) / d[i]
        s = -1
        if t1 > t2:
            t1, t2, s = t2, t1, 1
        if t1 > t_in:
            t_in, axis, side = t1, i, s
        t_out = min(t_out, t2)
    if t_in > t_out or t_out < 0 or t_in < 0:
        return None
    return t_in, axis, side


def _ray_teapot(origin, d, centre):
    """Distance to the teapot stand-in, or None."""
    best = None
    hit = _ray_box(origin, d, tuple(c + a for c, a in zip(centre, TEAPOT_ARMS[0])),
                   tuple(c + a for c, a in zip(centre, TEAPOT_ARMS[1])))
    if hit:
        best = hit[0]
    # A vertical cylinder: solve |(o + t d - c) in xz| = r.
    ox, oz = origin[0] - centre[0], origin[2] - centre[2]
    a = d[0] ** 2 + d[2] ** 2
    b = 2 * (ox * d[0] + oz * d[2])
    c = ox * ox + oz * oz - TEAPOT_BODY_RADIUS ** 2
    disc = b * b - 4 * a * c
    if a > 0 and disc >= 0:
        for t in sorted(((-b - math.sqrt(disc)) / (2 * a), (-b + math.sqrt(disc)) / (2 * a))):
            if t > 0 and TEAPOT_Y[0] <= origin[1] + t * d[1] <= TEAPOT_Y[1]:
                best = t if best is None else min(best, t)
                break
    return best


class View:
    def __init__(self, width, height, offset=-1.0, table=(0.0, 0.0), angle=0.0):
        self.width, self.height = width, height
        self.offset, self.table, self.angle = offset, table, angle
        self.f = 1.0 / math.tan(math.radians(FOV_Y) / 2)
        a = math.radians(angle)
        self.cos, self.sin = math.cos(a), math.sin(a)

    def _to_scene(self, v):
        # Inverse of glRotatef(angle, 0, 1, 0): rotate by -angle about +y.
        x, y, z = v
        return (self.cos * x - self.sin * z, y, self.sin * x + self.cos * z)

    def ray(self, px, py):
        """Origin and direction, in scene coordinates, through a pixel's centre."""
        ndc_x = (px + 0.5) / self.width * 2 - 1
        ndc_y = 1 - (py + 0.5) / self.height * 2
        d = (ndc_x * (self.width / self.height) / self.f, ndc_y / self.f, -1.0)
        origin = self._to_scene((0.0, -self.offset, 8.0))
        return origin, self._to_scene(d)

    def project(self, point):
        """Pixel (x, y) of a scene point."""
        x, y, z = point
        xr = self.cos * x + self.sin * z
        zr = -self.sin * x + self.cos * z
        xe, ye, ze = xr, y + self.offset, zr - 8.0
        ndc_x = self.f / (self.width / self.height) * xe / -ze
        ndc_y = self.f * ye / -ze
        return (math.floor((ndc_x + 1) / 2 * self.width),
                math.floor((1 - ndc_y) / 2 * self.height))


def first_hit(view, boxes, floor, px, py):
    """What the pixel shows: ('box', rgb, upward face?), ('floor',), ('teapot',) or None."""
    origin, d = view.ray(px, py)
    best, what = math.inf, None
    for box in boxes:
        hit = _ray_box(origin, d, box.lo, box.hi)
        if hit and hit[0] < best:
            best, what = hit[0], ("box", box.rgb, hit[1] == 1 and hit[2] == 1)
    if d[1] < 0:
        t = (floor.lo[1] - origin[1]) / d[1]
        x, z = origin[0] + t * d[0], origin[2] + t * d[2]
        if t < best and floor.lo[0] <= x <= floor.hi[0] and floor.lo[2] <= z <= floor.hi[2]:
            best, what = t, ("floor",)
    centre = (view.table[0], 0.8, view.table[1])
    t = _ray_teapot(origin, d, centre)
    if t is not None and t < best:
        what = ("teapot",)
    return what


def expected_colour(hit):
    """The colour a pixel must show, or None where it depends on the angle."""
    if hit is None:
        return (0, 0, 0)
    if hit[0] == "floor":
        return FLOOR_RGB
    if hit[0] == "box" and hit[2]:
        return tuple(round(255 * c) for c in hit[1])
    return None


def probes(view, boxes, floor, step=8, margin=2):
    """Pixels on a grid whose neighbourhood (+- margin) all shows one known colour,
    as (x, y, rgb, what)."""
    out = []
    for py in range(margin, view.height - margin, step):
        for px in range(margin, view.width - margin, step):
            hit = first_hit(view, boxes, floor, px, py)
            want = expected_colour(hit)
            if want is None or hit is None:
                continue
            if all(expected_colour(first_hit(view, boxes, floor, px + dx, py + dy)) == want
                   for dx in (-margin, margin) for dy in (-margin, margin)):
                out.append((px, py, want, hit[0] if hit[0] != "box" else name_of(want)))
    return out


def name_of(rgb):
    return {(0, 255, 0): "chair", (255, 255, 255): "table", (0, 0, 255): "mat"}.get(rgb, str(rgb))


def probed(view, frame_calls, what):
    """Whether the view shows any probe of what ('chair', 'floor', ...)."""
    boxes, floor = scene_boxes(frame_calls)
    return any(p[3] == what for p in probes(view, boxes, floor))


def visible_pixels(view, frame_calls, box):
    """How many pixels show box's top, by the ray cast (within its projected bounds)."""
    boxes, floor = scene_boxes(frame_calls)
    corners = [view.project((x, box.hi[1], z)) for x in (box.lo[0], box.hi[0])
               for z in (box.lo[2], box.hi[2])]
    xs, ys = [c[0] for c in corners], [c[1] for c in corners]
    count = 0
    for py in range(max(0, min(ys)), min(view.height, max(ys) + 1)):
        for px in range(max(0, min(xs)), min(view.width, max(xs) + 1)):
            hit = first_hit(view, boxes, floor, px, py)
            if hit is not None and hit[0] == "box" and hit[2] and hit[1] == box.rgb:
                count += 1
    return count


def check(image, view, frame_calls, tolerance=12):
    """Compares a screenshot with what the view must show.
    Returns (counts of good probes by object, lines describing bad pixels)."""
    boxes, floor = scene_boxes(frame_calls)
    counts, bad = {}, []
    for px, py, want, what in probes(view, boxes, floor):
        got = image.pixel(px, py)
        if all(abs(g - w) <= tolerance for g, w in zip(got, want)):
            counts[what] = counts.get(what, 0) + 1
        else:
            bad.append(f"{what} at ({px}, {py}): got {got}, want {want} +- {tolerance}")
    return counts, bad


def teapot_pixel(image, view):
    """The pixel at the teapot's centre: on the teapot from every angle."""
    return image.pixel(*view.project((view.table[0], 0.8, view.table[1])))


def blue_pixels(image, view, mat_box, slack=3):
    """(inside, outside): blue pixels within the mat's projected bounds (grown by
    slack pixels) and elsewhere. The teapot hides most of the mat, so its visible
    rim is counted rather than probed."""
    corners = [view.project((x, mat_box.hi[1], z))
               for x in (mat_box.lo[0], mat_box.hi[0]) for z in (mat_box.lo[2], mat_box.hi[2])]
    x0 = min(c[0] for c in corners) - slack
    x1 = max(c[0] for c in corners) + slack
    y0 = min(c[1] for c in corners) - slack
    y1 = max(c[1] for c in corners) + slack
    inside = outside = 0
    for py in range(image.height):
        for px in range(image.width):
            if is_mat(image.pixel(px, py)):
                if x0 <= px <= x1 and y0 <= py <= y1:
                    inside += 1
                else:
                    outside += 1
    return inside, outside


def mat_box(boxes):
    return next(b for b in boxes if b.rgb == (0.0, 0.0, 1.0))
