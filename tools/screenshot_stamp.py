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

import json
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
KEYWORD = b"mirror-gray window"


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


def chunks(png):
    """Each chunk of `png` as (type, data, start, end) of its bytes in the file."""
    if not png.startswith(SIGNATURE):
        raise StampError("is no PNG")
    at = len(SIGNATURE)
    while at < len(png):
        if at + 8 > len(png):
            raise StampError("ends inside a chunk's header")
        length, kind = struct.unpack_from(">I4s", png, at)
        end = at + 12 + length
        if end > len(png):
            raise StampError(f"ends inside its {kind.decode('latin-1')} chunk")
        yield kind, png[at + 8:at + 8 + length], at, end
        at = end


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data)))


def stamp_of(png):
    """The window that `png`'s stamp describes, or None for a PNG without one."""
    for kind, data, _, _ in chunks(png):
        if kind == b"tEXt" and data.startswith(KEYWORD + b"\0"):
            return json.loads(data[len(KEYWORD) + 1:].decode("latin-1"))
    return None


def stamped(png, table):
    """`png` with its stamp, in place of any earlier one, just after its header chunk."""
    text = json.dumps(shown(table), ensure_ascii=True, sort_keys=True, separators=(",", ":"))
    kept = [png[start:end] for kind, data, start, end in chunks(png)
            if not (kind == b"tEXt" and data.startswith(KEYWORD + b"\0"))]
    return SIGNATURE + kept[0] + chunk(b"tEXt", KEYWORD + b"\0" + text.encode("ascii")) + \
        b"".join(kept[1:])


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
