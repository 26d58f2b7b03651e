"""The scene's colours as they come out on the screen, at any angle of its
turn: what tells a drawn scene from an empty picture.

The floor is lit by the ambient light alone (it faces down), so it is the same
dark red, (51, 0, 0), at every angle; the chairs stay pure green whatever
their shading, and the table's white only turns pinker (light 1 is reddish) or
darker.
"""

from collections import Counter


FLOOR_RGB = (51, 0, 0)  # 0.2 ambient of (1, 0, 0)


def is_black(rgb):  # the clear colour
    return max(rgb) <= 8


def is_floor(rgb):  # FLOOR_RGB +- 12
    return abs(rgb[0] - FLOOR_RGB[0]) <= 12 and rgb[1] <= 12 and rgb[2] <= 12


def is_chair(rgb):  # green: red and blue <= 8, green >= 40
    r, g, b = rgb
    return r <= 8 and b <= 8 and g >= 40


def is_table(rgb):  # white to pink: green and blue within 8, red no less, >= 100
    r, g, b = rgb
    return g >= 100 and abs(g - b) <= 8 and r >= g - 8


def is_mat(rgb):  # blue
    r, g, b = rgb
    return b >= 150 and r <= 30 and g <= 30


def is_teapot(rgb):  # its (0.5, 0.5, 0) lit: red and green alike, no blue
    r, g, b = rgb
    return r > 40 and g > 40 and abs(r - g) <= 30 and b <= 30


def is_object(rgb):
    """The chairs, the table, the mat and the teapot, lit or in shade: all
    have some green or blue in them; the clear colour and the floor have none."""
    return rgb[1] > 40 or rgb[2] > 40


# The least shares of the frame that a drawn scene shows, at the start-up view
# and any angle. Measured over whole turns, the floor never covered less than
# 12.5 % of a 16:9 frame (16.8 % of a 4:3 one), the chairs never less than 1.4 %.
LEAST_FLOOR = 0.05
LEAST_CHAIRS = 0.005


def shares(image):
    """{'floor': fraction of the frame in floor red, 'chairs': in chair green}."""
    data = image.data
    colours = Counter(zip(data[0::3], data[1::3], data[2::3]))
    total = image.width * image.height
    return {
        "floor": sum(n for rgb, n in colours.items() if is_floor(rgb)) / total,
        "chairs": sum(n for rgb, n in colours.items() if is_chair(rgb)) / total,
    }


def scene_problems(image):
    """What keeps the picture from being the scene; empty when it shows it."""
    got = shares(image)
    problems = []
    for name, least in (("floor", LEAST_FLOOR), ("chairs", LEAST_CHAIRS)):
        if got[name] < least:
            problems.append(f"{name} cover {got[name]:.2%} of the frame, want at least "
                            f"{least:.1%}")
    return problems
