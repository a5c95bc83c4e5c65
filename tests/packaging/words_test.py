#!/usr/bin/env python3
"""Holds the words that describe the window to the window: the README, the manual page, the
AppStream metainfo, the package's description and the desktop entry must give the buttons' number,
captions and order as the tests' table of the program has them, and say what each one shows in
the same words.

Usage: words_test.py PATH_TO_PRINT_PROGRAM_TABLE SOURCE_DIR
"""

import json
import re
import subprocess
import sys
from pathlib import Path

# What the result of each transform is, in the words every description uses. A new transform
# needs its words here, and then in each description this test reads.
SHOWS = {
    "MirrorLeftRight": "mirrored left to right",
    "MirrorTopBottom": "mirrored top to bottom",
    "MirrorDiagonal": "turned half round",
    "ConvertToGray": "in shades of gray",
}

NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                "ten", "eleven", "twelve"]

# The Revised Romanization's letters for a Hangul syllable's lead consonant, vowel and tail.
LEADS = ["g", "kk", "n", "d", "tt", "r", "m", "b", "pp", "s", "ss", "", "j", "jj", "ch", "k", "t",
         "p", "h"]
VOWELS = ["a", "ae", "ya", "yae", "eo", "e", "yeo", "ye", "o", "wa", "wae", "oe", "yo", "u", "wo",
          "we", "wi", "yu", "eu", "ui", "i"]
TAILS = ["", "k", "k", "k", "n", "n", "n", "t", "l", "k", "m", "l", "l", "l", "p", "l", "m", "p",
         "p", "t", "t", "ng", "t", "t", "k", "t", "p", "t"]


def in_latin_letters(caption):
    """The caption as the manual page spells it: each Hangul syllable in its letters."""
    letters = []
    for character in caption:
        index = ord(character) - 0xAC00
        if 0 <= index < len(LEADS) * len(VOWELS) * len(TAILS):
            lead, rest = divmod(index, len(VOWELS) * len(TAILS))
            vowel, tail = divmod(rest, len(TAILS))
            letters.append(LEADS[lead] + VOWELS[vowel] + TAILS[tail])
        else:
            letters.append(character)
    return "".join(letters)


def flat(text):
    return " ".join(text.split())


def as_list(phrases):
    return ", ".join(phrases[:-1]) + ", or " + phrases[-1]


class Check:
    def __init__(self, source, buttons):
        self.source = source
        self.buttons = buttons
        self.problems = []

    def read(self, name):
        return (self.source / name).read_text(encoding="utf-8")

    def expect(self, condition, name, message):
        if not condition:
            self.problems.append(f"{name}: {message}")

    def count(self, name):
        """Every "N buttons" and "N transforms" names the table's number."""
        word = NUMBER_WORDS[len(self.buttons)]
        pattern = r"\b(" + "|".join(NUMBER_WORDS) + r")\s+(buttons|transforms)\b"
        for match in re.finditer(pattern, self.read(name), re.IGNORECASE):
            self.expect(match.group(1).lower() == word, name,
                        f'says "{flat(match.group(0))}", where the window has {word}')

    def clicked(self, name):
        """A screenshot's "after a click on X" names a button."""
        captions = [button["caption"] for button in self.buttons]
        for match in re.finditer(r"click on (\S+?)[,|\s]", self.read(name)):
            self.expect(match.group(1) in captions, name,
                        f'names a click on "{match.group(1)}", which no button has as its caption')

    def lists_results(self, name):
        """A sentence lists what the buttons show, in their order."""
        phrases = [SHOWS[button["transform"]] for button in self.buttons]
        self.expect(as_list(phrases) in flat(self.read(name)), name,
                    f'does not say "{as_list(phrases)}"')

    def entries(self, name, what, found, wanted):
        """Each entry names its button and begins with what the button shows, in the table's order."""
        self.expect(len(found) == len(wanted), name,
                    f"{what} has {len(found)} entries, where the window has {len(wanted)} buttons")
        for number, ((caption, shows), (wanted_caption, wanted_shows)) in enumerate(
                zip(found, wanted), 1):
            self.expect(caption == wanted_caption and shows.startswith(wanted_shows), name,
                        f'entry {number} of {what} is "{caption}", "{shows}", where the window has '
                        f'"{wanted_caption}", "{wanted_shows}..."')

    def readme_table(self):
        text = self.read("README.md")
        table = text.split("| button | shows |\n|---|---|\n", 1)
        self.expect(len(table) == 2, "README.md", "has no table of the buttons")
        rows = re.findall(r"^\| (.*?) \| (.*?) \|$", table[-1].split("\n\n", 1)[0], re.MULTILINE)
        wanted = [(button["caption"], "the picture " + SHOWS[button["transform"]])
                  for button in self.buttons]
        self.entries("README.md", "the table of the buttons", rows, wanted)

    def manual_page(self):
        name = "packaging/mirror-gray.1"
        entries = re.findall(r"^\.TP\n\.B (.+)\n(.+)$", self.read(name).split(".SH OPTIONS")[0],
                             re.MULTILINE)
        wanted = [(in_latin_letters(button["caption"]), SHOWS[button["transform"]])
                  for button in self.buttons]
        self.entries(name, "the list of the buttons", entries, wanted)

    def desktop_entry(self):
        name = "app/resources/mirror-gray.desktop"
        keywords = set()
        for match in re.finditer(r"^Keywords(\[\w+\])?=(.*)$", self.read(name), re.MULTILINE):
            keywords.update(word.casefold() for word in match.group(2).split(";"))
        for button in self.buttons:
            self.expect(button["caption"].casefold() in keywords, name,
                        f'has no keyword "{button["caption"]}"')


def main():
    table = json.loads(subprocess.run([sys.argv[1]], check=True, capture_output=True,
                                      text=True).stdout)
    buttons = table["buttons"]
    unknown = [button["transform"] for button in buttons if button["transform"] not in SHOWS]
    if unknown:
        print(f"{__file__}: say in SHOWS what {', '.join(unknown)} shows", file=sys.stderr)
        return 1
    check = Check(Path(sys.argv[2]), buttons)
    for name in ["README.md", "docs/developing.md", "packaging/mirror-gray.1",
                 "packaging/metainfo.xml.in", "cmake/Packaging.cmake"]:
        check.count(name)
    for name in ["README.md", "packaging/metainfo.xml.in"]:
        check.clicked(name)
    check.lists_results("cmake/Packaging.cmake")
    check.readme_table()
    check.manual_page()
    check.desktop_entry()
    for problem in check.problems:
        print(problem, file=sys.stderr)
    if check.problems:
        return 1
    print(f"the words follow the window's {len(buttons)} buttons")
    return 0


if __name__ == "__main__":
    sys.exit(main())
