#!/usr/bin/env python3
"""tools/make-words.py --check names each page that says what the window no longer is.

Each case writes one stale sentence into a page of a small tree of its own, whose lists
make-words.py has just written, and expects the check to fail naming that page; the same tree
without it passes. The table is the program's, from print_program_table; the last case gives
make-words.py a table whose gray formula is not its reference's.

Usage: words_test.py PRINT_PROGRAM_TABLE
"""

import importlib.util
import json
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parents[2] / "tools/make-words.py"

def number_words():
    """The numbers as the tool reads them in words."""
    sys.dont_write_bytecode = True
    found = importlib.util.spec_from_file_location("make_words", TOOL)
    tool = importlib.util.module_from_spec(found)
    found.loader.exec_module(tool)
    return tool.NUMBER_WORDS
PROGRAM = None

# A sentence each page may carry while the window is the program's.
FRESH = {
    "README.md": "Four kinds of result; two pictures side by side.\n\n"
                 "| button | shows |\n|---|---|\n\nWhich picture a press transforms.\n",
    "packaging/mirror-gray.1": "A press shows a copy of the picture:\n"
                               "the Revised Romanization of Korean.\n.PP\nWhich picture.\n",
    "cmake/Packaging.cmake": 'set(MIRROR_GRAY_PRESSES\n    "Which picture.")\n',
    "docs/speed.md": "Measured at 4096 x 4096 too.\n"
                     "<!-- bench-table native -->\n<!-- /bench-table -->\n",
    "packaging/changelog": "  * First release.\n",
}

# (page, stale sentence, what the check must say)
STALE = [
    ("packaging/changelog", "  * One window with {one more} buttons.\n", 'says "{one more} buttons"'),
    ("docs/web.md", "Tab goes through the {one fewer} buttons.\n", 'says "{one fewer} buttons"'),
    ("cmake/Packaging.cmake", "# mirrored one of two ways\n", 'says "mirrored one of two ways"'),
    ("docs/linux.md", "After a click on Grey, the result.\n", 'click on "Grey"'),
    ("docs/web.md", "each pixel's {another formula}\n", 'writes the gray as'),
    ("docs/speed.md", "the picture at {another size} stays in the cache\n", 'gives the picture as'),
    ("docs/speed.md", "<!-- bench-table wasm -->\n| Memcpy | {another size} | 1.00 |\n"
     "<!-- /bench-table -->\n", "the benchmark table wasm"),
    ("docs/web.md", "<!-- bench-web clicks -->\n| click on Grey to its result's frame | 1 ms |\n"
     "<!-- /bench-web -->\n", "the web benchmark's block clicks"),
    ("docs/web.md", "<!-- bench-web fewer -->\n| click on {first caption} to its result's frame "
     "| 1 ms |\n<!-- /bench-web -->\n", "the web benchmark's block fewer"),
    ("docs/web.md", "<!-- bench-web sizes -->\n| the form at its size | 1.000, {another size} |\n"
     "<!-- /bench-web -->\n", "the web benchmark's block sizes"),
]


def table():
    return json.loads(subprocess.run([PROGRAM], check=True, capture_output=True,
                                     text=True).stdout)


def off_by_one(text):
    """The text with the divisor or shift of its gray formula one larger, and how many it has."""
    return re.subn(r"(\)\s*(?:/|>>)\s*)(\d+)",
                   lambda match: f"{match.group(1)}{int(match.group(2)) + 1}", text)


def web_bench_blocks():
    """The web benchmark's blocks as it writes them for the program's window: a click on each
    button, and the pictures at their own size."""
    window = table()
    clicks = "".join(f"| click on {button['caption']} to its result's frame | 1 ms |\n"
                     for button in window["buttons"])
    width, height = window["built_in_picture"]
    return (f"<!-- bench-web figures -->\n{clicks}<!-- /bench-web -->\n"
            f"<!-- bench-web layout -->\n| the form at its size | 1.000, {width} x {height} |\n"
            f"<!-- /bench-web -->\n")


def another_size():
    """A picture size that is not the table's, as the pages write one."""
    width, height = table()["built_in_picture"]
    return f"{width + 1} x {height}"


def another_formula():
    """A gray formula that is not the table's, written as the table writes its own."""
    for button in table()["buttons"]:
        formula = re.search(r"\([^()]*\)\s*(?:/|>>)\s*\d+", button["shows"])
        if formula:
            return off_by_one(formula.group(0))[0]
    raise AssertionError("the table has no gray formula")


class WordsTest(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.root)
        (self.root / "tools").mkdir()
        shutil.copy(TOOL, self.root / "tools")
        for name, text in FRESH.items():
            self.write(name, text)
        self.write("docs/web.md", web_bench_blocks())
        written = self.words()
        self.assertEqual(written.returncode, 0, written.stderr)

    def write(self, name, text):
        path = self.root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        with path.open("a", encoding="utf-8") as page:
            page.write(text)

    def words(self, *check, program=None):
        return subprocess.run([sys.executable, self.root / "tools/make-words.py", *check,
                               program or PROGRAM], capture_output=True, text=True)

    def test_a_fresh_tree_passes(self):
        result = self.words("--check")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_stale_sentence_is_named_with_its_page(self):
        for page, sentence, said in STALE:
            sentence = sentence.replace("{another formula}", another_formula())
            sentence = sentence.replace("{first caption}", table()["buttons"][0]["caption"])
            sentence = sentence.replace("{another size}", another_size())
            count = len(table()["buttons"])
            numbers = {"{one more}": number_words()[count + 1], "{one fewer}": str(count - 1)}
            for name, number in numbers.items():
                sentence, said = sentence.replace(name, number), said.replace(name, number)
            path = self.root / page
            original = path.read_text() if path.exists() else None
            with self.subTest(page=page, sentence=sentence):
                try:
                    self.write(page, sentence)
                    result = self.words("--check")
                    self.assertNotEqual(result.returncode, 0, f"{page} passed with {sentence!r}")
                    self.assertIn(f"{page}: ", result.stderr)
                    self.assertIn(said, result.stderr)
                finally:
                    if original is None:
                        path.unlink()
                    else:
                        path.write_text(original)

    def test_an_older_changelog_entry_keeps_the_counts_of_its_release(self):
        self.write("packaging/changelog", " -- someone  Mon, 21 Dec 2026 12:00:00 +0000\n\n"
                   "mirror-gray (0.9.0) unstable; urgency=medium\n\n  * Three buttons.\n")
        result = self.words("--check")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_gray_formula_that_is_not_the_reference_is_named_in_the_table(self):
        stale = table()
        changed = 0
        for button in stale["buttons"]:
            button["shows"], count = off_by_one(button["shows"])
            changed += count
        self.assertEqual(changed, 1, "the table has no one gray formula to change")
        printer = self.root / "stale_table"
        printer.write_text(
            f"#!{sys.executable}\nimport subprocess, sys\n"
            f"if sys.argv[1:]:\n"
            f"    sys.exit(subprocess.run([{str(PROGRAM)!r}, *sys.argv[1:]]).returncode)\n"
            f"sys.stdout.write({json.dumps(stale, ensure_ascii=False)!r})\n", encoding="utf-8")
        printer.chmod(0o755)
        result = self.words("--check", program=printer)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("tests/support/ProgramTable.h: ", result.stderr)
        self.assertIn("but its reference makes", result.stderr)


if __name__ == "__main__":
    PROGRAM = Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)
