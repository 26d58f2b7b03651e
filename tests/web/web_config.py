"""What the web tests are given by CTest, and the test hooks' fields."""

from tools.program import setting
from tools.xsession import SessionError

# Fields of teatable_test_get / teatable_test_set (the browser layer's test_hooks.cpp).
ANGLE, ANIMATE, TABLE_X, TABLE_Z, VIEW_OFFSET, MOUSE_X, MOUSE_Y = range(7)


def shipped_page():
    """The page as scripts/build-web ships it."""
    return setting("TEATABLE_WEB_DIR")


def test_page():
    """The same page with the test hooks."""
    return setting("TEATABLE_WEB_TEST_DIR")


def source_dir():
    """The repository the page is built from."""
    return setting("TEATABLE_SOURCE_DIR")


def version():
    """The project's version, which the page's service worker carries."""
    return setting("TEATABLE_VERSION")


def native_frame():
    return setting("TEATABLE_NATIVE_FRAME")


def get(page, field):
    return page.eval(f"Module._teatable_test_get({field})")


def heard(page, x, y, bound=10):
    """The program's last pointer position: [x, y] once the page has heard of a
    move there, or as it is after a bound that only catches a hang (a browser
    may hand a move to the page after the driver's call for it has returned)."""
    try:
        page.wait(f"Module._teatable_test_get({MOUSE_X}) == {x} && "
                  f"Module._teatable_test_get({MOUSE_Y}) == {y}", timeout=bound)
    except SessionError:
        pass  # the caller judges the position the page holds
    return [get(page, MOUSE_X), get(page, MOUSE_Y)]


def set_state(page, **fields):
    """Sets scene state by field name (angle=90, animate=0, ...)."""
    for name, value in fields.items():
        page.eval(f"Module._teatable_test_set({globals()[name.upper()]}, {float(value)!r})")


def browser_notes(messages):
    """The console's messages but the browser's own GL driver's performance
    notes (SwiftShader's "GPU stall due to ReadPixels", as headless Chromium
    reads the canvas back), which no page causes or can prevent."""
    return [m for m in messages if "GL Driver Message (OpenGL, Performance" not in m["text"]]
