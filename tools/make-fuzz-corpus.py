#!/usr/bin/env python3
"""Write the seed corpus of the fuzz targets into fuzz/corpus/<target>/, and the window
definition's own words into the fuzzers' dictionary, fuzz/form.dict.

The seeds are the program's own window definition and picture, small valid bitmaps of every
layout the reader takes, and each broken input the reader tests name, so that fuzzing starts
from every path the tests already know. A seed whose name begins with "broken-" must be refused,
every other one must be read; FuzzCorpusTest holds the committed seeds to that, and to the
shipped definition. The folders are rewritten from scratch, once every seed is made; run this
again after changing the window definition, the picture or a table here, and commit the result.
The dictionary's block of the definition's classes, names, handlers and captions is rewritten in
place; the rest of it is written by hand. With --check it writes nothing and says which committed
seeds, or the dictionary, differ from the ones it makes.

Usage: make-fuzz-corpus.py [--check]
"""

import argparse
import shutil
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
DICTIONARY = ROOT / "fuzz" / "form.dict"
# The dictionary's block that this writes runs from this line to the next empty one.
DICTIONARY_BLOCK = ("# The window definition's classes, names, handlers and captions, as "
                    "tools/make-fuzz-corpus.py writes them\n")
DEFINITION = (ROOT / "app" / "resources" / "Unit1.form").read_bytes()
PICTURE = (ROOT / "app" / "resources" / "picture.bmp").read_bytes()

# fuzz_form_load reads what follows this as the bytes of the resource 'PICTURE'.
PICTURE_SEPARATOR = b"\0PICTURE\0"


def bmp(bits=24, width=3, height=2, top_down=False, header_size=40, gap=0):
    """A file as a careful writer makes it; padding and gap hold a marker, as in the tests."""
    bytes_per_pixel = bits // 8
    stride = (width * bytes_per_pixel + 3) // 4 * 4
    offset = 14 + header_size + gap
    file = bytearray(b"\xA5" * (offset + stride * height))
    file[14:14 + header_size] = bytes(header_size)
    struct.pack_into("<2sIII", file, 0, b"BM", len(file), 0, offset)
    struct.pack_into("<IiiHH", file, 14, header_size, width, -height if top_down else height, 1,
                     bits)
    number = 0
    for row in range(height):
        for x in range(width):
            number += 1
            pixel = bytes((number * 16 + i) & 0xFF for i in range(bytes_per_pixel))
            at = offset + row * stride + x * bytes_per_pixel
            file[at:at + bytes_per_pixel] = pixel
    return bytes(file)


# Where a BMP keeps the fields that the faults change: in the file header, the offset of the
# pixels; in the info header that follows it, its own size, then width, height, planes, bits per
# pixel and compression.
PIXELS_OFFSET = ("<I", 10)
HEADER_SIZE = ("<I", 14)
WIDTH = ("<i", 18)
HEIGHT = ("<i", 22)
PLANES = ("<H", 26)
BITS = ("<H", 28)
COMPRESSION = ("<I", 30)


def get(file, field):
    fmt, at = field
    return struct.unpack_from(fmt, file, at)[0]


def put(file, field, value):
    fmt, at = field
    file = bytearray(file)
    struct.pack_into(fmt, file, at, value)
    return bytes(file)


def pixels_start(file):
    return get(file, PIXELS_OFFSET)


def row_bytes(file):
    """The bytes of one row of pixels, padding included."""
    return (get(file, WIDTH) * get(file, BITS) // 8 + 3) // 4 * 4


VALID_BMPS = {
    "24-3x2-bottom-up": bmp(24, 3, 2),
    "24-3x2-top-down": bmp(24, 3, 2, top_down=True),
    "32-3x2-bottom-up": bmp(32, 3, 2),
    "32-3x2-top-down": bmp(32, 3, 2, top_down=True),
    "24-1x3-padded": bmp(24, 1, 3),
    "24-2x2-top-down-padded": bmp(24, 2, 2, top_down=True),
    "24-5x1-padded": bmp(24, 5, 1),
    "24-7x5-padded": bmp(24, 7, 5),
    "24-3x2-gap16": bmp(24, 3, 2, gap=16),
    "32-2x2-top-down-v4": bmp(32, 2, 2, top_down=True, header_size=108),
    "24-3x2-v5-gap4": bmp(24, 3, 2, header_size=124, gap=4),
    "32-3x2-top-down-v5": bmp(32, 3, 2, top_down=True, header_size=124),
}

SMALL24 = bmp(24, 3, 2)
SMALL32 = bmp(32, 3, 2, top_down=True)

# The faults of BmpReaderTest.EachFaultIsNamedAndLeavesTheBitmapAsItWas.
BROKEN_BMPS = {
    "empty": b"",
    "signature": SMALL24[:1] + b"A" + SMALL24[2:],
    "file-header-only": SMALL24[:HEADER_SIZE[1]],
    "half-an-info-header": SMALL24[:BITS[1] + 2],
    "last-byte-missing": SMALL24[:-1],
    "last-row-missing": SMALL32[:-row_bytes(SMALL32)],
    "core-header": put(SMALL24, HEADER_SIZE, 12),
    "huge-header": put(SMALL24, HEADER_SIZE, 0xFFFFFFFF),
    "v5-header-cut": put(SMALL24, HEADER_SIZE, 124),
    "planes": put(SMALL24, PLANES, 2),
    "palette": put(SMALL24, BITS, 8),
    "16-bits": put(SMALL24, BITS, 16),
    "run-lengths": put(SMALL24, COMPRESSION, 1),
    "bit-fields": put(SMALL32, COMPRESSION, 3),
    "no-width": put(SMALL24, WIDTH, 0),
    "negative-width": put(SMALL24, WIDTH, -get(SMALL24, WIDTH)),
    "no-height": put(SMALL24, HEIGHT, 0),
    "int-min-height": put(SMALL24, HEIGHT, -2**31),
    "huge-width": put(SMALL24, WIDTH, 2**31 - 1),
    "huge-height": put(SMALL24, HEIGHT, 2**31 - 1),
    "huge-top-down-height": put(SMALL32, HEIGHT, -(2**31 - 1)),
    "pixels-inside-the-headers": put(SMALL24, PIXELS_OFFSET, pixels_start(SMALL24) - 1),
    "pixels-past-the-end": put(SMALL24, PIXELS_OFFSET, len(SMALL24) + 1),
    "offset-far-past-the-end": put(SMALL24, PIXELS_OFFSET, 0xFFFFFFFF),
}

SAMPLE = ("object Form1: TForm1\n"
          "  Left = 430\n"
          "  Font.Height = -11\n"
          "  Caption = 'It''s 좌우대칭'\n"
          "  Color = clBtnFace\n"
          "  Font.Style = [fsBold, fsItalic]\n"
          "  Hint = []\n"
          "\n"
          "  object Panel1: TPanel\n"
          "    Text = 'one ' +\n"
          "      'two'\n"
          "    object Button1: TButton\n"
          "    end\n"
          "  end\n"
          "end\n")


def nested(depth):
    return "object O: T\n" * depth + "end\n" * depth


VALID_TEXTS = {
    "sample": SAMPLE,
    "sample-crlf-bom": "\ufeff" + SAMPLE.replace("\n", "\r\n"),
    "integer-range": ("object A: B\n  Low = -2147483648\n  High = 2147483647\n  Plus = +7\n"
                      "  Zeros = 007\nend"),
    "nested-32": nested(32),
}

# The cases of FormParserTest.MisplacedWordsAreReportedWithTheirLine,
# FormLexerTest.MalformedWordsAreReportedWithTheirLine and AStringThatIsNotUtf8IsReportedWithItsLine,
# and one level too deep.
BROKEN_TEXTS = [
    "",
    "\n\nend\n",
    "object : T\nend",
    "object A T\nend",
    "object A:\nend",
    "object A: T x\nend",
    "object A: T\n  Left 7\nend",
    "object A: T\n  Left =\nend",
    "object A: T\n  Left = =\nend",
    "object A: T\n  Left = 1 2\nend",
    "object A: T\n  Left = 1\n",
    "object A: T\n  object B: T\nend",
    "object A: T\nend\nend",
    "object A: T\nend x",
    "object A: T\n  = 1\nend",
    "object A: T\n  object B: T\n  end\n  Left = 1\nend",
    "object A: T\n  Caption = 'abc\nend",
    "object A: T\n  Caption = 'abc",
    "object A: T\n  Caption = 'a\tb'\nend",
    "object A: T\n  Caption = 'a\0b'\nend",
    "object A: T\n  Left = 1\0\nend",
    "object A: T\n\x01\nend",
    "object A: T\n  Caption = 좌\nend",
    "object A: T\n  // a note\nend",
    "object A: T\n  { a note }\nend",
    "object A: T\n  Caption = 'a' + 1\nend",
    "object A: T\n  Caption = 'a' +\n  Left = 1\nend",
    "object A: T\n  Style = [a b]\nend",
    "object A: T\n  Style = [a,]\nend",
    "object A: T\n  Style = [a\nend",
    "object A: T\n  Left = 2147483648\nend",
    "object A: T\n  Left = -2147483649\nend",
    "object A: T\n  Left = 99999999999999999999999999999\nend",
    "object A: T\n  Left = 12px\nend",
    "object A: T\n  Width = 1.5\nend",
    "object A: T\n  Font. = 1\nend",
    b"object A: T\n  Caption = '\x80\xC0\xAF\xED'\nend",
    b"object A: T\n  Caption = '\xC0\xAF \xE0\x9F\xBF \xF0\x8F\xBF\xBF'\nend",
    b"object A: T\n  Caption = '\xED\xA0\x80 \xF4\x90\x80\x80'\nend",
    b"object A: T\n  Caption = '\xE2\x82' + '\xAC'\nend",
    nested(33),
]


def as_bytes(text):
    return text.encode("utf-8") if isinstance(text, str) else text


class Part:
    """A stretch of the definition's text, and for a property's line, its indent and value."""

    def __init__(self, start, end, indent="", value=""):
        self.start, self.end, self.indent, self.value = start, end, indent, value


class Component:
    """One object of the definition as its lines lay it out: its header's name and class, its
    own properties' lines, its end line and the whole of it."""

    def __init__(self, name, class_name, depth, header, name_part, class_part):
        self.name, self.class_name, self.depth = name, class_name, depth
        self.header, self.name_part, self.class_part = header, name_part, class_part
        self.properties = {}
        self.end_line = None
        self.whole = None

    def property(self, name):
        if name not in self.properties:
            raise SystemExit(f"make-fuzz-corpus.py: {self.name} in the window definition has no "
                             f"{name}; the faults made in it need one")
        return self.properties[name]


def components_of(text):
    """The definition's objects in the order they open, the form first."""
    found, open_ones, at = [], [], 0
    for line in text.splitlines(keepends=True):
        stripped = line.strip()
        indent = line[:len(line) - len(line.lstrip())]
        if stripped.startswith("object "):
            name, _, class_name = stripped[len("object "):].partition(": ")
            name_start = at + line.index(name, len(indent) + len("object "))
            class_start = at + line.index(class_name, name_start - at + len(name))
            component = Component(name, class_name, len(open_ones),
                                  Part(at, at + len(line), indent),
                                  Part(name_start, name_start + len(name)),
                                  Part(class_start, class_start + len(class_name)))
            found.append(component)
            open_ones.append(component)
        elif stripped == "end":
            component = open_ones.pop()
            component.end_line = Part(at, at + len(line))
            component.whole = Part(component.header.start, at + len(line))
        elif " = " in stripped and open_ones:
            name, _, value = stripped.partition(" = ")
            open_ones[-1].properties.setdefault(name, Part(at, at + len(line), indent, value))
        at += len(line)
    if open_ones or not found:
        raise SystemExit("make-fuzz-corpus.py: the window definition's objects do not close")
    return found


def first_of(components, class_name):
    for component in components[1:]:
        if component.class_name == class_name:
            return component
    raise SystemExit(f"make-fuzz-corpus.py: the window definition has no {class_name}")


TEXT = DEFINITION.decode("utf-8")
COMPONENTS = components_of(TEXT)
FORM = COMPONENTS[0]
IMAGE = first_of(COMPONENTS, "TImage")
BUTTON = first_of(COMPONENTS, "TButton")
LAST_CONTROL = [component for component in COMPONENTS if component.depth == 1][-1]
LEFT = FORM.property("Left")


def text_of(part):
    return TEXT[part.start:part.end]


def changed(component, name, value, new_name=None):
    """The line of `component`'s property `name`, and that line with `value`, and `new_name`
    where given."""
    part = component.property(name)
    return part, f"{part.indent}{new_name or name} = {value}\n"


def split_string(value):
    """A quoted string as two pieces joined by +, the second with a doubled quote before its
    last character."""
    text = value[1:-1]
    half = len(text) // 2
    return f"'{text[:half]}' +\n\n    '{text[half:-1]}''{text[-1]}'"


# The faults of FormLoaderTest.EachFaultIsReportedWithWhatAndWhere, made in the program's own
# definition, since fuzz_form_load loads into the program's TForm1: each a part of it and what
# replaces that part. The parts are found by the definition's structure (the form's own
# properties, its first picture area and button, its last control), so that they follow a new
# layout or picture.
DEFINITION_FAULTS = [
    (LEFT, f"{LEFT.indent}Left {LEFT.value}\n"),
    changed(FORM, "Left", "2147483648"),
    (FORM.end_line, ""),
    (FORM.class_part, "TMaxi"),
    (BUTTON.class_part, "TLabel"),
    changed(FORM, "Left", LEFT.value, new_name="Right"),
    changed(IMAGE, "Width", "'x'", new_name="Caption"),
    (IMAGE.property("Width"),
     text_of(IMAGE.property("Width")) + f"{IMAGE.property('Width').indent}Width = 4\n"),
    changed(FORM, "Left", f"'{LEFT.value}'"),
    changed(FORM, "Caption", FORM.property("Caption").value.strip("'")),
    changed(FORM, "Font.Style", "fsBold"),
    changed(BUTTON, "OnClick", f"[{BUTTON.property('OnClick').value}]"),
    changed(FORM, "Color", "clRed"),
    changed(FORM, "OldCreateOrder", "Yes"),
    changed(FORM, "Font.Style", "[fsBold, fsWide]"),
    changed(FORM, "Font.Charset", "KLINGON_CHARSET"),
    changed(IMAGE, "Width", "-3"),
    (IMAGE.name_part, "Image3"),
    (BUTTON.class_part, "TImage"),
    changed(BUTTON, "OnClick", "Button9Click"),
    (LAST_CONTROL.whole, ""),
    # A second component of the first picture area's name.
    (BUTTON.header, f"{BUTTON.header.indent}object {IMAGE.name}: TImage\n"
                    f"{BUTTON.header.indent}end\n" + text_of(BUTTON.header)),
    (IMAGE.end_line, f"{LEFT.indent * 2}object Inner: TImage\n{LEFT.indent * 2}end\n" +
     text_of(IMAGE.end_line)),
    changed(IMAGE, "Picture.Resource", "'NOPE'"),
    # The definition's own resource, which is no bitmap.
    changed(IMAGE, "Picture.Resource", "'TFORM1'"),
    (BUTTON.property("Caption"),
     as_bytes(BUTTON.property("Caption").indent) + b"Caption = '\x80\xC0\xAF\xED'\n"),
]

# Loads that succeed in other ways than the shipped definition does.
DEFINITION_VARIANTS = [
    changed(FORM, "Font.Style", "[fsBold, fsItalic, fsUnderline, fsStrikeOut]"),
    changed(FORM, "Caption", split_string(FORM.property("Caption").value)),
    changed(FORM, "OldCreateOrder", "True"),
]


def replaced(part, new):
    return as_bytes(TEXT[:part.start]) + as_bytes(new) + as_bytes(TEXT[part.end:])


def seeds():
    """Every seed, {path under the corpus: bytes}, made before anything is written."""
    made = {}

    def add(target, name, data):
        made[f"{target}/{name}"] = as_bytes(data)

    add("fuzz_bmp", "picture.bmp", PICTURE)
    for name, data in VALID_BMPS.items():
        add("fuzz_bmp", f"valid-{name}.bmp", data)
    for name, data in BROKEN_BMPS.items():
        add("fuzz_bmp", f"broken-{name}.bmp", data)

    add("fuzz_form_text", "Unit1.form", DEFINITION)
    for name, text in VALID_TEXTS.items():
        add("fuzz_form_text", f"valid-{name}.form", text)
    for number, text in enumerate(BROKEN_TEXTS, 1):
        add("fuzz_form_text", f"broken-{number:02}.form", text)

    add("fuzz_form_load", "Unit1.form", DEFINITION)
    for name in ("24-7x5-padded", "32-3x2-top-down-v5", "32-2x2-top-down-v4"):
        add("fuzz_form_load", f"Unit1-with-{name}", DEFINITION + PICTURE_SEPARATOR +
            VALID_BMPS[name])
    padded = VALID_BMPS["24-7x5-padded"]
    # Cut in its first row of pixels.
    add("fuzz_form_load", "broken-half-a-picture",
        DEFINITION + PICTURE_SEPARATOR + padded[:pixels_start(padded) + 16])
    add("fuzz_form_load", "broken-picture-with-bit-fields",
        DEFINITION + PICTURE_SEPARATOR + BROKEN_BMPS["bit-fields"])
    for number, (part, new) in enumerate(DEFINITION_VARIANTS, 1):
        add("fuzz_form_load", f"valid-{number:02}.form", replaced(part, new))
    for number, (part, new) in enumerate(DEFINITION_FAULTS, 1):
        add("fuzz_form_load", f"broken-{number:02}.form", replaced(part, new))
    return made


def dictionary_word(data):
    """`data` as a libFuzzer dictionary writes a word: in quotes, every byte that is no printable
    ASCII, and the quote and backslash, as \\xNN."""
    return '"' + "".join(chr(byte) if 0x20 <= byte < 0x7F and byte not in b'"\\' else
                         f"\\x{byte:02x}" for byte in data) + '"'


def definition_words():
    """The definition's classes, object names, handlers and quoted captions, each once, in the
    order the definition first names them."""
    words = []
    for component in COMPONENTS:
        words += [component.class_name, component.name]
        for name in ("OnClick", "Caption"):
            if name in component.properties:
                words.append(component.properties[name].value)
    return list(dict.fromkeys(words))


def dictionary():
    """fuzz/form.dict with its block of the definition's words made anew."""
    text = DICTIONARY.read_text(encoding="utf-8")
    start = text.find(DICTIONARY_BLOCK)
    if start < 0:
        raise SystemExit(f"make-fuzz-corpus.py: fuzz/form.dict has no line "
                         f"{DICTIONARY_BLOCK.strip()!r} to write the definition's words after")
    start += len(DICTIONARY_BLOCK)
    end = start
    while end < len(text) and text[end] != "\n":
        end = text.find("\n", end) + 1 or len(text)
    block = "".join(dictionary_word(as_bytes(word)) + "\n" for word in definition_words())
    return text[:start] + block + text[end:]


def committed():
    return {path.relative_to(CORPUS).as_posix(): path.read_bytes()
            for path in CORPUS.rglob("*") if path.is_file()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit with 1 if the committed seeds are not these")
    made = seeds()
    words = dictionary()
    if parser.parse_args().check:
        stale_dictionary = words != DICTIONARY.read_text(encoding="utf-8")
        if stale_dictionary:
            print("fuzz/form.dict: the window definition's words are out of date")
        present = committed()
        stale = sorted(path for path in made.keys() | present.keys()
                       if made.get(path) != present.get(path))
        for path in stale:
            state = ("missing" if path not in present else
                     "out of date" if path in made else "no longer made")
            print(f"fuzz/corpus/{path}: {state}")
        if stale or stale_dictionary:
            print("Run tools/make-fuzz-corpus.py and commit its seeds and fuzz/form.dict.")
        return 1 if stale or stale_dictionary else 0
    shutil.rmtree(CORPUS, ignore_errors=True)
    for path, data in made.items():
        (CORPUS / path).parent.mkdir(parents=True, exist_ok=True)
        (CORPUS / path).write_bytes(data)
    DICTIONARY.write_text(words, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
