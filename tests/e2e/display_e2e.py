#!/usr/bin/env python3
"""Runs the built program on displays that give it trouble, each a virtual one of its own, with
no window manager: it must say what it does about each in one line, or show its picture and say
nothing.

- X screens of each colour depth: where a pixel has fewer than 16 bits, which Qt cannot paint
  on, one line and exit code 1; at 15 and 16 bits the picture, and nothing said.
- A Wayland compositor that never answers beside a working X server, with QT_QPA_PLATFORM unset
  and naming both: one line that names the compositor, said before the window opens on X. Once
  the window is there, the display check has left no child process behind.
- A Wayland compositor whose check dies before it answers: one line and exit code 1, at once.

The compositors are sockets of the test's own: it takes each connection and answers nothing.

Usage: display_e2e.py PATH_TO_MIRROR_GRAY PATH_TO_PRINT_PROGRAM_TABLE
"""

import os
import re
import signal
import socket
import struct
import subprocess
import sys
import time

# The X test's helpers are imported from the source tree, which must stay free of byte code.
sys.dont_write_bytecode = True
from window_e2e import (WAIT_SECONDS, Failure, Session, area, check, colours_in, load_layout,
                        report, screens, wait_until)

PREFIX = "mirror-gray: "
NO_DISPLAY = PREFIX + "No display to open the window on: "

# Each X screen's colour depth, and what the one line says on it, or None where the window shows.
DEPTHS = [
    (8, 'the X server at DISPLAY "{display}" has 8 bits per pixel on screen 0, and the window '
        'needs 16 or more (a colour depth of 16 or 24).'),
    (15, None),
    (16, None),
]

# QT_QPA_PLATFORM as a session may leave it, beside a compositor that never answers and an X
# server that does: None leaves it unset.
PLATFORM_LISTS = [None, "wayland;xcb"]

# With no window manager to hold a connection, Xvfb resets whenever its last client leaves, and
# drops a client that came in just then: the display check of one program leaves as the next
# program's comes.
NO_RESET = ("-noreset",)


def mute_compositor(session, name):
    """A Wayland socket in `session`'s runtime folder that takes connections and never answers."""
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(os.path.join(session.runtime_dir.name, name))
    listener.listen()
    return listener


def parent_and_state(pid):
    """(parent, state) of a process, as /proc has them, or None once it has gone."""
    try:
        with open(f"/proc/{pid}/stat") as file:
            stat = file.read()
    except OSError:
        return None
    state, parent = stat[stat.rindex(")") + 2:].split()[:2]
    return int(parent), state


def children(pid):
    """The child processes of `pid`, zombies too, as {child: state}."""
    found = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            facts = parent_and_state(entry)
            if facts and facts[0] == pid:
                found[int(entry)] = facts[1]
    return found


def said_so_far(app):
    """What the program has written to its standard error stream until now, without waiting."""
    os.set_blocking(app.stderr.fileno(), False)
    try:
        return (app.stderr.read() or b"").decode(errors="replace")
    finally:
        os.set_blocking(app.stderr.fileno(), True)


def window_of(session, layout, app):
    """The program's window once it shows on X, or None; a program that ended is a failure."""
    if app.poll() is not None:
        raise Failure(f"the program ended with exit code {app.returncode} before its window "
                      f"showed: {said_so_far(app).strip() or 'it said nothing'}")
    found = session.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(app.pid),
                         "--name", f"^{re.escape(layout.caption)}$"]).split()
    return found[0] if found else None


def client_corner(session, window):
    info = session.run(["xwininfo", "-id", window])
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"))


def ended_with(app, seconds=WAIT_SECONDS):
    """The program's exit code and what it said, or a failure where it goes on running."""
    try:
        exit_code = app.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        app.kill()
        app.wait()
        raise Failure(f"the program was still running after {seconds} s, having said "
                      f"{app.stderr.read().decode(errors='replace')!r}") from None
    return exit_code, app.stderr.read().decode(errors="replace")


def says_one_line(what, exit_code, said, line):
    check(exit_code == 1 and said == line + "\n",
          f"{what}: expected exit code 1 and the one line {line!r}, got {exit_code}: {said!r}")


def shows_picture_saying_nothing(what, session, layout, app):
    window = wait_until(f"the window {what}", lambda: window_of(session, layout, app),
                        seconds=3 * WAIT_SECONDS)
    picture = area(client_corner(session, window), layout.picture)
    # A screen Qt cannot paint on shows the window in one colour.
    wait_until(f"the picture {what}",
               lambda: len(colours_in(session.screenshot().crop(*picture))) > 1)
    app.terminate()
    app.wait(timeout=WAIT_SECONDS)
    said = app.stderr.read().decode(errors="replace")
    check(said == "", f"{what}: the program said {said!r}")


def run_on_depths(program, layout):
    size = screens(layout)[0][0]
    for depth, line in DEPTHS:
        what = f"on an X screen of depth {depth}"
        with Session(program) as session:
            session.start_display(size, options=NO_RESET, depth=depth)
            started = time.monotonic()
            app = session.start([program], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if line is None:
                shows_picture_saying_nothing(what, session, layout, app)
                print(f"ok {what}: the picture shows, nothing said")
                continue
            exit_code, said = ended_with(app)
            says_one_line(what, exit_code, said,
                          NO_DISPLAY + line.format(display=session.env["DISPLAY"]))
            print(f"ok {what}: exit code {exit_code} after {time.monotonic() - started:.2f} s: "
                  f"{said.strip()}")


def run_beside_mute_compositor(program, layout):
    """Each list of platforms at once: each waits out the same answer time."""
    name = "mirror-gray-e2e-mute"
    with Session(program) as session:
        session.start_display(screens(layout)[0][0], options=NO_RESET)
        with mute_compositor(session, name):
            apps = {}
            for platforms in PLATFORM_LISTS:
                env = {**session.env, "WAYLAND_DISPLAY": name}
                if platforms is not None:
                    env["QT_QPA_PLATFORM"] = platforms
                apps[platforms] = (session.start([program], env=env, stdout=subprocess.DEVNULL,
                                                 stderr=subprocess.PIPE), time.monotonic())
            line = (f'{PREFIX}The Wayland compositor at WAYLAND_DISPLAY "{name}" does not answer '
                    f'(waited 5 s): the window opens on X instead, at DISPLAY '
                    f'"{session.env["DISPLAY"]}".\n')
            for platforms, (app, started) in apps.items():
                what = (f"QT_QPA_PLATFORM {platforms!r}" if platforms else "QT_QPA_PLATFORM unset") + \
                    ", a compositor that never answers, and X"
                wait_until(f"the window on X with {what}", lambda: window_of(session, layout, app),
                           seconds=3 * WAIT_SECONDS)
                shown_after = time.monotonic() - started
                said = said_so_far(app)
                check(said == line, f"{what}: when the window showed, the program had said "
                                    f"{said!r}, not {line!r}")
                left = children(app.pid)
                check(not left, f"{what}: the display check left child processes behind, by "
                                f"process id and state: {left}")
                app.terminate()
                app.wait(timeout=WAIT_SECONDS)
                more = app.stderr.read().decode(errors="replace")
                check(more == "", f"{what}: the program went on to say {more!r}")
                print(f"ok {what}: window on X after {shown_after:.2f} s, no child left, "
                      f"said: {said.strip()}")


def run_with_dying_check(program):
    """The check's child is ended as it waits for the compositor's answer, as the kernel ends a
    process out of memory."""
    name = "mirror-gray-e2e-dying"
    what = "the check of a compositor dies"
    with Session(program) as session, mute_compositor(session, name) as listener:
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "QT_QPA_PLATFORM")}
        env.update(WAYLAND_DISPLAY=name, XDG_RUNTIME_DIR=session.runtime_dir.name)
        app = session.start([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        listener.settimeout(WAIT_SECONDS)
        connection, _ = listener.accept()
        with connection:
            pid, _, _ = struct.unpack("3i", connection.getsockopt(
                socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i")))
            check(pid != app.pid and (parent_and_state(pid) or (None,))[0] == app.pid,
                  f"{what}: the compositor's client, process {pid}, is not a child of the "
                  f"program, process {app.pid}")
            killed = time.monotonic()
            os.kill(pid, signal.SIGKILL)
            exit_code, said = ended_with(app)
        says_one_line(what, exit_code, said,
                      f'{NO_DISPLAY}the Wayland compositor at WAYLAND_DISPLAY "{name}" does not '
                      f'answer (the check ended abnormally).')
        print(f"ok {what}: exit code {exit_code} {time.monotonic() - killed:.2f} s after: "
              f"{said.strip()}")


def run(program, layout):
    run_on_depths(program, layout)
    run_beside_mute_compositor(program, layout)
    run_with_dying_check(program)


def main():
    arguments = sys.argv[1:]
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program, printer = (os.path.abspath(path) for path in arguments)
    return report(lambda: run(program, load_layout(printer)))


if __name__ == "__main__":
    sys.exit(main())
