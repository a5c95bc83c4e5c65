#!/usr/bin/env python3
"""Holds tools/make-words.py --check to failing: on a scratch copy of the files it reads, each
made stale one way, the check must fail and name the file and what is wrong; on the copy as it
is, it must pass.

Usage: words_check.py PATH_TO_PRINT_PROGRAM_TABLE
"""

import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The tool is imported from the source tree, which must stay free of byte code.
sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TOOL = "tools/make-words.py"


def files_the_tool_reads():
    found = importlib.util.spec_from_file_location("make_words", os.path.join(ROOT, TOOL))
    tool = importlib.util.module_from_spec(found)
    found.loader.exec_module(tool)
    pages = {str(path.relative_to(tool.ROOT)) for path in tool.pages()}
    return sorted({name for name, *_ in tool.LISTS} | pages) + [TOOL]


def swap_first_two_rows(text):
    """The README's button table with its first two buttons in each other's place."""
    rows = re.search(r"\| button \| shows \|\n\|---\|---\|\n(\|.*\|\n)(\|.*\|\n)", text)
    return text[:rows.start(1)] + rows.group(2) + rows.group(1) + text[rows.end(2):]


def drop_last_entry(text):
    """The manual page's list without its last button."""
    listed = re.search(r"a copy of the picture:\n((?:\.TP\n\.B .*\n.*\n)*)", text)
    last = list(re.finditer(r"\.TP\n", listed.group(1)))[-1].start() + listed.start(1)
    return text[:last] + text[listed.end(1):]


def rename_last_entry(text):
    """The manual page's list with its last button under a caption the window does not have."""
    listed = re.search(r"a copy of the picture:\n((?:\.TP\n\.B .*\n.*\n)*)", text)
    last = list(re.finditer(r"^\.B (.*)$", listed.group(1), re.MULTILINE))[-1]
    end = listed.start(1) + last.end(1)
    return text[:end] + "-not-a-caption" + text[end:]


# Each: what is made stale, the file, how, and what the check must say.
STALE = [
    ("the README's buttons out of order", "README.md", swap_first_two_rows,
     "README.md: its list of the buttons is out of date"),
    ("a button missing from the manual page", "packaging/mirror-gray.1", drop_last_entry,
     "packaging/mirror-gray.1: its list of the buttons is out of date"),
    ("a caption the window no longer has", "packaging/mirror-gray.1", rename_last_entry,
     "packaging/mirror-gray.1: its list of the buttons is out of date"),
    ("a number of buttons in words", "README.md",
     lambda text: text + "\nThe window has nine buttons.\n", 'README.md: says "nine buttons"'),
    ("a click on no button", "README.md", lambda text: text.replace("click on ", "click on X", 1),
     "README.md: names a click on"),
    ("another rule of the presses", "packaging/mirror-gray.1",
     lambda text: text.replace("Every press", "Every other press", 1),
     "packaging/mirror-gray.1: its sentence on which picture a press transforms is out of date"),
]


def scratch_copy(folder):
    for name in files_the_tool_reads():
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        shutil.copy(os.path.join(ROOT, name), os.path.join(folder, name))


def check(folder, printer):
    return subprocess.run([sys.executable, os.path.join(folder, TOOL), "--check", printer],
                          capture_output=True, text=True, timeout=60)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    printer = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory(prefix="words-check-") as folder:
        scratch_copy(folder)
        result = check(folder, printer)
        if result.returncode != 0:
            failures.append(f"the check fails on the files as they are: {result.stderr.strip()}")
        for what, name, stale, says in STALE:
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as file:
                text = file.read()
            changed = stale(text)
            if changed == text:
                failures.append(f"{what}: the case changes nothing in {name}")
                continue
            with open(path, "w", encoding="utf-8") as file:
                file.write(changed)
            result = check(folder, printer)
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
            if result.returncode == 0 or says not in result.stderr:
                failures.append(f"{what}: the check exits {result.returncode} and says "
                                f"{result.stderr.strip()!r}, not {says!r}")
            else:
                print(f"ok {what}: {result.stderr.strip()}")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    if failures:
        return 1
    print("passed: the check fails on every stale copy")
    return 0


if __name__ == "__main__":
    sys.exit(main())
