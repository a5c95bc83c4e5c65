#!/usr/bin/env python3
"""Write the list of the buttons in the README and the manual page from the program's table, and
hold every page's words about the window to it.

Each list names every button by its caption, in tab order, and says what it shows. The captions,
the order and what each button shows come from the tests' table of the window, as
print_program_table prints it. The manual page is plain ASCII, so it spells each Hangul
caption in Latin letters. Run this after changing the buttons, and commit the result.

With --check it changes nothing and fails, naming the page and what to do, if a list is out of
date, or if any page (the README, docs/, the changelog's newest entry, the manual page, the
package's description and metainfo) says "N buttons", "N transforms" or "mirrored N ways" with another
number than the window has, names a click on no button's caption, writes a gray formula other
than the table's, or gives the picture another size than the table's. The table's own formula is
held to the transform's reference: the formula must give the gray that print_program_table
--shows gives for every colour of the built-in picture. A page that means some of the
buttons, not all, says so otherwise ("a pair of buttons"), and a size is the picture's where
"picture" stands shortly before it in the same sentence.

Usage: make-words.py [--check] [PRINT_PROGRAM_TABLE]
       (default: build/release/tests/print_program_table in the repository)
"""

import ast
import json
import re
import subprocess
import sys
import textwrap
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# Every page that speaks of the window: what a user or a packager reads.
PAGES = ["README.md", "docs/*.md", "packaging/changelog", "packaging/mirror-gray.1",
         "packaging/metainfo.xml.in", "packaging/mirror-gray.desktop.in", "cmake/Packaging.cmake",
         "CMakeLists.txt"]
NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                "ten", "eleven", "twelve"]

# The Revised Romanization's letters for a Hangul syllable's lead consonant, vowel and tail.
LEADS = ["g", "kk", "n", "d", "tt", "r", "m", "b", "pp", "s", "ss", "", "j", "jj", "ch", "k", "t",
         "p", "h"]
VOWELS = ["a", "ae", "ya", "yae", "eo", "e", "yeo", "ye", "o", "wa", "wae", "oe", "yo", "u", "wo",
          "we", "wi", "yu", "eu", "ui", "i"]
TAILS = ["", "k", "k", "k", "n", "n", "n", "t", "l", "k", "m", "l", "l", "l", "p", "l", "m", "p",
         "p", "t", "t", "ng", "t", "t", "k", "t", "p", "t"]

# A gray formula as the pages write it: a sum of weighted B, G and R, divided or shifted.
FORMULA = re.compile(r"\((?:\s*\+?\s*\d*\s*[BGR]\b){2,}\s*\)\s*(?:/|>>)\s*\d+")
# A size in pixels, "336 x 391" or "336 × 391".
SIZE = re.compile(r"\b(\d+) ?[x×] ?(\d+)\b")
# What the benchmark tool writes into a page: tools/bench-table.py --docs rewrites it.
BENCH_BLOCK = re.compile(r"<!-- bench-table (\S+) -->\n(.*?)<!-- /bench-table -->", re.DOTALL)
# What the web benchmark writes into a page: tools/bench-web.sh --docs rewrites it.
WEB_BENCH_BLOCK = re.compile(r"<!-- bench-web (\S+) -->\n(.*?)<!-- /bench-web -->", re.DOTALL)
# A click as the pages name it, by the button's caption.
CLICK = re.compile(r"click on [\"`]?(\S+?)[\"`]?[,.|\s]")
# The pictures of a layout at their own size, as the web benchmark's layout table gives them.
AT_OWN_SIZE = re.compile(r"\b1\.000, (\d+) x (\d+)\b")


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


def press_rule(table):
    return f"{table['presses']}\n"


def press_rule_in_cmake(table):
    """The rule as a CMake string in lines short enough for the package's description."""
    lines = textwrap.wrap(table["presses"], width=79)
    return '    "' + "\n".join(lines) + '")\n'


# Each list: its file, what stands just before it, what it is made of, and how it is written from
# the table; the rule of the presses is written the same way.
LISTS = [
    ("README.md", r"\| button \| shows \|\n\|---\|---\|\n", r"(?:\|.*\|\n)*",
     lambda table: readme_rows(table["buttons"]), "list of the buttons"),
    ("packaging/mirror-gray.1", r"a copy of the picture:\n", r"(?:\.TP\n\.B .*\n.*\n)*",
     lambda table: manual_entries(table["buttons"]), "list of the buttons"),
    ("README.md", r"\| button \| shows \|\n\|---\|---\|\n(?:\|.*\|\n)*\n", r".*\n", press_rule,
     "sentence on which picture a press transforms"),
    ("packaging/mirror-gray.1", r"Revised Romanization of Korean\.\n\.PP\n", r".*\n", press_rule,
     "sentence on which picture a press transforms"),
    ("cmake/Packaging.cmake", r"set\(MIRROR_GRAY_PRESSES\n", r'    "[^"]*"\)\n', press_rule_in_cmake,
     "sentence on which picture a press transforms"),
]


def rewritten(text, name, before, entries, write, table):
    pattern = re.compile(f"({before})({entries})")
    match = pattern.search(text)
    if not match:
        raise Failure(f"{name} has no place for what the table says after /{before}/")
    return text[: match.start(2)] + write(table) + text[match.end(2):]


def number_of(word):
    return int(word) if word.isdigit() else NUMBER_WORDS.index(word.lower())


def wrong_counts(name, text, table):
    """Numbers of buttons, transforms and ways of mirroring other than the window's."""
    buttons = table["buttons"]
    mirrors = sum(button["transform"].startswith("Mirror") for button in buttons)
    number = r"\b(" + "|".join(NUMBER_WORDS) + r"|\d+)"
    counted = [(number + r"\s+(buttons|transforms)\b", len(buttons), "the window has"),
               (r"\bmirrored\s+(?:one\s+of\s+)?" + number + r"\s+(ways)\b", mirrors,
                "the window's mirrors are")]
    problems = []
    for pattern, count, owner in counted:
        for match in re.finditer(pattern, text, re.IGNORECASE):
            if number_of(match.group(1)) != count:
                problems.append(f'{name}: says "{" ".join(match.group(0).split())}", where '
                                f'{owner} {count}')
    return problems


def unknown_clicks(name, text, table):
    captions = [button["caption"] for button in table["buttons"]]
    return [f'{name}: names a click on "{match.group(1)}", which is no button\'s caption'
            for match in CLICK.finditer(text)
            if match.group(1) not in captions]


def table_formula(table):
    """The gray formula in what the table says a button shows, with that button."""
    for button in table["buttons"]:
        match = FORMULA.search(button["shows"])
        if match:
            return " ".join(match.group(0).split()), button
    return None, None


def other_formulas(name, text, formula):
    return [f'{name}: writes the gray as "{" ".join(match.group(0).split())}", where the table '
            f'says "{formula}"; run tools/make-words.py, or mend the sentence by hand'
            for match in FORMULA.finditer(text) if " ".join(match.group(0).split()) != formula]


def other_sizes(name, text, table):
    """Sizes given as the picture's, in prose, that are not the table's picture size."""
    width, height = table["built_in_picture"]
    problems = []
    for match in SIZE.finditer(text):
        before = text[max(0, match.start() - 40): match.start()]
        if "picture" not in before.split(".")[-1] or "|" in before.split("picture")[-1]:
            continue
        if (int(match.group(1)), int(match.group(2))) != (width, height):
            problems.append(f'{name}: gives the picture as "{match.group(0)}", where it is '
                            f"{width} x {height}")
    return problems


def stale_bench_blocks(name, text, table):
    """The benchmark tables that were measured on a picture of another size."""
    width, height = table["built_in_picture"]
    picture = f"| {width} x {height} |"
    return [f"{name}: the benchmark table {match.group(1)} was measured at another picture size "
            f"than {width} x {height}; run the benchmark again with --docs {match.group(1)} "
            f"(docs/speed.md says how)"
            for match in BENCH_BLOCK.finditer(text)
            if SIZE.search(match.group(2)) and picture not in match.group(2)]


def stale_web_bench_blocks(name, text, table):
    """The web benchmark's blocks measured on another window: clicks on other buttons than the
    window's, or the pictures at their own size of another size than the table's."""
    captions = {button["caption"] for button in table["buttons"]}
    size = tuple(table["built_in_picture"])
    problems = []
    for match in WEB_BENCH_BLOCK.finditer(text):
        clicked = {click.group(1) for click in CLICK.finditer(match.group(2))}
        sizes = {(int(w), int(h)) for w, h in AT_OWN_SIZE.findall(match.group(2))}
        if (clicked and clicked != captions) or sizes - {size}:
            problems.append(f"{name}: the web benchmark's block {match.group(1)} was measured on "
                            f"another window than the table's; run tools/bench-web.sh --docs")
    return problems


def page_problems(name, text, table, formula):
    prose = WEB_BENCH_BLOCK.sub("", BENCH_BLOCK.sub("", text))
    problems = (wrong_counts(name, prose, table) + unknown_clicks(name, prose, table)
                + other_sizes(name, prose, table) + stale_bench_blocks(name, text, table)
                + stale_web_bench_blocks(name, text, table))
    if formula:
        problems += other_formulas(name, prose, formula)
    return problems


def evaluate(formula, blue, green, red):
    """The formula's value, in integers: "4G" is 4 times green, "/" rounds down."""
    expression = re.sub(r"(\d)\s*([BGR])", r"\1*\2", formula).replace("/", "//")
    values = {"B": blue, "G": green, "R": red}
    operators = {ast.Add: int.__add__, ast.Mult: int.__mul__, ast.FloorDiv: int.__floordiv__,
                 ast.RShift: int.__rshift__}

    def value(node):
        if isinstance(node, ast.BinOp) and type(node.op) in operators:
            return operators[type(node.op)](value(node.left), value(node.right))
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.UAdd):
            return value(node.operand)
        if isinstance(node, ast.Constant) and isinstance(node.value, int):
            return node.value
        if isinstance(node, ast.Name) and node.id in values:
            return values[node.id]
        raise Failure(f'the table\'s gray formula "{formula}" is no sum of weighted B, G and R')

    return value(ast.parse(expression, mode="eval").body)


def formula_problems(program, formula, button):
    """Where the formula and what the program's oracle shows after a click on the gray button
    differ, over every colour of the built-in picture."""
    run = subprocess.run([program, "--shows", button["name"]], capture_output=True)
    if run.returncode != 0:
        raise Failure(f"{program} --shows {button['name']} failed: "
                      f"{run.stderr.decode(errors='replace').strip()}")
    line_end = run.stdout.index(b"\n")
    sizes = json.loads(run.stdout[:line_end])
    picture_bytes = 3 * sizes["picture"]["width"] * sizes["picture"]["height"]
    picture = run.stdout[line_end + 1:line_end + 1 + picture_bytes]
    result = run.stdout[line_end + 1 + picture_bytes:]
    seen = set()
    for at in range(0, len(picture), 3):
        red, green, blue = picture[at:at + 3]
        if (red, green, blue) in seen:
            continue
        seen.add((red, green, blue))
        expected = evaluate(formula, blue, green, red)
        got = tuple(result[at:at + 3])
        if got != (expected,) * 3:
            return [f'tests/support/ProgramTable.h: {button["name"]} shows "{formula}", but its '
                    f"reference makes red {red}, green {green}, blue {blue} into {got}, where the "
                    f"formula gives {expected}; write the reference's formula in the table"]
    return []


def pages():
    for pattern in PAGES:
        yield from sorted(ROOT.glob(pattern))


def what_holds(name, text):
    """What of a page speaks of the window as it is: of the changelog, its newest entry only,
    as the older ones tell of the releases they were written for."""
    if name != "packaging/changelog":
        return text
    return re.split(r"^ -- .*$", text, maxsplit=1, flags=re.MULTILINE)[0]


def main():
    arguments = sys.argv[1:]
    check = "--check" in arguments
    arguments = [argument for argument in arguments if argument != "--check"]
    program = arguments[0] if arguments else ROOT / "build/release/tests/print_program_table"
    table = json.loads(subprocess.run([program], check=True, capture_output=True,
                                      text=True).stdout)
    buttons = table["buttons"]
    problems = []
    for name, before, entries, write, what in LISTS:
        path = ROOT / name
        text = path.read_text(encoding="utf-8")
        new = rewritten(text, name, before, entries, write, table)
        if new == text:
            continue
        if check:
            problems.append(f"{name}: its {what} is out of date; "
                            f"run tools/make-words.py and commit the result")
        else:
            path.write_text(new, encoding="utf-8")
            print(f"wrote the table's words in {name}")
    formula, button = table_formula(table)
    if formula:
        problems += formula_problems(program, formula, button)
    for path in pages():
        name = str(path.relative_to(ROOT))
        text = what_holds(name, path.read_text(encoding="utf-8"))
        problems += page_problems(name, text, table, formula)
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
