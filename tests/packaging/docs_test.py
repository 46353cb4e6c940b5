#!/usr/bin/env python3
"""Checks the documents users read against the programs' own lists: the
command's words and options (its --help and each word's --help, in the C
locale), its formats (the --format list of --help), the windows' captions
and the keys both windows bind (app/window/window_design.hpp), and the file dialog's
first filter.

  docs_test.py SOURCE ROSTERMARK
"""

import os
import re
import subprocess
import sys

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def run(*args):
    env = dict(os.environ, LC_ALL="C", LANGUAGE="", LANG="C")
    return subprocess.run(args, check=True, capture_output=True, text=True, env=env).stdout


def options(help_text):
    return sorted({m.group(2) for m in re.finditer(r"(^|[ ,])(--[A-Za-z][A-Za-z0-9-]*)", help_text, re.M)}
                  - {"--help", "--version", "--help-all"})


def options_formats(help_text):
    return re.search(r"--format NAME:\{([^}]*)\}", help_text).group(1).split(",")


def section(text, start, end_pattern=r"^## "):
    i = text.index(start)
    m = re.compile(end_pattern, re.M).search(text, i + len(start))
    return text[i:m.start() if m else len(text)]


def names(text, word):
    return re.search(rf"(^|[^-\w]){re.escape(word)}([^-\w]|$)", text) is not None


def main():
    source, rostermark = sys.argv[1], sys.argv[2]
    read = lambda *p: open(os.path.join(source, *p), encoding="utf-8").read()
    readme = read("README.md")
    windows = read("packaging", "README-windows.txt")
    gui_page = read("packaging", "rostermark-gui.1.scd")
    design = read("app", "window", "window_design.hpp")

    top = run(rostermark, "--help")
    words = re.findall(r"^  rostermark (\w+) ", top, re.M)
    if not words:
        fail("rostermark --help names no command words")
    formats = options_formats(top)
    command = section(readme, "## The command")
    documents = {"README.md, The command": command, "README.txt of the Windows zip": windows}

    # Every option of the report and of each word, and every word.
    lists = {"rostermark": options(top)}
    for word in words:
        lists[f"rostermark {word}"] = options(run(rostermark, word, "--help"))
    for where, text in documents.items():
        for word in words:
            if not re.search(rf"rostermark(\.exe)? {word}\b", text):
                fail(f"{where} does not name the command word {word}")
        for program, found in lists.items():
            for option in found:
                if not names(text, option):
                    fail(f"{where} does not name {option} of {program} --help")
        for name in formats:
            if not names(text, name):
                fail(f"{where} does not name the format {name}")
    synopsis = section(read("packaging", "rostermark.1.scd"), "# SYNOPSIS", r"^# ")
    for word in words:
        if f"*rostermark {word}*" not in synopsis:
            fail(f"rostermark(1) does not give the command word {word} in its SYNOPSIS")
    for name in formats:
        if not names(gui_page, name):
            fail(f"rostermark-gui(1) does not name the format {name}")

    # The windows' captions: buttons, option boxes, menu entries.
    captions = re.findall(r'k\w+Caption = (?:TrMark\()?"([^"]+)"', design)
    captions += re.findall(r'\{"cb\w+", (?:TrMark\()?"([^"]+)"', design)
    if len(captions) < 5:
        fail("app/window/window_design.hpp: the captions were not found")
    # Words only: a sign such as the close button's is not written out.
    captions = [re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), c).replace("\u2026", "...")
                for c in captions]
    captions = [c for c in captions if re.search("[A-Za-z]", c)]
    for caption in captions:
        for where, text in {"README.txt of the Windows zip": windows, "rostermark-gui(1)": gui_page}.items():
            if caption not in " ".join(text.replace("\\", "").split()):
                fail(f"{where} does not name the window's \"{caption}\"")

    # The file dialog's first filter.
    qt = read("app", "gui", "main_window.cpp")
    first = re.search(r'filters_\{(?:QString::fromStdString\(Tr|QStringLiteral)\("([^"]+)"\)', qt)
    if not first:
        fail("app/gui/main_window.cpp: the dialog's filters were not found")
    else:
        for where, text in {"README.txt of the Windows zip": windows, "rostermark-gui(1)": gui_page}.items():
            if first.group(1) not in " ".join(text.replace("\\", "").split()):
                fail(f"{where} does not name the dialog's first filter \"{first.group(1)}\"")

    # The AppStream description names the pictures, the map and the history.
    metainfo = read("packaging", "rostermark.metainfo.xml.in").lower()
    description = metainfo[metainfo.index("<description>"):metainfo.index("</description>")]
    for word in ["history", "map"] + [f for f in options_formats(run(rostermark, "map", "--help"))
                                      if f != "dot"]:
        if not names(description, word):
            fail(f"the AppStream description does not name {word}")

    # The keys of both windows: the table both bind.
    keys = set()
    windows_code = {w: read("app", w, "main_window.cpp") for w in ("gui", "gui_win32")}
    for constant, key in re.findall(r'(k\w+Keys) = "([^"]+)"', design):
        keys.add(key)
        for w, code in windows_code.items():
            if f"design::{constant}" not in code:
                fail(f"app/{w} does not bind {constant} ({key})")
    if len(keys) < 3:
        fail("the windows' keys were not found")
    for key in sorted(keys):
        if key not in windows:
            fail(f"README.txt of the Windows zip does not name the key {key}")
        if f"*{key}*" not in gui_page:
            fail(f"rostermark-gui(1) does not list the key {key}")

    if failures:
        print(f"{len(failures)} failures", file=sys.stderr)
        return 1
    print(f"docs: words {' '.join(words)}; {sum(len(v) for v in lists.values())} options; "
          f"{len(formats)} formats; {len(captions)} captions; keys {' '.join(sorted(keys))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
