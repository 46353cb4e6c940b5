"""Writes the pseudo-language catalogue: every text of the template with its
letters accented, stretched by 40 % and between the markers ⟦ and ⟧, each
line on its own, its placeholders ({name}) and the spaces around it kept.

    pseudo.py TEMPLATE.pot OUT.po
"""
import math
import re
import sys

ACCENTS = str.maketrans(
    "abcdeghiklmnoprstuwyzABCDEGHIKLNORSUWYZ",
    "àƀçđéĝĥîķĺɱñöþŕšţûŵýžÀßÇÐÉĜĤÎĶĹÑÖŔŠÛŴÝŽ")
PLACEHOLDER = re.compile(r"(\{[a-z_]+\})")


def stretch_line(line):
    core = line.strip(" ")
    if not core:
        return line
    lead = line[:len(line) - len(line.lstrip(" "))]
    trail = line[len(line.rstrip(" ")):]
    parts = PLACEHOLDER.split(core)
    accented = "".join(p if PLACEHOLDER.fullmatch(p) else p.translate(ACCENTS) for p in parts)
    padding = max(0, math.ceil(len(core) * 0.4) - 2)
    return lead + "⟦" + accented + "~" * padding + "⟧" + trail


def stretch(text):
    return "\n".join(stretch_line(line) for line in text.split("\n"))


ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unquote(s):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(1)), s[1:-1])


def quote(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t") + '"'


def entries(path):
    """(context, msgid, plural) of each entry of a .pot."""
    entry, key = {}, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                if "msgid" in entry:
                    yield entry
                entry, key = {}, None
                continue
            if line.startswith('"'):
                entry[key] += unquote(line)
                continue
            key, _, value = line.partition(" ")
            entry[key] = unquote(value)
    if "msgid" in entry:
        yield entry


def main(template, out):
    lines = ['msgid ""', 'msgstr ""', '"Project-Id-Version: rostermark\\n"', '"PO-Revision-Date: 2027-01-05 00:00+0000\\n"',
             '"Last-Translator: none\\n"', '"Language-Team: none\\n"', '"MIME-Version: 1.0\\n"',
             '"Content-Type: text/plain; charset=UTF-8\\n"', '"Content-Transfer-Encoding: 8bit\\n"',
             '"Language: pseudo\\n"', '"Plural-Forms: nplurals=2; plural=(n != 1);\\n"', ""]
    for e in entries(template):
        if not e["msgid"]:
            continue
        if "msgctxt" in e:
            lines.append("msgctxt " + quote(e["msgctxt"]))
        lines.append("msgid " + quote(e["msgid"]))
        if "msgid_plural" in e:
            lines.append("msgid_plural " + quote(e["msgid_plural"]))
            lines.append("msgstr[0] " + quote(stretch(e["msgid"])))
            lines.append("msgstr[1] " + quote(stretch(e["msgid_plural"])))
        else:
            lines.append("msgstr " + quote(stretch(e["msgid"])))
        lines.append("")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main(*sys.argv[1:])
