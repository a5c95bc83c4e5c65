#!/usr/bin/env python3
"""Write the list of the buttons in the README and the manual page from the program's table.

Each list names every button by its caption, in tab order, and says what it shows. The captions,
the order and what each button shows come from the tests' table of the window, as
print_program_table prints it. The manual page is plain ASCII, so it spells each Hangul
caption in Latin letters. Run this after changing the buttons, and commit the result; with
--check it changes nothing and fails if a file is out of date, or if a file says "N buttons" or
"N transforms" with another number than the window has, or names a click on no button's caption.

Usage: make-words.py [--check] [PRINT_PROGRAM_TABLE]
       (default: build/release/tests/print_program_table in the repository)
"""

import json
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# Where the number of the window's buttons or transforms may be written in words.
COUNTED = ["README.md", "packaging/mirror-gray.1", "packaging/metainfo.xml.in",
           "cmake/Packaging.cmake"]
NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                "ten", "eleven", "twelve"]

# The Revised Romanization's letters for a Hangul syllable's lead consonant, vowel and tail.
LEADS = ["g", "kk", "n", "d", "tt", "r", "m", "b", "pp", "s", "ss", "", "j", "jj", "ch", "k", "t",
         "p", "h"]
VOWELS = ["a", "ae", "ya", "yae", "eo", "e", "yeo", "ye", "o", "wa", "wae", "oe", "yo", "u", "wo",
          "we", "wi", "yu", "eu", "ui", "i"]
TAILS = ["", "k", "k", "k", "n", "n", "n", "t", "l", "k", "m", "l", "l", "l", "p", "l", "m", "p",
         "p", "t", "t", "ng", "t", "t", "k", "t", "p", "t"]


class Failure(Exception):
    pass


def in_latin_letters(caption):
    """Each Hangul syllable of the caption in its letters; everything else as it is."""
    letters = []
    for character in caption:
        index = ord(character) - 0xAC00
        if 0 <= index < len(LEADS) * len(VOWELS) * len(TAILS):
            lead, rest = divmod(index, len(VOWELS) * len(TAILS))
            vowel, tail = divmod(rest, len(TAILS))
            letters.append(LEADS[lead] + VOWELS[vowel] + TAILS[tail])
        elif ord(character) < 0x80:
            letters.append(character)
        else:
            raise Failure(f'the manual page cannot spell "{character}" of "{caption}" in ASCII')
    return "".join(letters)


def what_it_shows(button):
    if not button["shows"]:
        raise Failure(f"the table says nothing of what {button['name']} shows")
    return button["shows"]


def readme_rows(buttons):
    return "".join(f"| {button['caption']} | the picture {what_it_shows(button)} |\n"
                   for button in buttons)


def manual_entries(buttons):
    entries = []
    for number, button in enumerate(buttons, 1):
        end = "." if number == len(buttons) else ";"
        entries.append(f".TP\n.B {in_latin_letters(button['caption'])}\n"
                       f"{what_it_shows(button)}{end}\n")
    return "".join(entries)


# Each list: its file, what stands just before it, what it is made of, and how it is written.
LISTS = [
    ("README.md", r"\| button \| shows \|\n\|---\|---\|\n", r"(?:\|.*\|\n)*", readme_rows),
    ("packaging/mirror-gray.1", r"a copy of the picture:\n", r"(?:\.TP\n\.B .*\n.*\n)*",
     manual_entries),
]


def rewritten(text, name, before, entries, write, buttons):
    pattern = re.compile(f"({before})({entries})")
    match = pattern.search(text)
    if not match:
        raise Failure(f"{name} has no list of the buttons after /{before}/")
    return text[: match.start(2)] + write(buttons) + text[match.end(2):]


def wrong_numbers(name, text, buttons):
    word = NUMBER_WORDS[len(buttons)]
    pattern = r"\b(" + "|".join(NUMBER_WORDS) + r")\s+(buttons|transforms)\b"
    return [f'{name}: says "{" ".join(match.group(0).split())}", where the window has {word}'
            for match in re.finditer(pattern, text, re.IGNORECASE)
            if match.group(1).lower() != word]


def unknown_clicks(name, text, buttons):
    captions = [button["caption"] for button in buttons]
    return [f'{name}: names a click on "{match.group(1)}", which is no button\'s caption'
            for match in re.finditer(r"click on (\S+?)[,|\s]", text)
            if match.group(1) not in captions]


def main():
    arguments = sys.argv[1:]
    check = "--check" in arguments
    arguments = [argument for argument in arguments if argument != "--check"]
    program = arguments[0] if arguments else ROOT / "build/release/tests/print_program_table"
    buttons = json.loads(subprocess.run([program], check=True, capture_output=True,
                                        text=True).stdout)["buttons"]
    problems = []
    for name, before, entries, write in LISTS:
        path = ROOT / name
        text = path.read_text(encoding="utf-8")
        new = rewritten(text, name, before, entries, write, buttons)
        if new == text:
            continue
        if check:
            problems.append(f"{name}: its list of the buttons is out of date; "
                            f"run tools/make-words.py and commit the result")
        else:
            path.write_text(new, encoding="utf-8")
            print(f"wrote the list of the buttons in {name}")
    for name in COUNTED:
        text = (ROOT / name).read_text(encoding="utf-8")
        problems += wrong_numbers(name, text, buttons) + unknown_clicks(name, text, buttons)
    if problems:
        raise Failure("\n".join(problems))
    if check:
        print(f"the words follow the window's {len(buttons)} buttons")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(failure, file=sys.stderr)
        sys.exit(1)
