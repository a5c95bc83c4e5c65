#!/usr/bin/env python3
"""Runs the built program on a virtual X display with a real window manager, clicks each button
with the mouse and checks the pixels on screen; then closes the window through the window
manager and expects the program to end with 0.

Usage: window_e2e.py PATH_TO_MIRROR_GRAY [--screenshot PNG]
With --screenshot it also saves the window, frame included, as it shows the half turn.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

OUTER_BOUNDS = (430, 114, 782, 495)  # as the window definition gives them, frame included
PICTURE = (32, 24, 336, 391)  # Image1, in the client area
RESULT = (400, 24, 336, 391)  # Image2
BUTTONS = {  # left, top, width, height
    "Button1": (32, 424, 75, 25),
    "Button2": (120, 424, 75, 25),
    "Button3": (208, 424, 75, 25),
    "Button4": (292, 424, 75, 25),
}
WAIT_SECONDS = 10


class Failure(Exception):
    pass


def wait_until(what, probe, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"gave up after {seconds} s waiting for {what}")
        time.sleep(0.05)


class Session:
    """The display, the window manager and the program, each ended on every way out."""

    def __init__(self, program):
        self.program = program
        self.processes = []
        self.runtime_dir = tempfile.TemporaryDirectory(prefix="mirror-gray-e2e-")
        self.env = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.runtime_dir.cleanup()
        return False

    def start(self, command, **kwargs):
        process = subprocess.Popen(command, env=self.env, **kwargs)
        self.processes.append(process)
        return process

    def start_display(self):
        # Xvfb picks a free display number itself and tells it through a pipe.
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = wait_until("the X server", pipe.readline).strip()
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR")}
        self.env["DISPLAY"] = ":" + number
        self.env["XDG_RUNTIME_DIR"] = self.runtime_dir.name

    def start_window_manager(self):
        self.start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        wait_until("the window manager",
                   lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]))

    def run(self, command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True,
                              timeout=WAIT_SECONDS).stdout

    def screenshot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                             capture_output=True, check=True, timeout=WAIT_SECONDS).stdout
        return Screen(ppm)


class Screen:
    """A binary PPM screenshot: pixels as (red, green, blue)."""

    def __init__(self, ppm):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match or match.group(3) != b"255":
            raise Failure("the screenshot is not an 8-bit PPM")
        self.width = int(match.group(1))
        self.pixels = ppm[match.end():]

    def crop(self, left, top, width, height):
        rows = []
        for y in range(top, top + height):
            start = 3 * (y * self.width + left)
            row = self.pixels[start:start + 3 * width]
            rows.append([tuple(row[i:i + 3]) for i in range(0, len(row), 3)])
        return rows


def mirrored_left_right(rows):
    return [list(reversed(row)) for row in rows]


def mirrored_top_bottom(rows):
    return list(reversed(rows))


def mirrored_diagonal(rows):
    return mirrored_left_right(mirrored_top_bottom(rows))


def gray(rows):
    def level(red, green, blue):
        value = (blue + 4 * green + 3 * red) // 8
        return (value, value, value)
    return [[level(*pixel) for pixel in row] for row in rows]


EXPECTED = {"Button1": mirrored_left_right, "Button2": mirrored_top_bottom,
            "Button3": mirrored_diagonal, "Button4": gray}


def first_difference(shown, expected):
    for y, (shown_row, expected_row) in enumerate(zip(shown, expected)):
        for x, (seen, wanted) in enumerate(zip(shown_row, expected_row)):
            if seen != wanted:
                return f"pixel ({x}, {y}) shows {seen} instead of {wanted}"
    return None


def window_geometry(session, window):
    info = session.run(["xwininfo", "-id", window])
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
    extents = session.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"])
    left, right, top, bottom = (int(n) for n in re.findall(r"\d+", extents.split("=")[-1]))
    client = (field("Absolute upper-left X"), field("Absolute upper-left Y"),
              field("Width"), field("Height"))
    outer = (client[0] - left, client[1] - top, client[2] + left + right,
             client[3] + top + bottom)
    return client, outer


def area(client, bounds):
    return (client[0] + bounds[0], client[1] + bounds[1], bounds[2], bounds[3])


def check(condition, message):
    if not condition:
        raise Failure(message)


def find_window(session):
    found = session.run(["xdotool", "search", "--onlyvisible", "--name", "^Form1$"]).split()
    return found[0] if found else None


def placed_geometry(session, window):
    """The client area once the window manager has framed the window where it was asked to."""
    if "=" not in session.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"]):
        return None
    client, outer = window_geometry(session, window)
    return client if outer == OUTER_BOUNDS else None


def colours_in(rows):
    return {pixel for row in rows for pixel in row}


def drawn_screen(session, client):
    """A screenshot once the picture is drawn, that is, no longer one colour."""
    screen = session.screenshot()
    return screen if len(colours_in(screen.crop(*area(client, PICTURE)))) > 1 else None


def click(session, client, button):
    left, top, width, height = area(client, BUTTONS[button])
    session.run(["xdotool", "mousemove", "--sync", str(left + width // 2), str(top + height // 2),
                 "click", "1"])


def wait_for_result(session, client, button, expected):
    shown = []

    def shows_expected():
        shown[:] = session.screenshot().crop(*area(client, RESULT))
        return first_difference(shown, expected) is None

    try:
        wait_until(f"the result of {button}", shows_expected, seconds=5)
    except Failure as failure:
        raise Failure(f"{failure}: {first_difference(shown, expected)}") from None


def close_and_wait(session, app):
    # Alt+F4 is the window manager's own close, as a person gives it.
    session.run(["xdotool", "key", "--clearmodifiers", "alt+F4"])
    try:
        exit_code = app.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after its window was closed") from None
    errors = app.stderr.read().decode(errors="replace")
    check(exit_code == 0, f"the program ended with {exit_code}: {errors}")


def save_window(session, path):
    left, top, width, height = OUTER_BOUNDS
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
                    "+repage", path], env=session.env, check=True, timeout=WAIT_SECONDS)


def run(program, screenshot=None):
    with Session(program) as session:
        session.start_display()
        session.start_window_manager()
        app = session.start([program], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        window = wait_until("the window 'Form1'", lambda: find_window(session))
        client = wait_until(f"the window's frame at {OUTER_BOUNDS}",
                            lambda: placed_geometry(session, window), seconds=3)
        screen = wait_until("the picture", lambda: drawn_screen(session, client))
        picture = screen.crop(*area(client, PICTURE))
        window_colour = screen.crop(client[0] + 2, client[1] + 2, 1, 1)[0][0]
        check(colours_in(screen.crop(*area(client, RESULT))) == {window_colour},
              "before any click the result area should be all window colour")
        print("ok window placed and drawn")

        for button, transform in EXPECTED.items():
            click(session, client, button)
            wait_for_result(session, client, button, transform(picture))
            check(session.screenshot().crop(*area(client, PICTURE)) == picture,
                  f"the picture changed after {button}")
            print(f"ok {button}")
            if screenshot and button == "Button3":
                save_window(session, screenshot)

        close_and_wait(session, app)
        print("ok closed, exit code 0")


def main():
    arguments = sys.argv[1:]
    if len(arguments) not in (1, 3) or (len(arguments) == 3 and arguments[1] != "--screenshot"):
        print(__doc__, file=sys.stderr)
        return 2
    screenshot = os.path.abspath(arguments[2]) if len(arguments) == 3 else None
    started = time.monotonic()
    try:
        run(os.path.abspath(arguments[0]), screenshot)
    except (Failure, subprocess.SubprocessError, OSError) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print(f"passed in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
