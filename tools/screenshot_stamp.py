#!/usr/bin/env python3
"""Stamp a screenshot with the window it shows, as the program's table describes it.

A screenshot's pixels are held to the built-in picture and its results by the screenshots' test,
but a caption or the order of the buttons is drawn in fonts that no test compares. So each
screenshot tool writes into its PNG a text chunk that holds what the window shows of the table
print_program_table prints: the form's caption and bounds, the picture's size, both areas'
bounds, and each button's caption, transform and bounds in tab order. The test compares that
stamp with the table as it is now, and a screenshot taken before a change to any of it fails.

Usage: print_program_table | screenshot_stamp.py PNG...
"""

import io
import json
import sys

from PIL import Image, PngImagePlugin, UnidentifiedImageError

KEYWORD = "mirror-gray window"


class StampError(Exception):
    pass


def shown(table):
    """What the window shows of `table`, print_program_table's JSON parsed: its names and the
    words that describe each button elsewhere are left out, as no screenshot shows them."""
    return {
        "caption": table["caption"],
        "bounds": table["bounds"],
        "built_in_picture": table["built_in_picture"],
        "picture": table["picture"]["bounds"],
        "result": table["result"]["bounds"],
        "buttons": [{key: button[key] for key in ("caption", "transform", "bounds")}
                    for button in table["buttons"]],
    }


def opened(png):
    """`png` as Pillow reads it, text chunks included."""
    try:
        image = Image.open(io.BytesIO(png), formats=["PNG"])
        image.load()
    except UnidentifiedImageError:
        raise StampError("is no PNG")
    except (OSError, SyntaxError) as error:
        raise StampError(f"is a broken PNG ({error})")
    return image


def stamp_of(png):
    """The window that `png`'s stamp describes, or None for a PNG without one."""
    text = opened(png).text.get(KEYWORD)
    return None if text is None else json.loads(text)


def stamped(png, table):
    """`png` with its stamp, in place of any earlier one, and its other texts; the pixels are
    written again as Pillow writes them, which keeps every one as it was."""
    image = opened(png)
    info = PngImagePlugin.PngInfo()
    for key, value in image.text.items():
        if key != KEYWORD:
            info.add_text(key, value)
    info.add_text(KEYWORD, json.dumps(shown(table), ensure_ascii=True, sort_keys=True,
                                      separators=(",", ":")))
    written = io.BytesIO()
    image.save(written, "PNG", pnginfo=info, optimize=True)
    return written.getvalue()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    table = json.load(sys.stdin)
    for path in sys.argv[1:]:
        with open(path, "rb") as file:
            png = file.read()
        try:
            png = stamped(png, table)
        except StampError as error:
            print(f"screenshot_stamp.py: {path} {error}", file=sys.stderr)
            return 1
        with open(path, "wb") as file:
            file.write(png)
        print(f"stamped {path} with the window it shows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
