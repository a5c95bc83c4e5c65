#!/usr/bin/env python3
"""Write the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

The seeds are the program's own window definition and picture, small valid bitmaps of every
layout the reader takes, and each broken input the reader tests name, so that fuzzing starts
from every path the tests already know. A seed whose name begins with "broken-" must be refused,
every other one must be read; FuzzCorpusTest holds the committed seeds to that, and to the
shipped definition. The folders are rewritten from scratch; run this again after changing the
window definition or a table here, and commit the result.

Usage: make-fuzz-corpus.py
"""

import shutil
import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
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


def put(file, at, fmt, value):
    file = bytearray(file)
    struct.pack_into(fmt, file, at, value)
    return bytes(file)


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
    "file-header-only": SMALL24[:14],
    "half-an-info-header": SMALL24[:30],
    "last-byte-missing": SMALL24[:-1],
    "last-row-missing": SMALL32[:54 + 12],
    "core-header": put(SMALL24, 14, "<I", 12),
    "huge-header": put(SMALL24, 14, "<I", 0xFFFFFFFF),
    "v5-header-cut": put(SMALL24, 14, "<I", 124),
    "planes": put(SMALL24, 26, "<H", 2),
    "palette": put(SMALL24, 28, "<H", 8),
    "16-bits": put(SMALL24, 28, "<H", 16),
    "run-lengths": put(SMALL24, 30, "<I", 1),
    "bit-fields": put(SMALL32, 30, "<I", 3),
    "no-width": put(SMALL24, 18, "<i", 0),
    "negative-width": put(SMALL24, 18, "<i", -3),
    "no-height": put(SMALL24, 22, "<i", 0),
    "int-min-height": put(SMALL24, 22, "<i", -2**31),
    "huge-width": put(SMALL24, 18, "<i", 2**31 - 1),
    "huge-height": put(SMALL24, 22, "<i", 2**31 - 1),
    "huge-top-down-height": put(SMALL32, 22, "<i", -(2**31 - 1)),
    "pixels-inside-the-headers": put(SMALL24, 10, "<I", 53),
    "pixels-past-the-end": put(SMALL24, 10, "<I", 54 + 25),
    "offset-far-past-the-end": put(SMALL24, 10, "<I", 0xFFFFFFFF),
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

TEXT = DEFINITION.decode("utf-8")
# The definition's last control, whichever it is, to leave out: the reader must miss its field.
LAST_CONTROL = TEXT[TEXT.rindex("  object "):TEXT.rindex("end\n")]

# The faults of FormLoaderTest.EachFaultIsReportedWithWhatAndWhere, made in the program's own
# definition, since fuzz_form_load loads into the program's TForm1.
DEFINITION_FAULTS = [
    ("  Left = 430\n", "  Left 430\n"),
    ("  Left = 430\n", "  Left = 2147483648\n"),
    ("  end\nend\n", "  end\n"),
    ("Form1: TForm1", "Form1: TMaxi"),
    ("Button1: TButton", "Button1: TLabel"),
    ("  Left = 430\n", "  Right = 430\n"),
    ("    Width = 336\n", "    Caption = 'x'\n"),
    ("    Width = 336\n", "    Width = 336\n    Width = 4\n"),
    ("  Left = 430\n", "  Left = '430'\n"),
    ("'Form1'", "Form1"),
    ("Font.Style = []", "Font.Style = fsBold"),
    ("= Button1Click", "= [Button1Click]"),
    ("Color = clBtnFace", "Color = clRed"),
    ("OldCreateOrder = False", "OldCreateOrder = Yes"),
    ("Font.Style = []", "Font.Style = [fsBold, fsWide]"),
    ("Font.Charset = DEFAULT_CHARSET", "Font.Charset = KLINGON_CHARSET"),
    ("    Width = 336\n", "    Width = -3\n"),
    ("Image1: TImage", "Image3: TImage"),
    ("Button1: TButton", "Button1: TImage"),
    ("= Button1Click", "= Button9Click"),
    (LAST_CONTROL, ""),
    ("  object Button1: TButton\n", "  object Image1: TImage\n  end\n  object Button1: TButton\n"),
    ("    Picture.Resource = 'PICTURE'\n  end\n",
     "    Picture.Resource = 'PICTURE'\n    object Inner: TImage\n    end\n  end\n"),
    ("'PICTURE'", "'NOPE'"),
    ("'PICTURE'", "'TFORM1'"),
    ("    Caption = '좌우대칭'\n", b"    Caption = '\x80\xC0\xAF\xED'\n"),
]

# Loads that succeed in other ways than the shipped definition does.
DEFINITION_VARIANTS = [
    ("Font.Style = []", "Font.Style = [fsBold, fsItalic, fsUnderline, fsStrikeOut]"),
    ("Caption = 'Form1'", "Caption = 'Fo' +\n\n    'rm''1'"),
    ("OldCreateOrder = False", "OldCreateOrder = True"),
]


def as_bytes(text):
    return text.encode("utf-8") if isinstance(text, str) else text


def replaced(old, new):
    assert DEFINITION.count(as_bytes(old)) >= 1, old
    return DEFINITION.replace(as_bytes(old), as_bytes(new), 1)


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data.encode("utf-8") if isinstance(data, str) else data)


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)

    write("fuzz_bmp", "picture.bmp", PICTURE)
    for name, data in VALID_BMPS.items():
        write("fuzz_bmp", f"valid-{name}.bmp", data)
    for name, data in BROKEN_BMPS.items():
        write("fuzz_bmp", f"broken-{name}.bmp", data)

    write("fuzz_form_text", "Unit1.form", DEFINITION)
    for name, text in VALID_TEXTS.items():
        write("fuzz_form_text", f"valid-{name}.form", text)
    for number, text in enumerate(BROKEN_TEXTS, 1):
        write("fuzz_form_text", f"broken-{number:02}.form", text)

    write("fuzz_form_load", "Unit1.form", DEFINITION)
    for name in ("24-7x5-padded", "32-3x2-top-down-v5", "32-2x2-top-down-v4"):
        write("fuzz_form_load", f"Unit1-with-{name}", DEFINITION + PICTURE_SEPARATOR +
              VALID_BMPS[name])
    write("fuzz_form_load", "broken-half-a-picture",
          DEFINITION + PICTURE_SEPARATOR + VALID_BMPS["24-7x5-padded"][:70])
    write("fuzz_form_load", "broken-picture-with-bit-fields",
          DEFINITION + PICTURE_SEPARATOR + BROKEN_BMPS["bit-fields"])
    for number, (old, new) in enumerate(DEFINITION_VARIANTS, 1):
        write("fuzz_form_load", f"valid-{number:02}.form", replaced(old, new))
    for number, (old, new) in enumerate(DEFINITION_FAULTS, 1):
        write("fuzz_form_load", f"broken-{number:02}.form", replaced(old, new))


if __name__ == "__main__":
    main()
