#!/usr/bin/env python3
"""Draw the program icon: a small winking smiley with a leaf, matching the built-in picture.

The drawing is one function of a point in a 32 x 32 square. From it come:
- app/resources/icon.ico, the Windows icon: 32 x 32, 16 colours, one sample per pixel, with a
  transparency mask so the corners around the round face show the desktop;
- app/resources/icon-<N>.png for N in SIZES: smooth RGBA pictures for the desktop's icon theme,
  the Linux window icon and the web page's icons (192 and 512 are the sizes that a web app
  manifest needs), each pixel the average of many samples;
- app/resources/icon.svg, the same shapes as vectors, for the theme's scalable size.

Usage: make_icon.py [OUTPUT_DIRECTORY]  (default: app/resources in the repository)
"""

import math
import struct
import sys
from pathlib import Path

from PIL import Image

SIZE = 32
SIZES = (16, 24, 32, 48, 64, 128, 192, 256, 512)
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


def smooth_pixel(x, y, size, samples):
    """(red, green, blue, alpha) of pixel (x, y) of a size x size picture: the mean of a grid of
    samples x samples points, averaged with premultiplied alpha so edges do not darken."""
    scale = SIZE / size
    total = [0, 0, 0]
    covered = 0
    for j in range(samples):
        for i in range(samples):
            p = pixel((x + (i + 0.5) / samples) * scale, (y + (j + 0.5) / samples) * scale)
            if p is TRANSPARENT:
                continue
            covered += 1
            for k in range(3):
                total[k] += PALETTE[p][k]
    if covered == 0:
        return (0, 0, 0, 0)
    alpha = round(255 * covered / samples**2)
    return tuple(round(t / covered) for t in total) + (alpha,)


def draw_smooth(size):
    """Rows of RGBA pixels of the icon at size x size, top row first."""
    # Small sizes are cheap, and they are where a sixteenth of a pixel still shows.
    samples = 8 if size <= 64 else 4
    return [[smooth_pixel(x, y, size, samples) for x in range(size)] for y in range(size)]


def smooth_image(size):
    """The icon at size x size as an RGBA image."""
    return Image.frombytes("RGBA", (size, size),
                           bytes(channel for row in draw_smooth(size) for rgba in row
                                 for channel in rgba))


def arc_path(cx, cy, radius, start, end):
    """An SVG path along the circle from start to end degrees, clockwise as on_arc counts them."""
    def point(angle):
        a = math.radians(angle)
        return f"{cx + radius * math.cos(a):.3f} {cy + radius * math.sin(a):.3f}"

    large = 1 if (end - start) % 360 > 180 else 0
    return f"M {point(start)} A {radius} {radius} 0 {large} 1 {point(end)}"


def colour(index):
    return "#%02x%02x%02x" % PALETTE[index]


def svg_text():
    """The shapes of pixel(), bottom to top, with the same sizes and colours."""
    cx, cy = FACE_CENTRE
    half_length = LEAF_LENGTH / 2
    leaf_radius = (LEAF_HALF_WIDTH**2 + half_length**2) / (2 * LEAF_HALF_WIDTH)
    black = colour(BLACK)
    parts = [
        f'<circle cx="{cx}" cy="{cy}" r="{FACE_RADIUS}" fill="{colour(YELLOW)}"/>',
        f'<path d="{arc_path(cx + 0.5, cy + 1.0, 8.5, 20, 160)}" fill="none" stroke="{black}" '
        'stroke-width="1.8"/>',
        f'<clipPath id="tongue"><rect x="0" y="{cy + 8.5}" width="{SIZE}" height="{SIZE}"/>'
        "</clipPath>",
        f'<circle cx="{cx + 3}" cy="{cy + 9.5}" r="2.8" fill="{colour(RED)}" '
        'clip-path="url(#tongue)"/>',
        f'<path d="{arc_path(cx + 5, cy - 2.5, 3.2, 195, 345)}" fill="none" stroke="{black}" '
        'stroke-width="1.5"/>',
        f'<ellipse cx="{cx - 5}" cy="{cy - 4.5}" rx="2.2" ry="3.2" fill="{black}"/>',
        f'<circle cx="{cx - 6}" cy="{cy - 6}" r="0.8" fill="{colour(WHITE)}"/>',
        f'<circle cx="{cx}" cy="{cy}" r="{FACE_RADIUS - OUTLINE_WIDTH / 2}" fill="none" '
        f'stroke="{black}" stroke-width="{OUTLINE_WIDTH}"/>',
        f'<g transform="translate({LEAF_CENTRE[0]} {LEAF_CENTRE[1]}) rotate({LEAF_ANGLE})">'
        f'<path d="M {-half_length} 0 A {leaf_radius} {leaf_radius} 0 0 1 {half_length} 0 '
        f'A {leaf_radius} {leaf_radius} 0 0 1 {-half_length} 0 Z" fill="{colour(LIME)}"/>'
        f'<rect x="{-LEAF_LENGTH / 3}" y="-0.5" width="{2 * LEAF_LENGTH / 3}" height="1" '
        f'fill="{colour(GREEN)}"/></g>',
    ]
    body = "\n  ".join(parts)
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}">\n  {body}\n</svg>\n'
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
    for size in SIZES:
        smooth_image(size).save(directory / f"icon-{size}.png", "PNG", compress_level=9)
    (directory / "icon.svg").write_text(svg_text())


if __name__ == "__main__":
    main(sys.argv)
