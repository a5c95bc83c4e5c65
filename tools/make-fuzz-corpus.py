#!/usr/bin/env python3
"""Write the seed corpus of the fuzz targets into fuzz/corpus/<target>/, and the window
definition's own words into the fuzzers' dictionary, fuzz/form.dict.

The seeds are the program's own window definition and picture, small valid bitmaps of every
layout the reader takes, and every input of tests/formfile/broken-inputs.txt, the list that the
readers' tests hold to their messages, so that fuzzing starts from every path the tests know. A
seed whose name begins with "broken-" must be refused, every other one must be read;
FuzzCorpusTest holds the committed seeds to that, and to the shipped definition. The folders are
rewritten from scratch, once every seed is made; run this again after changing the window
definition, the picture or the list, and commit the result.

The dictionary's block of the definition's classes, names, handlers and captions is rewritten in
place from what print_form_words, the definition's own reader, finds in it; the rest of the
dictionary is written by hand. With --check it writes nothing and says which committed seeds,
or the dictionary, differ from the ones it makes.

Usage: make-fuzz-corpus.py [--check] [--words-from PRINT_FORM_WORDS] [--list LIST]
"""

import argparse
import io
import shutil
import struct
import subprocess
import sys
from pathlib import Path

try:
    from PIL import Image
except ImportError:
    sys.exit("make-fuzz-corpus.py: writes the well-formed bitmaps with Pillow, which this Python "
             f"({sys.executable}) has not; install python3-pil")

ROOT = Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
DICTIONARY = ROOT / "fuzz" / "form.dict"
LIST = ROOT / "tests" / "formfile" / "broken-inputs.txt"
DEFINITION_FILE = ROOT / "app" / "resources" / "Unit1.form"
DEFINITION = DEFINITION_FILE.read_bytes()
PICTURE = (ROOT / "app" / "resources" / "picture.bmp").read_bytes()
WORDS_FROM = ROOT / "build" / "release" / "tests" / "formfile" / "print_form_words"
# The dictionary's block that this writes runs from this line to the next empty one.
DICTIONARY_BLOCK = ("# The window definition's classes, names, handlers and captions, as "
                    "tools/make-fuzz-corpus.py writes them\n")

# fuzz_form_load reads what follows this as the bytes of the resource 'PICTURE'.
PICTURE_SEPARATOR = b"\0PICTURE\0"


def numbered(width, height, mode):
    """A picture whose pixels are all different, as the tests' are."""
    image = Image.new(mode, (width, height))
    channels = len(mode)
    image.putdata([tuple((number * 16 + i) & 0xFF for i in range(channels))
                   for number in range(1, width * height + 1)])
    return image


def saved(image):
    file = io.BytesIO()
    image.save(file, "BMP")
    return file.getvalue()


def bmp(bits=24, width=3, height=2, top_down=False, header_size=40, gap=0):
    """A file as a careful writer makes it, in the layouts Pillow does not write: rows top-down,
    the larger headers, a gap before the pixels. Padding and gap hold a marker, as in the tests;
    the broken bitmaps are spoiled from these."""
    bytes_per_pixel = bits // 8
    stride = (width * bytes_per_pixel + 3) // 4 * 4
    offset = 14 + header_size + gap
    file = bytearray(b"\xA5" * (offset + stride * height))
    file[14:14 + header_size] = bytes(header_size)
    struct.pack_into("<2sIII", file, 0, b"BM", len(file), 0, offset)
    struct.pack_into("<IiiHH", file, 14, header_size, width, -height if top_down else height, 1,
                     bits)
    for row in range(height):
        for x in range(width):
            number = row * width + x + 1
            at = offset + row * stride + x * bytes_per_pixel
            file[at:at + bytes_per_pixel] = bytes((number * 16 + i) & 0xFF
                                                  for i in range(bytes_per_pixel))
    return bytes(file)


VALID_BMPS = {
    "24-3x2-bottom-up": saved(numbered(3, 2, "RGB")),
    "32-3x2-bottom-up": saved(numbered(3, 2, "RGBA")),
    "24-1x3-padded": saved(numbered(1, 3, "RGB")),
    "24-5x1-padded": saved(numbered(5, 1, "RGB")),
    "24-7x5-padded": saved(numbered(7, 5, "RGB")),
    "24-3x2-top-down": bmp(24, 3, 2, top_down=True),
    "32-3x2-top-down": bmp(32, 3, 2, top_down=True),
    "24-2x2-top-down-padded": bmp(24, 2, 2, top_down=True),
    "24-3x2-gap16": bmp(24, 3, 2, gap=16),
    "32-2x2-top-down-v4": bmp(32, 2, 2, top_down=True, header_size=108),
    "24-3x2-v5-gap4": bmp(24, 3, 2, header_size=124, gap=4),
    "32-3x2-top-down-v5": bmp(32, 3, 2, top_down=True, header_size=124),
}


def spoiled(bits, order, spoil):
    """The list's small bitmap of `bits` and `order`, spoiled as `spoil` says."""
    file = bytearray(bmp(int(bits), 3, 2, top_down=order == "top-down"))
    how, *numbers = spoil.split()
    numbers = [int(number, 0) for number in numbers]
    if how == "cut":
        del file[numbers[0]:]
    else:
        fmt = {"byte": "<B", "u16": "<H", "u32": "<I"}[how]
        struct.pack_into(fmt, file, numbers[0], numbers[1] & (2 ** (struct.calcsize(fmt) * 8) - 1))
    return bytes(file)


def unescaped(text):
    """The list's text as bytes: \\n, \\r, \\t, \\0, \\\\ and \\xHH, every other character as UTF-8."""
    data, at = bytearray(), 0
    while at < len(text):
        if text[at] != "\\":
            data += text[at].encode("utf-8")
            at += 1
            continue
        kind = text[at + 1]
        if kind == "x":
            data.append(int(text[at + 2:at + 4], 16))
            at += 4
            continue
        data += {"n": b"\n", "r": b"\r", "t": b"\t", "0": b"\0", "\\": b"\\"}[kind]
        at += 2
    return bytes(data)


def listed(path):
    """The list's cases, each a dict of its kind and fields, in the list's order."""
    cases = []
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        field, _, value = line.partition(" ")
        if field in ("text", "definition", "bitmap"):
            cases.append({"kind": field, field: value})
        else:
            cases[-1][field] = value
    return cases


def changed(case):
    """The program's definition with the case's change made in it."""
    at, becomes = unescaped(case["at"]), unescaped(case["becomes"])
    if DEFINITION.count(at) != 1:
        raise SystemExit(f"make-fuzz-corpus.py: {LIST.name}: the window definition holds "
                         f"{case['at']!r} {DEFINITION.count(at)} times, not once")
    start = DEFINITION.index(at)
    end = start + len(at)
    # A property named without its value takes the value with it, whatever the definition says.
    if at.endswith(b" ="):
        end = DEFINITION.find(b"\n", end) % (len(DEFINITION) + 1)
    return DEFINITION[:start] + becomes + DEFINITION[end:]


def seeds(cases):
    """Every seed, {path under the corpus: bytes}, made before anything is written."""
    made = {}
    texts, definitions = {"valid": 0, "broken": 0}, {"valid": 0, "broken": 0}

    def numbered_name(counts, case):
        state = "broken" if "says" in case else "valid"
        counts[state] += 1
        return f"{state}-{counts[state]:02}.form"

    made["fuzz_bmp/picture.bmp"] = PICTURE
    for name, data in VALID_BMPS.items():
        made[f"fuzz_bmp/valid-{name}.bmp"] = data
    made["fuzz_form_text/Unit1.form"] = DEFINITION
    made["fuzz_form_load/Unit1.form"] = DEFINITION
    for name in ("24-7x5-padded", "32-3x2-top-down-v5", "32-2x2-top-down-v4"):
        made[f"fuzz_form_load/Unit1-with-{name}"] = (DEFINITION + PICTURE_SEPARATOR +
                                                      VALID_BMPS[name])
    padded = VALID_BMPS["24-7x5-padded"]
    # Cut in its first row of pixels.
    made["fuzz_form_load/broken-half-a-picture"] = (
        DEFINITION + PICTURE_SEPARATOR + padded[:struct.unpack_from("<I", padded, 10)[0] + 16])

    for case in cases:
        if case["kind"] == "text":
            made["fuzz_form_text/" + numbered_name(texts, case)] = unescaped(case["text"])
        elif case["kind"] == "definition":
            made["fuzz_form_load/" + numbered_name(definitions, case)] = changed(case)
        else:
            bitmap = spoiled(*case["shape"].split(), case["spoil"])
            made[f"fuzz_bmp/broken-{case['bitmap']}.bmp"] = bitmap
            made[f"fuzz_form_load/broken-picture-{case['bitmap']}"] = (DEFINITION +
                                                                      PICTURE_SEPARATOR + bitmap)
    return made


def dictionary_word(data):
    """`data` as a libFuzzer dictionary writes a word: in quotes, every byte that is no printable
    ASCII, and the quote and backslash, as \\xNN."""
    return '"' + "".join(chr(byte) if 0x20 <= byte < 0x7F and byte not in b'"\\' else
                         f"\\x{byte:02x}" for byte in data) + '"'


def definition_words(words_from):
    """The definition's classes, object names, handlers and quoted captions, as its own reader
    finds them."""
    if not Path(words_from).exists() and shutil.which(str(words_from)) is None:
        raise SystemExit(f"make-fuzz-corpus.py: there is no {words_from} to read the window "
                         "definition's words with; build it (cmake --build --preset release "
                         "--target print_form_words) or name it with --words-from")
    run = subprocess.run([str(words_from), str(DEFINITION_FILE)], capture_output=True, check=False)
    if run.returncode != 0:
        raise SystemExit(f"make-fuzz-corpus.py: {words_from} failed: "
                         f"{run.stderr.decode(errors='replace').strip()}")
    return run.stdout.splitlines()


def dictionary(words):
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
    block = "".join(dictionary_word(word) + "\n" for word in words)
    return text[:start] + block + text[end:]


def committed():
    return {path.relative_to(CORPUS).as_posix(): path.read_bytes()
            for path in CORPUS.rglob("*") if path.is_file()}


def check(made, words):
    """Says what is stale; 1 when anything is."""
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
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit with 1 if the committed seeds are not these")
    parser.add_argument("--words-from", default=WORDS_FROM,
                        help=f"the built print_form_words (default {WORDS_FROM.relative_to(ROOT)})")
    parser.add_argument("--list", type=Path, default=LIST,
                        help=f"the broken inputs (default {LIST.relative_to(ROOT)})")
    arguments = parser.parse_args()
    made = seeds(listed(arguments.list))
    words = dictionary(definition_words(arguments.words_from))
    if arguments.check:
        return check(made, words)
    shutil.rmtree(CORPUS, ignore_errors=True)
    for path, data in made.items():
        (CORPUS / path).parent.mkdir(parents=True, exist_ok=True)
        (CORPUS / path).write_bytes(data)
    DICTIONARY.write_text(words, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
