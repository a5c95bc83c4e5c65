#!/usr/bin/env python3
"""Holds the screenshots' test to failing: each case is a copy of a screenshot in docs/ that
shows an older window, by its stamp or by its pixels, alone in a scratch folder, where
screenshots.py must fail and say what is wrong; the copy as it is must pass.

Usage: screenshots_check.py DOCS_FOLDER PATH_TO_PRINT_PROGRAM_TABLE
"""

import copy
import io
import json
import os
import subprocess
import sys
import tempfile

from PIL import Image

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
# screenshots.py puts the end-to-end tests' helpers and the tools on the path.
from screenshots import at_scale, find  # noqa: E402
from screenshot_stamp import stamped  # noqa: E402
from window_e2e import SCREENSHOT_AFTER, Screen, window_after  # noqa: E402

SCREENSHOT = "screenshot-linux.png"  # at 100 %, where the table's bounds are the screenshot's


def with_stamp_of(change):
    """The screenshot stamped with a table that `change` makes older."""
    def make(png, table, _):
        older = copy.deepcopy(table)
        change(older)
        return stamped(png, older)
    return make


def moved_second_button(table):
    table["buttons"][1]["bounds"][0] += 8


def swapped_first_two_buttons(table):
    buttons = table["buttons"]
    buttons[0], buttons[1] = buttons[1], buttons[0]


def old_caption(table):
    table["caption"] += " (old)"


def without_stamp(png, table, _):
    written = io.BytesIO()
    Image.open(io.BytesIO(png)).save(written, "PNG")
    return written.getvalue()


def cut_short(png, table, _):
    return png[:len(png) // 2]


def with_pixels(paint):
    """The screenshot, stamped as it is, with pixels that `paint` changes at the places of the
    table's parts, found from where the screenshot shows the picture."""
    def make(png, table, picture_at):
        image = Image.open(io.BytesIO(png)).convert("RGB")

        def place(bounds):
            origin = table["picture"]["bounds"]
            return (picture_at[0] + bounds[0] - origin[0], picture_at[1] + bounds[1] - origin[1],
                    bounds[2], bounds[3])

        paint(image, table, place)
        written = io.BytesIO()
        image.save(written, "PNG")
        return stamped(written.getvalue(), table)
    return make


def turn_pixel(image, left, top):
    red, green, blue = image.getpixel((left, top))
    image.putpixel((left, top), (255 - red, 255 - green, 255 - blue))


def picture_pixel(image, table, place):
    left, top, width, height = place(table["picture"]["bounds"])
    turn_pixel(image, left + width // 3, top + height // 3)


def result_pixel(image, table, place):
    left, top, width, height = place(table["result"]["bounds"])
    turn_pixel(image, left + width // 3, top + height // 3)


def last_button_blank(image, table, place):
    left, top, width, height = place(table["buttons"][-1]["bounds"])
    image.paste((240, 240, 240), (left, top, left + width, top + height))


# Each: what the copy shows, how it is made, and what the test must say.
OLDER = [
    ("a stamp of an older caption", with_stamp_of(old_caption),
     "older window than the table's (caption)"),
    ("a stamp of a moved button", with_stamp_of(moved_second_button), "button 2's bounds"),
    ("a stamp of the buttons in another order", with_stamp_of(swapped_first_two_buttons),
     "button 1's bounds, button 1's caption, button 1's transform"),
    ("no stamp", without_stamp, "carries no stamp"),
    ("a PNG cut short", cut_short, "is a broken PNG"),
    ("another picture", with_pixels(picture_pixel), "shows the built-in picture nowhere"),
    ("another result", with_pixels(result_pixel), f"does not show {SCREENSHOT_AFTER}'s result"),
    ("a button not drawn", with_pixels(last_button_blank), "shows no Button4"),
]


def where_the_picture_is(png, printer):
    image = Image.open(io.BytesIO(png)).convert("RGB")
    screen = Screen(*image.size, image.tobytes())
    picture, _ = window_after(printer, [])
    return find(screen, at_scale(picture, 100))


def check(folder, printer):
    return subprocess.run([sys.executable, os.path.join(HERE, "screenshots.py"), folder, printer],
                          capture_output=True, text=True, timeout=60)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    docs, printer = (os.path.abspath(path) for path in sys.argv[1:])
    with open(os.path.join(docs, SCREENSHOT), "rb") as file:
        png = file.read()
    table = json.loads(subprocess.run([printer], capture_output=True, check=True, text=True,
                                      timeout=30).stdout)
    picture_at = where_the_picture_is(png, printer)
    failures = []
    with tempfile.TemporaryDirectory(prefix="screenshots-check-") as folder:
        path = os.path.join(folder, SCREENSHOT)
        for what, make, says in [("the screenshot as it is", lambda png, *_: png, None)] + OLDER:
            with open(path, "wb") as file:
                file.write(make(png, table, picture_at))
            result = check(folder, printer)
            if says is None and result.returncode != 0:
                failures.append(f"{what}: the test fails: {result.stderr.strip()}")
            elif says is not None and (result.returncode == 0 or says not in result.stderr):
                failures.append(f"{what}: the test exits {result.returncode} and says "
                                f"{(result.stdout + result.stderr).strip()!r}, not {says!r}")
            else:
                print(f"ok {what}: {(result.stderr or result.stdout).strip()}")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    if failures:
        return 1
    print("passed: the test fails on every older screenshot")
    return 0


if __name__ == "__main__":
    sys.exit(main())
