"""The angle of the scene's turn, read from a picture of it: there is no GL
trace of a Windows program here to read it from. Each candidate angle is
scored by how many points on the boxes' upward faces (whose colour does not
change with the angle: scene_geometry) show their box's colour where that
view puts them."""

import math
import time

from tests.e2e import e2e_config, gltrace, scene_geometry

STEP = 3  # degrees: the program's turn per tick
CANDIDATES = 2
TOLERANCE = 30  # per channel
# A picture tells its angle when at least this many points match at the best
# angle (of 475; a whole frame matches 120 to 310 of them) and the angles
# scoring best lie within MOST_SPREAD degrees of their middle.
LEAST_POINTS = 100
MOST_SPREAD = 3
LEAST_READINGS = 5


def expected_boxes():
    """The boxes of the scene at the start-up view."""
    frame = gltrace.expected_frame(e2e_config.expected_frame_printer(), -1.0, 0.0, 0.0, 0.0)
    return scene_geometry.scene_boxes(frame)[0]


def _face_points(boxes):
    """5 x 5 points on each box's upward face, with the colour they show."""
    points = []
    for box in boxes:
        want = tuple(round(255 * c) for c in box.rgb)
        for i in range(5):
            for j in range(5):
                x = box.lo[0] + (box.hi[0] - box.lo[0]) * (0.1 + 0.2 * i)
                z = box.lo[2] + (box.hi[2] - box.lo[2]) * (0.1 + 0.2 * j)
                points.append(((x, box.hi[1], z), want))
    return points


def scores(image, boxes, angles):
    """{angle: points that show their colour in that view}."""
    points = _face_points(boxes)
    out = {}
    for angle in angles:
        view = scene_geometry.View(image.width, image.height, angle=float(angle))
        score = 0
        for point, want in points:
            px, py = view.project(point)
            if 0 <= px < image.width and 0 <= py < image.height and all(
                    abs(g - w) <= TOLERANCE for g, w in zip(image.pixel(px, py), want)):
                score += 1
        out[angle] = score
    return out


def likely_angles(image, boxes):
    """The angles (multiples of the 3-degree step) whose view best explains the
    picture, best first, each of the best few followed by its neighbours: the
    score is coarse, so each is worth checking against the whole view."""
    scored = scores(image, boxes, range(0, 360, STEP))
    ranked = sorted(scored, key=lambda angle: (-scored[angle], angle))
    out = []
    for angle in ranked[:CANDIDATES]:
        for step in (0, -STEP, STEP, -2 * STEP, 2 * STEP):
            near = (angle + step) % 360
            if near not in out:
                out.append(near)
    return out


def half_turn_angle(image, boxes):
    """The angle, 0 to 180, that best explains the picture, or None when the
    picture does not tell it: too few points match (a frame caught half drawn,
    or a view that hides the faces) or the best angles spread wide. The boxes
    look the same half a turn on (the chairs face each other about the table),
    so the angle is known up to 180 degrees."""
    scored = scores(image, boxes, range(0, 180))
    best = max(scored.values())
    # The mean on a circle of 180 degrees: double the angles, average, halve.
    tops = [math.radians(2 * a) for a, s in scored.items() if s == best]
    mean = (math.degrees(math.atan2(sum(map(math.sin, tops)), sum(map(math.cos, tops)))) / 2) % 180
    spread = max(abs(half_turn_difference(mean, math.degrees(a) / 2)) for a in tops)
    if best < LEAST_POINTS or spread > MOST_SPREAD:
        return None
    return mean


def half_turn_difference(a, b):
    """b - a on the half-turn circle, in -90 to 90 degrees."""
    return (b - a + 90) % 180 - 90


def turn_rate(readings):
    """Degrees a second, from (seconds, half_turn_angle) readings in time's
    order: the angles unwrapped (each step taken as the shorter way round the
    half turn, so readings must come well within half a turn of each other)
    and fitted by least squares."""
    times = [t for t, _ in readings]
    unwrapped = [readings[0][1]]
    for (_, a), (_, b) in zip(readings, readings[1:]):
        unwrapped.append(unwrapped[-1] + half_turn_difference(a, b))
    mean_t = sum(times) / len(times)
    mean_a = sum(unwrapped) / len(unwrapped)
    covariance = sum((t - mean_t) * (a - mean_a) for t, a in zip(times, unwrapped))
    variance = sum((t - mean_t) ** 2 for t in times)
    return covariance / variance


def measure_turn_rate(capture, boxes, seconds):
    """The scene's turn, degrees a second, from pictures taken by capture() as
    fast as it gives them for seconds (their angles are read afterwards, so
    that reading them slows neither the pictures nor the scene); also how many
    pictures told their angle, and how many were taken."""
    pictures = []
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        before = time.monotonic()
        image = capture()
        pictures.append(((before + time.monotonic()) / 2, image))
    readings = [(taken, angle) for taken, angle in
                ((taken, half_turn_angle(image, boxes)) for taken, image in pictures)
                if angle is not None]
    if len(readings) < LEAST_READINGS:
        raise AssertionError(f"only {len(readings)} of {len(pictures)} pictures told the "
                             "scene's angle")
    return turn_rate(readings), len(readings), len(pictures)
