#!/usr/bin/env python3
"""Holds every screenshot in docs/ to the program as it is: its picture area must show the
built-in picture, and its result area, where the window's table puts it beside the picture, the
result of the button the screenshots are taken after, each pixel for pixel at the screenshot's
scale by the nearest-pixel rule (device pixel X shows picture pixel floor(X / scale)); and each
button of the table must be drawn where the table puts it, which is to say not be one colour
there. Fonts and frames are left aside from the pixels, but each screenshot carries a stamp of the
window it shows (tools/screenshot_stamp.py), its captions and the buttons' order included, which
must be the window's table as it is now. A screenshot of an older picture, layout, caption or
order of the buttons fails, with the tool that retakes it.

A screenshot's scale is in its name: docs/screenshot-windows-200.png is at 200 %, one without a
number at 100 %.

Usage: screenshots.py DOCS_FOLDER PATH_TO_PRINT_PROGRAM_TABLE
"""

import glob
import json
import os
import re
import subprocess
import sys

# The end-to-end tests' helpers are imported from the source tree, which must stay free of byte
# code.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from wayland_e2e import pixel_bytes  # noqa: E402
from window_e2e import (SCREENSHOT_AFTER, Failure, colours_in, load_layout,  # noqa: E402
                        printer_command, report, screen_of_ppm)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from screenshot_stamp import StampError, shown, stamp_of  # noqa: E402


def at_scale(rows, percent):
    """`rows` as an area of device pixels shows them at `percent` %, by the nearest-pixel rule."""
    width = len(rows[0]) * percent // 100
    height = len(rows) * percent // 100
    return [pixel_bytes([rows[y * 100 // percent][x * 100 // percent] for x in range(width)])
            for y in range(height)]


def shows_at(screen, rows, left, top):
    """Whether `screen` shows `rows`, each a row's bytes, with its top left corner at (left, top)."""
    width = len(rows[0]) // 3
    if left < 0 or top < 0 or left + width > screen.width or top + len(rows) > screen.height:
        return False
    for y, row in enumerate(rows):
        start = 3 * ((top + y) * screen.width + left)
        if screen.pixels[start:start + len(row)] != row:
            return False
    return True


def find(screen, rows):
    """Where `screen` shows `rows` whole, their top left corner, or None."""
    start = screen.pixels.find(rows[0])
    while start >= 0:
        if start % 3 == 0:
            left, top = (start // 3) % screen.width, (start // 3) // screen.width
            if shows_at(screen, rows, left, top):
                return left, top
        start = screen.pixels.find(rows[0], start + 1)
    return None


def differences(stamp, window):
    """What differs between two windows as screenshot_stamp.shown() describes them, by name."""
    found = [key for key in sorted(window) if key != "buttons" and stamp.get(key) != window[key]]
    stamped_buttons = stamp.get("buttons", [])
    if len(stamped_buttons) != len(window["buttons"]):
        found.append(f"{len(stamped_buttons)} buttons, where the window has "
                     f"{len(window['buttons'])}")
    else:
        found += [f"button {number}'s {key}"
                  for number, (old, new) in enumerate(zip(stamped_buttons, window["buttons"]), 1)
                  for key in sorted(new) if old.get(key) != new[key]]
    return found


def check_stamp(name, png, window, tool):
    try:
        stamp = stamp_of(png)
    except StampError as error:
        raise Failure(f"{name} {error}; retake it with {tool}")
    if stamp is None:
        raise Failure(f"{name} carries no stamp of the window it shows; retake it with {tool}")
    changed = differences(stamp, window)
    if changed:
        raise Failure(f"{name} shows an older window than the table's ({', '.join(changed)}); "
                      f"retake it with {tool}")


def check_screenshot(path, layout, window, picture, result):
    name = os.path.basename(path)
    tool = f"tools/{'-'.join(name.split('-')[:2]).removesuffix('.png')}.sh"
    with open(path, "rb") as file:
        check_stamp(name, file.read(), window, tool)
    scale = re.search(r"-(\d+)\.png$", name)
    percent = int(scale.group(1)) if scale else 100
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                         check=True, timeout=30).stdout
    screen = screen_of_ppm(ppm)
    found = find(screen, at_scale(picture, percent))
    if found is None:
        raise Failure(f"{name} shows the built-in picture nowhere at {percent} %; retake it with "
                      f"{tool}")

    def place(bounds):
        """Where the table puts a control, in the screenshot, from where the picture shows."""
        scaled = [length * percent // 100 for length in bounds]
        picture = [length * percent // 100 for length in layout.picture]
        return (found[0] + scaled[0] - picture[0], found[1] + scaled[1] - picture[1], scaled[2],
                scaled[3])

    left, top, _, _ = place(layout.result)
    if not shows_at(screen, at_scale(result, percent), left, top):
        raise Failure(f"{name} does not show {SCREENSHOT_AFTER}'s result at ({left}, {top}), "
                      f"where the table puts the result area beside the picture at ({found[0]}, "
                      f"{found[1]}); retake it with {tool}")
    for button in layout.buttons:
        bounds = place(button["bounds"])
        if len(colours_in(screen.crop(*bounds))) < 2:
            raise Failure(f"{name} shows no {button['name']} at {bounds[:2]}, where the table "
                          f"puts it; retake it with {tool}")
    print(f"ok {name} at {percent} %: the table's window by its stamp, the picture at {found}, "
          f"{SCREENSHOT_AFTER}'s result and the {len(layout.buttons)} buttons where the table puts "
          f"them")


def run(folder, printer):
    layout = load_layout(printer)
    table = subprocess.run(printer_command(printer), capture_output=True, check=True, text=True,
                           timeout=30).stdout
    window = shown(json.loads(table))
    after, = (button["name"] for button in layout.buttons
              if button["transform"] == SCREENSHOT_AFTER)
    picture, result = layout.shows_after([after])
    screenshots = sorted(glob.glob(os.path.join(folder, "screenshot-*.png")))
    if not screenshots:
        raise Failure(f"no screenshot-*.png in {folder}")
    for path in screenshots:
        check_screenshot(path, layout, window, picture, result)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder, printer = (os.path.abspath(path) for path in sys.argv[1:])
    return report(lambda: run(folder, printer))


if __name__ == "__main__":
    sys.exit(main())
