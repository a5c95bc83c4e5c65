#!/usr/bin/env python3
"""Draw the built-in picture and write it as a 24-bit Windows BMP.

The picture is a winking smiley framed by green leaves on white. Every part of it is
deliberately lopsided: the face sits off-centre, only one eye is open, and each side of the
leaf frame has its own leaf size, count, angle and colour. That way a horizontal mirror, a
vertical mirror and the combination of both all look different from the original and from
each other, so a wrong flip in the program is visible at a glance.

Usage: make_picture.py [--check] [OUTPUT]  (default: app/resources/picture.bmp in the repository)

With --check it writes nothing and fails while OUTPUT is not the picture drawn here.
"""

import io
import math
import sys
from pathlib import Path

from PIL import Image

WIDTH = 336
HEIGHT = 391

# The program's tests look at the middle row, so that row must not read the same backwards.
MIDDLE_ROW = HEIGHT // 2

WHITE = (255, 255, 255)
FACE_YELLOW = (255, 208, 58)
FACE_SHADE = (244, 178, 40)
OUTLINE = (72, 44, 18)
EYE_DARK = (40, 26, 14)
CHEEK_PINK = (236, 96, 140)
TONGUE_RED = (214, 72, 72)
STEM_BROWN = (110, 92, 40)
LEAF_LIGHT = (132, 196, 72)
LEAF_MID = (66, 156, 60)
LEAF_DARK = (30, 112, 52)
LEAF_TEAL = (44, 140, 96)
VEIN = (22, 78, 34)

FACE_CENTRE = (164.0, 200.0)
FACE_RADIUS = 104.0
OUTLINE_WIDTH = 6.0


class Canvas:
    """RGB float canvas; shapes are painted with a one-pixel anti-aliased edge."""

    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.pixels = [[list(background) for _ in range(width)] for _ in range(height)]

    def paint(self, box, distance, colour, opacity=1.0):
        """Blend colour wherever the signed distance (negative inside) covers a pixel."""
        x0, y0, x1, y1 = box
        x0 = max(0, int(math.floor(x0)) - 1)
        y0 = max(0, int(math.floor(y0)) - 1)
        x1 = min(self.width, int(math.ceil(x1)) + 2)
        y1 = min(self.height, int(math.ceil(y1)) + 2)
        for y in range(y0, y1):
            row = self.pixels[y]
            py = y + 0.5
            for x in range(x0, x1):
                coverage = min(1.0, max(0.0, 0.5 - distance(x + 0.5, py))) * opacity
                if coverage <= 0.0:
                    continue
                pixel = row[x]
                for i in range(3):
                    pixel[i] += (colour[i] - pixel[i]) * coverage

    def to_image(self):
        return Image.frombytes("RGB", (self.width, self.height),
                               bytes(round(channel) for row in self.pixels for pixel in row
                                     for channel in pixel))


def disc(canvas, cx, cy, radius, colour, opacity=1.0):
    box = (cx - radius, cy - radius, cx + radius, cy + radius)
    canvas.paint(box, lambda x, y: math.hypot(x - cx, y - cy) - radius, colour, opacity)


def ellipse(canvas, cx, cy, rx, ry, colour):
    def distance(x, y):
        k = math.hypot((x - cx) / rx, (y - cy) / ry)
        return (k - 1.0) * min(rx, ry)

    canvas.paint((cx - rx, cy - ry, cx + rx, cy + ry), distance, colour)


def ring(canvas, cx, cy, radius, width, colour):
    outer = radius + width / 2
    box = (cx - outer, cy - outer, cx + outer, cy + outer)
    canvas.paint(box, lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) - width / 2, colour)


def arc(canvas, cx, cy, radius, width, start, end, colour):
    """Round-capped arc from angle start to end (degrees, clockwise because y points down)."""
    a0 = math.radians(start)
    a1 = math.radians(end)
    caps = [(cx + radius * math.cos(a), cy + radius * math.sin(a)) for a in (a0, a1)]

    def distance(x, y):
        angle = math.atan2(y - cy, x - cx)
        if (angle - a0) % (2 * math.pi) <= (a1 - a0) % (2 * math.pi):
            return abs(math.hypot(x - cx, y - cy) - radius) - width / 2
        return min(math.hypot(x - px, y - py) for px, py in caps) - width / 2

    outer = radius + width
    canvas.paint((cx - outer, cy - outer, cx + outer, cy + outer), distance, colour)


def segment(canvas, x0, y0, x1, y1, width, colour):
    dx = x1 - x0
    dy = y1 - y0
    length_sq = dx * dx + dy * dy

    def distance(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length_sq))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) - width / 2

    pad = width
    box = (min(x0, x1) - pad, min(y0, y1) - pad, max(x0, x1) + pad, max(y0, y1) + pad)
    canvas.paint(box, distance, colour)


def leaf(canvas, cx, cy, length, half_width, angle, colour):
    """Pointed leaf: the lens where two equal circles overlap, turned by angle degrees."""
    half_length = length / 2
    radius = (half_width**2 + half_length**2) / (2 * half_width)
    offset = radius - half_width
    ca = math.cos(math.radians(angle))
    sa = math.sin(math.radians(angle))

    def distance(x, y):
        u = (x - cx) * ca + (y - cy) * sa
        v = -(x - cx) * sa + (y - cy) * ca
        return max(math.hypot(u, v - offset), math.hypot(u, v + offset)) - radius

    box = (cx - half_length, cy - half_length, cx + half_length, cy + half_length)
    canvas.paint(box, distance, colour)
    tip = (half_length * 0.8 * ca, half_length * 0.8 * sa)
    segment(canvas, cx - tip[0], cy - tip[1], cx + tip[0], cy + tip[1], 1.6, VEIN)


def leaf_row(canvas, start, end, count, length, angle, colours, sway):
    """Leaves along a stem from start to end, tilting alternately by +/- sway degrees."""
    segment(canvas, *start, *end, 3.0, STEM_BROWN)
    base = math.degrees(math.atan2(end[1] - start[1], end[0] - start[0]))
    for i in range(count):
        t = (i + 0.5) / count
        x = start[0] + (end[0] - start[0]) * t
        y = start[1] + (end[1] - start[1]) * t
        tilt = angle + (sway if i % 2 == 0 else -sway)
        colour = colours[i % len(colours)]
        leaf(canvas, x, y, length, length * 0.3, base + tilt, colour)


def draw_frame(canvas):
    # Each side differs in count, size, angle and colours so no mirror maps one onto another.
    leaf_row(canvas, (20, 18), (318, 24), 9, 34, 25, (LEAF_LIGHT, LEAF_MID), 30)
    leaf_row(canvas, (312, 30), (306, 372), 6, 56, -40, (LEAF_MID, LEAF_TEAL), 20)
    leaf_row(canvas, (300, 362), (32, 368), 5, 70, 10, (LEAF_DARK, LEAF_MID, LEAF_TEAL), 35)
    leaf_row(canvas, (26, 360), (22, 30), 11, 40, 55, (LEAF_LIGHT, LEAF_DARK), 15)
    # A bigger leaf cluster in one corner only breaks the last hint of point symmetry.
    leaf(canvas, 300, 340, 64, 20, -60, LEAF_DARK)
    leaf(canvas, 282, 350, 52, 16, -15, LEAF_LIGHT)


def draw_face(canvas):
    cx, cy = FACE_CENTRE
    disc(canvas, cx, cy, FACE_RADIUS, FACE_YELLOW)
    # Shade along the lower right, as if lit from the upper left.
    for step in range(8):
        shift = 4 + step * 3
        radius = FACE_RADIUS - shift * 1.1
        disc(canvas, cx + shift * 0.7, cy + shift * 0.7, radius, FACE_SHADE, 0.05)
    disc(canvas, cx - 8, cy - 8, FACE_RADIUS - 26, FACE_YELLOW, 0.6)
    ring(canvas, cx, cy, FACE_RADIUS, OUTLINE_WIDTH, OUTLINE)

    # Open eye with a highlight on the viewer's left.
    ellipse(canvas, cx - 38, cy - 30, 13, 19, EYE_DARK)
    disc(canvas, cx - 42, cy - 37, 5, WHITE)
    arc(canvas, cx - 38, cy - 58, 20, 5, 200, 320, OUTLINE)
    # Winking eye: a closed upward arc, and a lower, relaxed brow above it.
    arc(canvas, cx + 38, cy - 22, 16, 6, 200, 340, EYE_DARK)
    arc(canvas, cx + 40, cy - 48, 18, 5, 215, 335, OUTLINE)

    disc(canvas, cx - 64, cy + 18, 15, CHEEK_PINK, 0.55)
    disc(canvas, cx + 62, cy + 12, 15, CHEEK_PINK, 0.55)

    # Smile, lifted at the winking side, with the tongue peeking out.
    disc(canvas, cx + 18, cy + 68, 11, TONGUE_RED)
    arc(canvas, cx + 4, cy + 8, 56, 7, 18, 162, OUTLINE)
    arc(canvas, cx + 62, cy + 24, 9, 5, 300, 60, OUTLINE)


def check(image):
    data = image.tobytes()
    rows = [data[y * 3 * WIDTH:(y + 1) * 3 * WIDTH] for y in range(HEIGHT)]
    middle = [rows[MIDDLE_ROW][x:x + 3] for x in range(0, 3 * WIDTH, 3)]
    assert middle != middle[::-1], "middle row reads the same backwards"
    assert rows != rows[::-1], "picture is symmetric top to bottom"


def main(argv):
    arguments = [argument for argument in argv[1:] if argument != "--check"]
    default = Path(__file__).resolve().parent.parent / "app" / "resources" / "picture.bmp"
    output = Path(arguments[0]) if arguments else default
    canvas = Canvas(WIDTH, HEIGHT, WHITE)
    draw_frame(canvas)
    draw_face(canvas)
    image = canvas.to_image()
    check(image)
    # Zero for the resolution, as the picture has none; Pillow would claim 96 dpi.
    drawn = io.BytesIO()
    image.save(drawn, "BMP", dpi=(0, 0))
    if "--check" not in argv:
        output.parent.mkdir(parents=True, exist_ok=True)
        output.write_bytes(drawn.getvalue())
    elif not output.exists() or output.read_bytes() != drawn.getvalue():
        sys.exit(f"{output} is not the picture tools/make_picture.py draws; run it and commit "
                 f"the picture")


if __name__ == "__main__":
    main(sys.argv)
