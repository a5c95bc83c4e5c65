#!/usr/bin/env python3
"""Runs the built program under a real Wayland compositor, weston, with no X display in its
environment: the window must show the picture, each button's click its transform, and the close
button of the title bar must end the program with 0, and the program must have said nothing,
though started without a locale. Where Wayland and X both answer, the window opens on Wayland.
Then the environments it must refuse, each with one line on the terminal and exit code 1, never
an abort: a Wayland session where Qt lacks its Wayland plugin, a compositor that never answers, a
DISPLAY naming a screen that the X server lacks, an X server that refuses the connection, one that
never answers (stopped, as a dead forwarded display is) and no display at all. Where the plugin
is missing but an X display is there too, the window opens on X without a word.

Weston's headless back end has no seat, so nothing could click there; weston runs on its X11 back
end instead, with the pixman renderer, on a virtual X display that only weston uses. Screenshots
come from weston itself (weston-screenshooter, which --debug allows). Wayland does not let a client
place its window, so the window is found in the screenshot by the picture it shows.

"Qt lacks its Wayland plugin" is a mount namespace in which Qt's folder of platform plugins holds
all but the Wayland ones, as on a system without qt6-wayland.

Usage: wayland_e2e.py PATH_TO_MIRROR_GRAY PATH_TO_PRINT_PROGRAM_TABLE QT_PLATFORM_PLUGIN_FOLDER
"""

import glob
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

# The X test's helpers are imported from the source tree, which must stay free of byte code.
sys.dont_write_bytecode = True
from window_e2e import (WAIT_SECONDS, Failure, Session, area, check, first_difference,
                        load_layout, report, screen_of_ppm, wait_until)

BACKGROUND = (0x20, 0x40, 0x60)
SOCKET = "mirror-gray-e2e"
# Darker in every channel than the title bar and the background, and so than their blend at the
# rounded corners: only the glyphs drawn on the title bar are.
GLYPH_LEVEL = 80


def pixel_bytes(row):
    return bytes(channel for pixel in row for channel in pixel)


def screen_size(layout):
    """Weston's screen: room for the window twice over, wherever weston puts it."""
    return (2 * layout.outer[2], 2 * layout.outer[3])


def weston_command(config, size):
    """Weston 10 names its back ends by module and has --use-pixman; later ones say --renderer."""
    help_text = subprocess.run(["weston", "--help"], capture_output=True, text=True).stdout
    old = "x11-backend.so" in help_text
    return ["weston", f"--config={config}", f"--socket={SOCKET}", "--debug",
            f"--width={size[0]}", f"--height={size[1]}",
            "--backend=x11-backend.so" if old else "--backend=x11",
            "--use-pixman" if old else "--renderer=pixman"]


WESTON_INI = f"""[core]
idle-time=0

[shell]
panel-position=none
background-image=
background-color=0xff{BACKGROUND[0]:02x}{BACKGROUND[1]:02x}{BACKGROUND[2]:02x}
locking=false
"""


class WestonSession(Session):
    """Weston on a virtual X display, and the program as a Wayland client of weston."""

    def __init__(self, program, size):
        super().__init__(program)
        self.size = size

    def start_weston(self):
        self.start_display(self.size)
        config = os.path.join(self.runtime_dir.name, "weston.ini")
        with open(config, "w") as file:
            file.write(WESTON_INI)
        self.start(weston_command(config, self.size), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("weston's background", lambda: self.shows_background())
        # Weston starts its pointer in the middle, where it would be drawn over the window.
        self.park_pointer()

    def wayland_env(self, with_x=False):
        env = {key: value for key, value in self.env.items() if with_x or key != "DISPLAY"}
        env["WAYLAND_DISPLAY"] = SOCKET
        return env

    def wayland_screenshot(self):
        folder = tempfile.mkdtemp(dir=self.runtime_dir.name)
        try:
            subprocess.run(["weston-screenshooter"], cwd=folder, env=self.wayland_env(),
                           capture_output=True, check=True, timeout=WAIT_SECONDS)
            png, = glob.glob(os.path.join(folder, "*.png"))
            ppm = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], capture_output=True,
                                 check=True, timeout=WAIT_SECONDS).stdout
            return screen_of_ppm(ppm)
        finally:
            shutil.rmtree(folder)

    def shows_background(self):
        try:
            screen = self.wayland_screenshot()
        except (subprocess.SubprocessError, ValueError):
            return False
        corner = screen.crop(self.size[0] - 1, self.size[1] - 1, 1, 1)[0][0]
        return corner == BACKGROUND

    def park_pointer(self):
        """Weston's X11 back end turns X pointer motion into relative motion; pushed into the top
        left corner, weston's pointer and the X one agree."""
        for corner in ((0, 0), (self.size[0] - 1, self.size[1] - 1), (0, 0)):
            self.run(["xdotool", "mousemove", *map(str, corner)])
            time.sleep(0.05)

    def press(self, x, y):
        self.park_pointer()
        self.run(["xdotool", "mousemove", str(x - 1), str(y - 1)])
        self.run(["xdotool", "mousemove", str(x), str(y)])
        self.run(["xdotool", "mousedown", "1"])
        time.sleep(0.1)
        self.run(["xdotool", "mouseup", "1"])


def find_client(screen, layout, picture):
    """The client area's top left corner: where the picture shows, less its place in the window."""
    first_row = pixel_bytes(picture[0])
    start = screen.pixels.find(first_row)
    while start >= 0:
        if start % 3 == 0:
            x, y = (start // 3) % screen.width, (start // 3) // screen.width
            if screen.crop(x, y, len(picture[0]), len(picture)) == picture:
                return (x - layout.picture[0], y - layout.picture[1])
        start = screen.pixels.find(first_row, start + 1)
    return None


def close_button(screen, client):
    """The middle of the rightmost glyph in the title bar that the window draws above its client
    area: Qt's close button, wherever its decoration puts it."""
    left, top = client
    frame_top = top - 1
    while frame_top > 0 and screen.crop(left, frame_top - 1, 1, 1)[0][0] != BACKGROUND:
        frame_top -= 1
    right = left
    while right + 1 < screen.width and screen.crop(right + 1, top, 1, 1)[0][0] != BACKGROUND:
        right += 1
    title_bar = screen.crop(left, frame_top, right - left + 1, top - frame_top)
    for x in range(right - left, -1, -1):
        rows = [y for y, row in enumerate(title_bar) if max(row[x]) < GLYPH_LEVEL]
        if rows:
            return (left + x - 3, frame_top + (rows[0] + rows[-1]) // 2)
    raise Failure("the window's title bar shows no close button")


def without_locale(env):
    """`env` with no locale set, as on a freshly booted system, about which Qt has a notice."""
    return {key: value for key, value in env.items()
            if key not in ("LANG", "LANGUAGE") and not key.startswith("LC_")}


def run_under_weston(session, program, layout):
    picture, result = layout.shows_after([])
    app = session.start([program], env=without_locale(session.wayland_env()),
                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    client = []

    def shown():
        found = find_client(session.wayland_screenshot(), layout, picture)
        client[:] = found or []
        return found

    wait_until("the window showing the picture", shown)
    check(app.poll() is None, f"the program ended with {app.poll()}")
    screen = session.wayland_screenshot()
    window_colour = screen.crop(client[0] + 2, client[1] + 2, 1, 1)[0][0]
    check(result is None and {pixel for row in screen.crop(*area(client, layout.result))
                               for pixel in row} == {window_colour},
          "before any click the result area should be all window colour")
    print("ok window drawn under weston")

    presses = []
    for button in layout.buttons:
        left, top, width, height = area(client, button["bounds"])
        session.press(left + width // 2, top + height // 2)
        presses.append(button["name"])
        _, expected = layout.shows_after(presses)
        shown_result = []

        def shows_expected():
            shown_result[:] = session.wayland_screenshot().crop(*area(client,
                                                                      layout.result))
            return first_difference(shown_result, expected) is None

        try:
            wait_until(f"the result of {button['name']}", shows_expected, seconds=5)
        except Failure as failure:
            raise Failure(f"{failure}: {first_difference(shown_result, expected)}") from None
        print(f"ok {button['name']}")

    session.press(*close_button(session.wayland_screenshot(), client))
    try:
        exit_code = app.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after its close button was pressed") from None
    errors = app.stderr.read().decode(errors="replace")
    check(exit_code == 0, f"the program ended with {exit_code}: {errors}")
    check(errors == "", f"a program that starts and ends well says nothing, but it said {errors!r}")
    print("ok closed by its close button, exit code 0, nothing said")


def on_wayland_where_x_answers_too(session, program, layout):
    """With WAYLAND_DISPLAY and DISPLAY both set, the window opens on Wayland, as Qt prefers."""
    picture, _ = layout.shows_after([])
    app = session.start([program], env=session.wayland_env(with_x=True),
                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wait_until("the window showing the picture under weston",
               lambda: find_client(session.wayland_screenshot(), layout, picture))
    check(not session.run(["xdotool", "search", "--name", f"^{layout.caption}$"]),
          "the window opened on X too")
    check(app.poll() is None, f"the program ended with {app.poll()}")
    app.terminate()
    app.wait(timeout=WAIT_SECONDS)
    errors = app.stderr.read().decode(errors="replace")
    check(errors == "", f"the program said {errors!r}")
    print("ok Wayland and X both there: the window opens on Wayland, nothing said")


def without_wayland_plugin(command, plugin_folder, scratch):
    """`command` where Qt's platform plugins are all there but the Wayland ones."""
    copy = os.path.join(scratch, "platforms")
    os.makedirs(copy, exist_ok=True)
    for plugin in glob.glob(os.path.join(plugin_folder, "*")):
        if not os.path.basename(plugin).startswith("libqwayland"):
            shutil.copy2(plugin, copy)
    return ["unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
            'mount --bind "$1" "$2" && shift 2 && exec "$@"', "sh", copy, plugin_folder,
            *command]


def write_xauthority(path, cookie):
    """An X authority file that gives `cookie` for every display, in libXau's format."""
    field = lambda data: struct.pack(">H", len(data)) + data
    family_wild = 0xFFFF
    with open(path, "wb") as file:
        file.write(struct.pack(">H", family_wild) + field(b"") + field(b"") +
                   field(b"MIT-MAGIC-COOKIE-1") + field(cookie))


def start_guarded_display(session, size):
    """An X server that lets in only the clients that show it a cookie; `session`'s environment
    names it without one."""
    server_authority = os.path.join(session.runtime_dir.name, "server-authority")
    write_xauthority(server_authority, os.urandom(16))
    session.start_display(size, options=("-auth", server_authority))
    session.env["XAUTHORITY"] = os.path.join(session.runtime_dir.name, "no-such-authority")


def start_stopped_display(session, size):
    """An X server that takes connections but never answers them."""
    session.start_display(size)
    session.processes[-1].send_signal(signal.SIGSTOP)


def silent_compositor(session):
    """A Wayland socket that takes connections but never answers them, and its name."""
    name = "mirror-gray-e2e-silent"
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(os.path.join(session.runtime_dir.name, name))
    listener.listen()
    return listener, name


def namespaces_work():
    return subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "true"],
                          capture_output=True).returncode == 0


def refuses(what, command, env, reason):
    result = subprocess.run(command, env=env, capture_output=True, text=True,
                            timeout=WAIT_SECONDS)
    lines = result.stderr.splitlines()
    check(result.returncode == 1 and len(lines) == 1 and reason in lines[0],
          f"{what}: expected one line with '{reason}' and exit code 1, got {result.returncode}: "
          f"{result.stderr!r}")
    print(f"ok {what}: {lines[0]}")


def x_window_without_a_word(what, session, layout, command, env):
    app = session.start(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wait_until("the window on X",
               lambda: session.run(["xdotool", "search", "--onlyvisible", "--name",
                                    f"^{re.escape(layout.caption)}$"]))
    check(app.poll() is None, f"the program ended with {app.poll()}")
    app.terminate()
    app.wait(timeout=WAIT_SECONDS)
    errors = app.stderr.read().decode(errors="replace")
    check(errors == "", f"{what}: the program said {errors!r}")
    print(f"ok {what}: the window opens on X, nothing said")


def run(program, layout, plugin_folder):
    # Each environment in which the program must refuse to start: what it is, the command, its
    # environment and what the one line must say.
    refusals = []
    with WestonSession(program, screen_size(layout)) as session, Session(program) as guarded, \
            Session(program) as stopped:
        session.start_weston()
        run_under_weston(session, program, layout)
        on_wayland_where_x_answers_too(session, program, layout)

        if namespaces_work():
            command = without_wayland_plugin([program], plugin_folder, session.runtime_dir.name)
            refusals.append(("Wayland only, no Wayland plugin", command, session.wayland_env(),
                             "qt6-wayland"))
            x_window_without_a_word("no Wayland plugin, X there too", session, layout, command,
                                    session.wayland_env(with_x=True))
        else:
            print("skipped the missing Wayland plugin: this system allows no user namespaces")
        x_window_without_a_word("no compositor at WAYLAND_DISPLAY, X there", session, layout,
                                [program],
                                {**session.env, "WAYLAND_DISPLAY": "mirror-gray-e2e-none"})
        listener, silent = silent_compositor(session)
        refusals.append(("a compositor that never answers", [program],
                         {**session.wayland_env(), "WAYLAND_DISPLAY": silent},
                         f'the Wayland compositor at WAYLAND_DISPLAY "{silent}" does not answer'))

        # The X server has one screen, screen 0.
        missing_screen = session.env["DISPLAY"] + ".1"
        refusals.append(("DISPLAY names a screen the X server lacks", [program],
                         {**session.env, "DISPLAY": missing_screen},
                         f'the X server at DISPLAY "{missing_screen}" has no screen 1'))
        start_guarded_display(guarded, session.size)
        refusals.append(("the X server refuses the connection", [program], guarded.env,
                         f'the X server at DISPLAY "{guarded.env["DISPLAY"]}" refused the '
                         f'connection ("Authorization required'))
        start_stopped_display(stopped, session.size)
        refusals.append(("an X server that never answers", [program], stopped.env,
                         f'the X server at DISPLAY "{stopped.env["DISPLAY"]}" does not answer'))
        refusals.append(("no display at all", [program],
                         {key: value for key, value in os.environ.items()
                          if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")},
                         "neither DISPLAY nor WAYLAND_DISPLAY"))
        with listener:
            for what, command, env, reason in refusals:
                refuses(what, command, env, reason)


def main():
    arguments = sys.argv[1:]
    if len(arguments) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, printer, plugin_folder = (os.path.abspath(path) for path in arguments)
    return report(lambda: run(program, load_layout(printer), plugin_folder))


if __name__ == "__main__":
    sys.exit(main())
