"""The real GL call stream of a run, recorded with apitrace and read back with
`apitrace dump`, as lists of (function, numeric arguments) per frame."""

import re
import struct
import subprocess

# Symbolic values apitrace prints for the enums the program passes.
GL_ENUMS = {
    "GL_QUADS": 0x0007,
    "GL_MODELVIEW": 0x1700,
    "GL_PROJECTION": 0x1701,
    "GL_LIGHT0": 0x4000,
    "GL_LIGHT1": 0x4001,
    "GL_LIGHT2": 0x4002,
    "GL_DIFFUSE": 0x1201,
    "GL_POSITION": 0x1203,
    "GL_LIGHT_MODEL_AMBIENT": 0x0B53,
    "GL_COLOR_BUFFER_BIT": 0x4000,
    "GL_DEPTH_BUFFER_BIT": 0x0100,
    "GL_DEPTH_TEST": 0x0B71,
    "GL_COLOR_MATERIAL": 0x0B57,
    "GL_LIGHTING": 0x0B50,
}

# The GL functions the program itself calls; everything else in a trace comes
# from GLUT, GLX or GLU internals.
PROGRAM_CALLS = {
    "glEnable", "glViewport", "glMatrixMode", "glLoadIdentity", "glClear", "glTranslatef",
    "glRotatef", "glLightModelfv", "glLightfv", "glBegin", "glEnd", "glColor3f", "glNormal3f",
    "glVertex3f",
}

SWAP = "glXSwapBuffers"

_CALL = re.compile(r"^\d+\s+(\w+)\((.*)\)")
_NUMBER = re.compile(r"^-?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$", re.I)


def f32(value):
    """A number as the single-precision float it was passed as."""
    return struct.unpack("f", struct.pack("f", value))[0]


def _values(arg_text):
    """Numbers in an argument list, enums resolved, arrays flattened."""
    out = []
    for token in re.split(r"[,{}]", re.sub(r"\b\w+ = ", "", arg_text)):
        token = token.strip()
        if not token:
            continue
        if "|" in token:
            total = 0
            for part in token.split("|"):
                total |= GL_ENUMS[part.strip()]
            out.append(float(total))
        elif token in GL_ENUMS:
            out.append(float(GL_ENUMS[token]))
        elif _NUMBER.match(token):
            out.append(float(token))
        else:
            out.append(token)
    return out


def trace(argv, output, session, **popen):
    """Starts argv under `apitrace trace` in the X session; returns the process."""
    return session.start(["apitrace", "trace", "--api", "gl", "--output", output, "--", *argv],
                         **popen)


def dump(trace_file):
    """All calls of a trace, in order, as (name, [values])."""
    res = subprocess.run(["apitrace", "dump", "--color=never", trace_file],
                         capture_output=True, text=True, check=True)
    calls = []
    for line in res.stdout.splitlines():
        m = _CALL.match(line)
        if m and not line.endswith("// fake"):  # apitrace's own, not the program's
            calls.append((m.group(1), _values(m.group(2))))
    return calls


def frames(calls):
    """Splits calls at each buffer swap: a list of frames, each ending in the swap.
    Calls after the last swap are dropped."""
    out, current = [], []
    for call in calls:
        current.append(call)
        if call[0] == SWAP:
            out.append(current)
            current = []
    return out


def program_calls(calls):
    return [c for c in calls if c[0] in PROGRAM_CALLS]


def expected_frame(printer, offset, table_x, table_z, angle):
    """The frame the unit tests expect, printed by print_expected_frame."""
    res = subprocess.run([printer, repr(offset), repr(table_x), repr(table_z), repr(angle)],
                         capture_output=True, text=True, check=True)
    calls = []
    for line in res.stdout.splitlines():
        name, *args = line.split()
        calls.append((name, [float(a) for a in args]))
    return calls


def same_call(a, b):
    """Equal names and arguments. apitrace prints a float with 6 significant
    digits, so numbers compare as the single-precision value at 6 digits."""
    if a[0] != b[0] or len(a[1]) != len(b[1]):
        return False
    return all(f"{f32(x):.6g}" == f"{f32(y):.6g}" for x, y in zip(a[1], b[1]))


def first_difference(got, want):
    """A readable description of where two call lists first differ, or None."""
    for i, (g, w) in enumerate(zip(got, want)):
        if not same_call(g, w):
            return f"call {i}: got {g}, want {w}"
    if len(got) != len(want):
        return f"got {len(got)} calls, want {len(want)}"
    return None
