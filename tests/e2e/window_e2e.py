#!/usr/bin/env python3
"""Runs the built program on a virtual X display with a real window manager, clicks each button
with the mouse and checks the pixels on screen; then closes the window through the window
manager and expects the program to end with 0, having said nothing, though started without a
locale and without XDG_RUNTIME_DIR. Then the window on a screen that holds it whole where it is
stored, one too small for that and one at 200 %: each time it must show whole on the screen, where
it is stored or moved the least that makes it fit.

The program takes no arguments, so it is started with some of Qt's own options, which must change
nothing: -qwindowtitle (the caption is checked), -reverse (the layout is), and -stylesheet naming a
FIFO with no writer, which would hold the program before its window if it were ever opened.

Usage: window_e2e.py PATH_TO_MIRROR_GRAY PATH_TO_PRINT_PROGRAM_TABLE [--screenshot PNG]
The second program prints the tests' table of the window: where the window and its parts must
be and what each button must do, and what the window must show after a sequence of clicks. With
--screenshot it also saves the window, frame included, as it shows MirrorDiagonal, the half turn.
"""

import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

WAIT_SECONDS = 10
PROBE_NAME = "mirror-gray-e2e-probe"
SCREENSHOT_AFTER = "MirrorDiagonal"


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
    """The display, the window manager and the program, each ended on every way out, a stopped
    one too."""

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
                process.send_signal(signal.SIGCONT)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.runtime_dir.cleanup()
        return False

    def start(self, command, **kwargs):
        kwargs.setdefault("env", self.env)
        process = subprocess.Popen(command, **kwargs)
        self.processes.append(process)
        return process

    def start_display(self, size, options=(), depth=24):
        # Xvfb picks a free display number itself and tells it through a pipe.
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                    f"{size[0]}x{size[1]}x{depth}",
                    "-nolisten", "tcp", *options], pass_fds=(write_end,),
                   stderr=subprocess.DEVNULL)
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
        # As long as the window itself may take: on a loaded machine openbox starts as slowly.
        wait_until("the window manager",
                   lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                   seconds=3 * WAIT_SECONDS)
        # Openbox says it is there before its event loop runs: a window mapped in between can
        # stay unmapped until some other event comes. Once it has taken over a window of the
        # test's own, its loop runs, and the program's window cannot meet that.
        wait_until("the window manager to take over a window", self.probe_taken_over,
                   seconds=3 * WAIT_SECONDS)

    def probe_taken_over(self, seconds=1):
        """Whether the window manager takes over a new probe window within `seconds`. A probe
        caught before its loop ran stays unmapped, and the next probe is one more event."""
        probe = self.start(["xev", "-name", PROBE_NAME, "-geometry", "1x1+0+0", "-event",
                            "structure"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline:
                for window in self.run(["xdotool", "search", "--name", f"^{PROBE_NAME}$"]).split():
                    if "window state" in self.run(["xprop", "-id", window, "WM_STATE"]):
                        return True
                time.sleep(0.05)
            return False
        finally:
            probe.terminate()
            probe.wait(timeout=WAIT_SECONDS)

    def run(self, command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True,
                              timeout=WAIT_SECONDS).stdout

    def screenshot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                             capture_output=True, check=True, timeout=WAIT_SECONDS).stdout
        return screen_of_ppm(ppm)


class Screen:
    """Pixels as (red, green, blue) bytes, rows top to bottom."""

    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels

    def crop(self, left, top, width, height):
        rows = []
        for y in range(top, top + height):
            start = 3 * (y * self.width + left)
            row = self.pixels[start:start + 3 * width]
            rows.append([tuple(row[i:i + 3]) for i in range(0, len(row), 3)])
        return rows

    def rows(self):
        return self.crop(0, 0, self.width, self.height)


def screen_of_ppm(ppm):
    """A binary PPM screenshot as a Screen."""
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
    if not match or match.group(3) != b"255":
        raise Failure("the screenshot is not an 8-bit PPM")
    return Screen(int(match.group(1)), int(match.group(2)), ppm[match.end():])


def printer_command(printer):
    """The command that runs the table's printer: a .js one, of the web build, runs under node."""
    return ["node", printer] if printer.endswith(".js") else [printer]


def window_after(printer, presses):
    """What the window must show after a click on each button named in `presses`, in turn, as the
    table's printer says: the picture area's rows and the result area's, of (red, green, blue),
    the result None before any click."""
    output = subprocess.run([*printer_command(printer), "--shows", *presses], capture_output=True,
                            check=True, timeout=WAIT_SECONDS).stdout
    header, _, pixels = output.partition(b"\n")
    sizes = [json.loads(header)[name] for name in ("picture", "result")]
    counts = [3 * size["width"] * size["height"] if size else 0 for size in sizes]
    check(len(pixels) == sum(counts), f"the table's printer gave {len(pixels)} bytes of pixels "
          f"where its sizes say {sum(counts)}")
    return (Screen(sizes[0]["width"], sizes[0]["height"], pixels[:counts[0]]).rows(),
            Screen(sizes[1]["width"], sizes[1]["height"], pixels[counts[0]:]).rows()
            if sizes[1] else None)


class Layout:
    """The table of the window as the tests hold it; bounds are (left, top, width, height)."""

    def __init__(self, table, printer):
        self.printer = printer
        self.caption = table["caption"]
        self.outer = tuple(table["bounds"])  # frame included
        self.picture = tuple(table["picture"]["bounds"])  # in the client area
        self.result = tuple(table["result"]["bounds"])
        self.buttons = table["buttons"]
        for button in self.buttons:
            button["bounds"] = tuple(button["bounds"])

    def shows_after(self, presses):
        return window_after(self.printer, presses)


def load_layout(printer):
    output = subprocess.run(printer_command(printer), capture_output=True, check=True, text=True,
                            timeout=WAIT_SECONDS).stdout
    return Layout(json.loads(output), printer)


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


def find_window(session, layout):
    found = session.run(["xdotool", "search", "--onlyvisible", "--name",
                         f"^{re.escape(layout.caption)}$"]).split()
    return found[0] if found else None


def wait_for_window(session, layout, app, where=""):
    """The program's window once it shows, or why it never will: a program that has ended."""
    def shown():
        if app.poll() is not None:
            said = app.stderr.read().decode(errors="replace").strip()
            raise Failure(f"the program ended with exit code {app.returncode} before its window "
                          f"showed{where}: {said or 'it said nothing'}")
        return find_window(session, layout)

    # A start on a machine as busy as a parallel test run makes it has been seen to take over
    # 10 s, rarely; the wait ends at once when the window shows or the program ends.
    return wait_until(f"the window '{layout.caption}'{where}", shown, seconds=3 * WAIT_SECONDS)


def placed_geometry(session, layout, window):
    """The client area once the window manager has framed the window where it was asked to."""
    if "=" not in session.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"]):
        return None
    client, outer = window_geometry(session, window)
    return client if outer == layout.outer else None


def colours_in(rows):
    return {pixel for row in rows for pixel in row}


def drawn_screen(session, layout, client):
    """A screenshot once the picture is drawn, that is, no longer one colour."""
    screen = session.screenshot()
    return screen if len(colours_in(screen.crop(*area(client, layout.picture)))) > 1 else None


def click(session, client, button):
    left, top, width, height = area(client, button["bounds"])
    session.run(["xdotool", "mousemove", "--sync", str(left + width // 2), str(top + height // 2),
                 "click", "1"])


def wait_for_result(session, layout, client, button, expected):
    shown = []

    def shows_expected():
        shown[:] = session.screenshot().crop(*area(client, layout.result))
        return first_difference(shown, expected) is None

    try:
        wait_until(f"the result of {button}", shows_expected, seconds=5)
    except Failure as failure:
        raise Failure(f"{failure}: {first_difference(shown, expected)}") from None


def close_and_wait(session, app, window):
    # Alt+F4 is the window manager's own close, as a person gives it, to the window that has the
    # focus: on a busy machine the window manager may not have given it yet, and a key pressed
    # then can be lost, so it is pressed again while the window stays, as a person would.
    def closed():
        if app.poll() is not None or window not in session.run(["xdotool", "search", "--onlyvisible",
                                                                 "--name", "."]).split():
            return True
        if session.run(["xdotool", "getactivewindow"]).strip() == window:
            session.run(["xdotool", "key", "--clearmodifiers", "alt+F4"])
        time.sleep(1)
        return app.poll() is not None

    wait_until("the window to close at Alt+F4", closed)
    # Under the sanitizers a program's exit takes a while on a busy machine.
    try:
        exit_code = app.wait(timeout=2 * WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after its window was closed") from None
    errors = app.stderr.read().decode(errors="replace")
    check(exit_code == 0, f"the program ended with {exit_code}: {errors}")
    check(errors == "", f"a program that starts and ends well says nothing, but it said {errors!r}")


def bare_environment(env):
    """`env` as a freshly booted system or `sudo` leaves it: no locale and no XDG_RUNTIME_DIR,
    about which Qt has notices of its own."""
    return {key: value for key, value in env.items()
            if key not in ("XDG_RUNTIME_DIR", "LANG", "LANGUAGE") and not key.startswith("LC_")}


def save_window(session, layout, path):
    left, top, width, height = layout.outer
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
                    "+repage", path], env=session.env, check=True, timeout=WAIT_SECONDS)


def qt_options(session):
    stylesheet = os.path.join(session.runtime_dir.name, "stylesheet.qss")
    os.mkfifo(stylesheet)
    return ["-qwindowtitle", "Not the caption", "-reverse", "-stylesheet", stylesheet]


def check_never_opened(fifo):
    try:
        os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
    except OSError:
        return  # no reader: the program does not hold it open
    raise Failure(f"the program opened {fifo}, which its arguments named")


def run(program, layout, screenshot=None):
    with Session(program) as session:
        session.start_display(screens(layout)[0][0])
        session.start_window_manager()
        options = qt_options(session)
        app = session.start([program, *options], env=bare_environment(session.env),
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        window = wait_for_window(session, layout, app)
        client = wait_until(f"the window's frame at {layout.outer}",
                            lambda: placed_geometry(session, layout, window), seconds=3)
        screen = wait_until("the picture", lambda: drawn_screen(session, layout, client))
        picture, result = layout.shows_after([])
        difference = first_difference(screen.crop(*area(client, layout.picture)), picture)
        check(difference is None, f"the picture area: {difference}")
        window_colour = screen.crop(client[0] + 2, client[1] + 2, 1, 1)[0][0]
        check(result is None and colours_in(screen.crop(*area(client, layout.result)))
              == {window_colour}, "before any click the result area should be all window colour")
        print("ok window placed and drawn")

        presses = []
        for button in layout.buttons:
            name = button["name"]
            click(session, client, button)
            presses.append(name)
            picture, result = layout.shows_after(presses)
            wait_for_result(session, layout, client, name, result)
            check(session.screenshot().crop(*area(client, layout.picture)) == picture,
                  f"the picture changed after {name}")
            print(f"ok {name}")
            if screenshot and button["transform"] == SCREENSHOT_AFTER:
                save_window(session, layout, screenshot)

        check_never_opened(options[-1])
        close_and_wait(session, app, window)
        print("ok closed, exit code 0, nothing said; Qt's options changed nothing and opened "
              "nothing")

    for size, scale in screens(layout):
        run_placed(program, layout, size, scale)


def placed_span(start, length, room):
    """One direction of where a window opens on a screen of `room` pixels: where it was stored if
    it fits there, otherwise moved the least that makes it fit, or at the edge if it never can."""
    return 0 if length >= room else min(max(start, 0), room - length)


def screens(layout):
    """Screens, in device pixels, and Qt's scale on them, made from the stored window: one that
    holds it whole, with as much room to its right and below as to its left and above; one too
    narrow for where it is stored, though high enough; and one at 200 %, where the window is twice
    as large, too small for where it is stored in both directions."""
    left, top, width, height = layout.outer
    return [((2 * left + width, 2 * top + height), 1),
            ((width + left // 2, 2 * top + height), 1),
            ((2 * (width + left // 2), 2 * (height + top // 2)), 2)]


def expected_outer(layout, size, scale):
    """Where the window, frame included, must show on a screen of `size` at `scale`."""
    left, top, width, height = layout.outer
    room = (size[0] // scale, size[1] // scale)
    return (scale * placed_span(left, width, room[0]), scale * placed_span(top, height, room[1]),
            scale * width, scale * height)


def near(outer, expected, scale):
    """Qt keeps a frame's margins in its own pixels: at 200 % a margin of an odd number of screen
    pixels is rounded, and each edge of the frame may show one screen pixel off."""
    edges = lambda rect: (rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3])
    return all(abs(a - b) < scale for a, b in zip(edges(outer), edges(expected)))


def run_placed(program, layout, size, scale):
    """The window on a screen of `size` at `scale`: whole on the screen, where the rule puts it."""
    expected = expected_outer(layout, size, scale)
    with Session(program) as session:
        session.start_display(size)
        session.start_window_manager()
        env = {**session.env, "QT_SCALE_FACTOR": str(scale)}
        app = session.start([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        window = wait_for_window(session, layout, app,
                                 f" on {size[0]} x {size[1]} at {100 * scale} %")
        outer = []

        def framed_where_expected():
            if "=" not in session.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"]):
                return False
            outer[:] = window_geometry(session, window)[1]
            return near(outer, expected, scale)

        try:
            wait_until(f"the window's frame at {expected}", framed_where_expected, seconds=3)
        except Failure as failure:
            raise Failure(f"{failure} on {size[0]} x {size[1]} at {100 * scale} %: the frame is "
                          f"at {tuple(outer)}") from None
        left, top, width, height = outer
        check(left >= 0 and top >= 0 and left + width <= size[0] and top + height <= size[1],
              f"the window at {tuple(outer)} is not whole on {size[0]} x {size[1]}")
        close_and_wait(session, app, window)
        moved = "stays where it is stored" if expected == layout.outer else "moved onto the screen"
        print(f"ok {size[0]} x {size[1]} at {100 * scale} %: {moved}, frame at {tuple(outer)}")


def report(work):
    """Runs `work` and prints the verdict that CTest reads; returns the exit code."""
    started = time.monotonic()
    try:
        work()
    except (Failure, subprocess.SubprocessError, OSError) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print(f"passed in {time.monotonic() - started:.1f} s")
    return 0


def main():
    arguments = sys.argv[1:]
    if len(arguments) not in (2, 4) or (len(arguments) == 4 and arguments[2] != "--screenshot"):
        print(__doc__, file=sys.stderr)
        return 2
    screenshot = os.path.abspath(arguments[3]) if len(arguments) == 4 else None
    return report(lambda: run(os.path.abspath(arguments[0]),
                              load_layout(os.path.abspath(arguments[1])), screenshot))


if __name__ == "__main__":
    sys.exit(main())
