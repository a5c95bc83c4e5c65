#!/usr/bin/env python3
"""Writes what the page must show: the built-in picture and each transform of it by the
transform's reference, which the table's printer applies, as raw rows of (red, green, blue) bytes,
top row first.

Usage: expected_pixels.py PRINT_PROGRAM_TABLE PICTURE_BMP OUTPUT_FOLDER
Writes picture.rgb and one TRANSFORM.rgb per transform of the table, and prints the picture's
size as JSON.
"""

import json
import os
import sys

# The helpers are imported from the source tree, which must stay free of byte code.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from wayland_e2e import read_bmp, pixel_bytes  # noqa: E402
from window_e2e import reference_results  # noqa: E402


def write_rows(path, rows):
    with open(path, "wb") as file:
        file.write(b"".join(pixel_bytes(row) for row in rows))


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    printer, picture_path, folder = sys.argv[1:]
    picture = read_bmp(picture_path)
    write_rows(os.path.join(folder, "picture.rgb"), picture)
    for name, rows in reference_results(printer, picture).items():
        write_rows(os.path.join(folder, name + ".rgb"), rows)
    print(json.dumps({"width": len(picture[0]), "height": len(picture)}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
