#!/usr/bin/env python3
"""Writes the notices of the works the programs carry, from packaging/notices.in.

Each part there names a Debian copyright file in the machine-readable form:
the copyright file of an installed Debian package, or the debian/copyright of
a source package the build fetched. Every Files paragraph of it (less those of
Debian's own packaging) and the licence texts they name are carried over, the
file patterns under the part's own folder name, so that the holders and the
licences always are those of the very sources built.

  notices.py deb TEMPLATE LICENSE OUT [--tree NAME=DIR]...
      OUT: one copyright file in the machine-readable form, ours first
  notices.py zip TEMPLATE LICENSE OUT [--tree NAME=DIR]...
      OUT: a folder with LICENSE.txt (ours) and LICENSES/PART.txt per part,
      CR LF line ends
"""

import argparse
import os
import re
import subprocess
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def paragraphs(text):
    """The paragraphs of a file in the Debian control syntax: lists of
    (field, value) with continuation lines kept as written."""
    result = []
    current = []
    for line in text.splitlines():
        if not line.strip():
            if current:
                result.append(current)
                current = []
            continue
        if line[0] in " \t":
            if not current:
                raise ValueError(f"a continuation line outside a field: {line!r}")
            field, value = current[-1]
            current[-1] = (field, value + "\n" + line)
            continue
        field, sep, value = line.partition(":")
        if not sep:
            raise ValueError(f"not a field: {line!r}")
        current.append((field.strip(), value.strip()))
    if current:
        result.append(current)
    return result


def field(paragraph, name):
    for key, value in paragraph:
        if key.lower() == name.lower():
            return value
    return None


def licence_names(expression):
    """The short names of a License field's first line."""
    first = expression.split("\n", 1)[0]
    return [w for w in re.split(r"[\s,()]+", first) if w and w.lower() not in ("and", "or", "with")]


def plain(continuation):
    """The text of continuation lines: one leading space less, " ." empty."""
    lines = []
    for line in continuation.split("\n"):
        line = line[1:] if line[:1] in (" ", "\t") else line
        lines.append("" if line.strip() == "." else line)
    return "\n".join(lines).strip("\n")


def indent(text):
    """Text as the continuation lines of a field: a space before each line,
    an empty line as " ."."""
    lines = []
    for line in text.rstrip("\n").split("\n"):
        line = line.rstrip()
        lines.append(" " + line if line else " .")
    return "\n".join(lines)


def render(paragraph):
    return "\n".join(f"{key}: {value}" if not value.startswith("\n") else f"{key}:{value}"
                     for key, value in paragraph) + "\n"


class Template:
    """packaging/notices.in: the header of our copyright file, then one
    paragraph per part (Work, Title, From, Platforms, Comment)."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            text = "\n".join(line for line in f.read().splitlines() if not line.startswith("#"))
        found = paragraphs(text)
        self.header = found[0]
        self.parts = found[1:]


def source_of_package(package):
    """The source package and its version of an installed binary package."""
    out = subprocess.run(["dpkg-query", "-W", "-f", "${source:Package} ${source:Version}", package],
                         check=True, capture_output=True, text=True).stdout.split()
    return out[0], out[1]


def source_of_tree(tree):
    """The source package and its version of an unpacked source tree."""
    with open(os.path.join(tree, "debian", "changelog"), encoding="utf-8") as f:
        m = re.match(r"(\S+) \(([^)]+)\)", f.readline())
    if not m:
        raise ValueError(f"{tree}/debian/changelog does not start with a version")
    return m.group(1), m.group(2)


class Work:
    def __init__(self, entry, trees):
        self.name = field(entry, "Work")
        self.title = field(entry, "Title")
        self.comment = field(entry, "Comment")
        origin = field(entry, "From")
        kind, _, what = origin.partition(":")
        if kind == "package":
            self.copyright = f"/usr/share/doc/{what}/copyright"
            self.source, self.version = source_of_package(what)
            self.built_from = f"Debian package {what}, of the source package {self.source} {self.version}"
        elif kind == "tree":
            if what not in trees:
                raise ValueError(f"part {self.name}: no --tree {what}=DIR given")
            self.copyright = os.path.join(trees[what], "debian", "copyright")
            self.source, self.version = source_of_tree(trees[what])
            self.built_from = f"Debian source package {self.source} {self.version}"
        else:
            raise ValueError(f"part {self.name}: From must be package:NAME or tree:NAME")
        with open(self.copyright, encoding="utf-8") as f:
            found = paragraphs(f.read())
        if not found or not (field(found[0], "Format") or "").rstrip("/").endswith("copyright-format/1.0"):
            raise ValueError(f"{self.copyright} is not in the machine-readable form")
        # Files paragraphs of the works themselves; Debian's packaging is not built.
        self.files = [p for p in found[1:] if field(p, "Files") is not None
                      and not all(w.startswith("debian/") for w in field(p, "Files").split())]
        # Of a tree whose build compiles only some folders (Sources), the
        # paragraphs of the files in them and of the whole tree.
        built = (field(entry, "Sources") or "").split()
        if built:
            self.files = [p for p in self.files
                          if any(w == "*" or any(w.startswith(b) for b in built) for w in field(p, "Files").split())]
        self.licences = {field(p, "License").split("\n", 1)[0].strip(): field(p, "License")
                         for p in found[1:] if field(p, "Files") is None and field(p, "License")}
        if not self.files:
            raise ValueError(f"{self.copyright} has no Files paragraph")


class Notices:
    """Our paragraphs and the parts', with every licence text named once.
    A short name that two parts use for different texts gets the part's name
    after it."""

    def __init__(self, template, licence_file, platform, trees):
        self.template = template
        self.parts = [Work(s, trees) for s in template.parts
                      if platform in (field(s, "Platforms") or "deb zip").split()]
        with open(licence_file, encoding="utf-8") as f:
            self.licence = f.read()
        self.texts = {}      # short name -> text
        self.renames = {}    # (part, name) -> short name written

    def name_for(self, part, name, text):
        for candidate in (name, f"{name}~{part.name}"):
            known = self.texts.get(candidate)
            if known is None:
                self.texts[candidate] = text
                return candidate
            if " ".join(known.split()) == " ".join(text.split()):
                return candidate
        raise ValueError(f"part {part.name}: licence {name} twice")

    def part_paragraphs(self, part):
        """The part's Files paragraphs, and the short names of the standalone
        licence texts they need."""
        out = []
        needed = []
        for i, p in enumerate(part.files):
            patterns = " ".join(f"{part.name}/{w}" for w in field(p, "Files").split())
            licence = field(p, "License")
            first, _, inline = licence.partition("\n")
            if not inline.strip():
                for name in licence_names(first):
                    text = part.licences.get(name)
                    if text is None:
                        raise ValueError(f"{part.copyright}: no text of licence {name}")
                    written = self.name_for(part, name, plain(text.partition("\n")[2]))
                    first = re.sub(rf"(?<![\w.+~-]){re.escape(name)}(?![\w.+~-])", written, first)
                    needed.append(written)
                licence = first
            paragraph = [("Files", patterns), ("Copyright", field(p, "Copyright") or "none"),
                         ("License", licence)]
            if i == 0:
                comment = part.comment.replace("@SOURCE@", part.source).replace("@VERSION@", part.version)
                paragraph.insert(0, ("Built-From", part.built_from))
                paragraph.insert(0, ("Work", f"{part.name}: {part.title}"))
                paragraph.append(("Comment", comment))
            out.append(paragraph)
        return out, needed

    def own(self):
        """Our Files paragraph and the text of our licence."""
        holders = re.search(r"^Copyright \(c\) (.+)$", self.licence, re.M).group(1)
        text = "\n".join(line for line in self.licence.splitlines()
                         if not line.startswith("Copyright (c)") and line != "MIT License")
        self.texts["MIT"] = text.strip("\n")
        return [("Files", "*"), ("Copyright", holders), ("License", "MIT")]

    def licence_paragraph(self, name):
        return [("License", name + "\n" + indent(self.texts[name]))]


def quote(paragraph):
    """A paragraph's values as continuation lines where they hold several."""
    result = []
    for key, value in paragraph:
        if "\n" in value:
            first, _, rest = value.partition("\n")
            lines = [line if line.startswith((" ", "\t")) else " " + line for line in rest.split("\n")]
            value = first + "\n" + "\n".join(lines)
        result.append((key, value))
    return result


def write_deb(notices, out):
    header = [("Format", FORMAT)] + [(k, v) for k, v in notices.template.header
                                     if k not in ("Format", "Zip-Note")]
    blocks = [quote(header), notices.own()]
    needed = ["MIT"]
    for part in notices.parts:
        paras, names = notices.part_paragraphs(part)
        blocks += [quote(p) for p in paras]
        needed += names
    for name in dict.fromkeys(needed):
        blocks.append(notices.licence_paragraph(name))
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(render(b) for b in blocks))


def write_zip(notices, out):
    folder = os.path.join(out, "LICENSES")
    os.makedirs(folder, exist_ok=True)
    for stale in os.listdir(folder):
        os.remove(os.path.join(folder, stale))
    notices.own()

    def crlf(text):
        return text.replace("\r\n", "\n").replace("\n", "\r\n")

    with open(os.path.join(out, "LICENSE.txt"), "w", encoding="utf-8", newline="") as f:
        f.write(crlf(notices.licence.rstrip("\n") + "\n\n" + notices.template_zip_note + "\n"))
    for part in notices.parts:
        paras, names = notices.part_paragraphs(part)
        blocks = [quote(p) for p in paras] + [notices.licence_paragraph(n) for n in dict.fromkeys(names)]
        with open(os.path.join(folder, part.name + ".txt"), "w", encoding="utf-8", newline="") as f:
            f.write(crlf("\n".join(render(b) for b in blocks)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("kind", choices=["deb", "zip"])
    parser.add_argument("template")
    parser.add_argument("licence")
    parser.add_argument("out")
    parser.add_argument("--tree", action="append", default=[], metavar="NAME=DIR")
    args = parser.parse_args()
    trees = dict(t.split("=", 1) for t in args.tree)
    try:
        notices = Notices(Template(args.template), args.licence, args.kind, trees)
        if args.kind == "deb":
            write_deb(notices, args.out)
        else:
            notices.template_zip_note = plain(field(notices.template.header, "Zip-Note") or "")
            write_zip(notices, args.out)
    except (OSError, ValueError, subprocess.CalledProcessError) as e:
        print(f"notices: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
