#!/usr/bin/env python3
"""Draw the program icon: a small winking smiley with a leaf, matching the built-in picture.

Writes app/resources/icon.ico (32 x 32, 16 colours, with a transparency mask so the corners
around the round face show the desktop) and app/resources/icon.png (the same pixels as RGBA)
for platforms that take a PNG window icon.

Usage: make_icon.py [OUTPUT_DIRECTORY]  (default: app/resources in the repository)
"""

import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 32
COLOURS = 16
BITS_PER_PIXEL = 4
AND_ROW_BYTES = 4  # 32 one-bit pixels, already a multiple of 4 bytes
ICONDIR_SIZE = 6
ICONDIRENTRY_SIZE = 16
INFO_HEADER_SIZE = 40

# The classic 16-colour Windows palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0),
    (128, 0, 0),
    (0, 128, 0),
    (128, 128, 0),
    (0, 0, 128),
    (128, 0, 128),
    (0, 128, 128),
    (192, 192, 192),
    (128, 128, 128),
    (255, 0, 0),
    (0, 255, 0),
    (255, 255, 0),
    (0, 0, 255),
    (255, 0, 255),
    (0, 255, 255),
    (255, 255, 255),
]
BLACK = 0
GREEN = 2
RED = 9
LIME = 10
YELLOW = 11
WHITE = 15
TRANSPARENT = None

FACE_CENTRE = (15.5, 17.0)
FACE_RADIUS = 14.0
OUTLINE_WIDTH = 1.6
LEAF_CENTRE = (26.0, 5.0)
LEAF_LENGTH = 12.0
LEAF_HALF_WIDTH = 3.2
LEAF_ANGLE = -40


def on_arc(x, y, cx, cy, radius, width, start, end):
    """True if (x, y) lies on the arc from start to end degrees (clockwise, y points down)."""
    angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
    inside = (angle - start) % 360 <= (end - start) % 360
    return inside and abs(math.hypot(x - cx, y - cy) - radius) <= width / 2


def leaf_coordinates(x, y, cx, cy, angle):
    """(x, y) relative to (cx, cy) along and across an axis turned by angle degrees."""
    ca = math.cos(math.radians(angle))
    sa = math.sin(math.radians(angle))
    return (x - cx) * ca + (y - cy) * sa, -(x - cx) * sa + (y - cy) * ca


def in_leaf(u, v, length, half_width):
    """True if leaf coordinates (u, v) are inside a pointed leaf: the lens of two circles."""
    half_length = length / 2
    radius = (half_width**2 + half_length**2) / (2 * half_width)
    offset = radius - half_width
    return max(math.hypot(u, v - offset), math.hypot(u, v + offset)) <= radius


def pixel(x, y):
    """Palette index of the pixel whose centre is (x, y), or TRANSPARENT."""
    cx, cy = FACE_CENTRE
    u, v = leaf_coordinates(x, y, *LEAF_CENTRE, LEAF_ANGLE)
    if in_leaf(u, v, LEAF_LENGTH, LEAF_HALF_WIDTH):
        return GREEN if abs(v) < 0.5 and abs(u) < LEAF_LENGTH / 3 else LIME
    distance = math.hypot(x - cx, y - cy)
    if distance > FACE_RADIUS:
        return TRANSPARENT
    if distance > FACE_RADIUS - OUTLINE_WIDTH:
        return BLACK
    # The open eye gets a white glint; the other one winks.
    if math.hypot(x - (cx - 6), y - (cy - 6)) < 0.8:
        return WHITE
    if math.hypot((x - (cx - 5)) / 2.2, (y - (cy - 4.5)) / 3.2) <= 1.0:
        return BLACK
    if on_arc(x, y, cx + 5, cy - 2.5, 3.2, 1.5, 195, 345):
        return BLACK
    if math.hypot(x - (cx + 3), y - (cy + 9.5)) <= 2.8 and y > cy + 8.5:
        return RED
    if on_arc(x, y, cx + 0.5, cy + 1.0, 8.5, 1.8, 20, 160):
        return BLACK
    return YELLOW


def draw():
    """Rows of palette indices, top row first."""
    return [[pixel(x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]


def ico_bytes(image):
    xor = bytearray()
    mask = bytearray()
    for row in reversed(image):
        indices = [BLACK if p is TRANSPARENT else p for p in row]
        for x in range(0, SIZE, 2):
            xor.append(indices[x] << 4 | indices[x + 1])
        bits = 0
        for p in row:
            bits = bits << 1 | (p is TRANSPARENT)
        mask += bits.to_bytes(AND_ROW_BYTES, "big")
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    image_size = len(xor) + len(mask)
    # The height counts the colour image and the mask stacked on top of each other.
    height = 2 * SIZE
    info = struct.pack(
        "<IiiHHIIiiII", INFO_HEADER_SIZE, SIZE, height, 1, BITS_PER_PIXEL, 0, image_size, 0, 0, 0, 0
    )
    resource = info + palette + bytes(xor) + bytes(mask)
    offset = ICONDIR_SIZE + ICONDIRENTRY_SIZE
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack(
        "<BBBBHHII", SIZE, SIZE, COLOURS, 0, 1, BITS_PER_PIXEL, len(resource), offset
    )
    return directory + entry + resource


def png_chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))


def png_bytes(image):
    raw = bytearray()
    for row in image:
        raw.append(0)  # no per-row filter
        for p in row:
            raw += bytes((0, 0, 0, 0)) if p is TRANSPARENT else bytes(PALETTE[p] + (255,))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", header)
        + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + png_chunk(b"IEND", b"")
    )


def check(ico, image):
    assert struct.unpack_from("<HHH", ico, 0) == (0, 1, 1)
    size = struct.unpack_from("<I", ico, 14)[0]
    assert len(ico) == ICONDIR_SIZE + ICONDIRENTRY_SIZE + size
    assert image[0][0] is TRANSPARENT and image[SIZE - 1][SIZE - 1] is TRANSPARENT
    assert image[SIZE // 2][SIZE // 2] is not TRANSPARENT


def main(argv):
    default = Path(__file__).resolve().parent.parent / "app" / "resources"
    directory = Path(argv[1]) if len(argv) > 1 else default
    image = draw()
    ico = ico_bytes(image)
    check(ico, image)
    directory.mkdir(parents=True, exist_ok=True)
    (directory / "icon.ico").write_bytes(ico)
    (directory / "icon.png").write_bytes(png_bytes(image))


if __name__ == "__main__":
    main(sys.argv)
