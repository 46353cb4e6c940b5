"""The message catalogues against the texts of the programs: every text the
sources hand to the catalogue is in every language's catalogue, translated,
not fuzzy, keeping each {name} its English text has, with the count of
plural forms its language has; no catalogue keeps a text the programs no
longer have; each language has its glossary.

    catalogues_test.py TEMPLATE.pot PO_FOLDER
"""
import os
import re
import sys

sys.path.insert(0, sys.argv[2])
import pseudo  # noqa: E402  (its reader of .po entries)

TEMPLATE, FOLDER = sys.argv[1], sys.argv[2]
PLACEHOLDER = re.compile(r"\{[a-z_]+\}")
failures = []


def read_po(path):
    """Entries by (context, msgid), each with its forms and flags."""
    entries, header = {}, ""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for block in text.split("\n\n"):
        flags = " ".join(line for line in block.splitlines() if line.startswith("#,"))
        lines = [line for line in block.splitlines() if not line.startswith("#")]
        entry, key = {}, None
        for line in lines:
            line = line.strip()
            if line.startswith('"'):
                entry[key] += pseudo.unquote(line)
                continue
            key, _, value = line.partition(" ")
            entry[key] = pseudo.unquote(value)
        if "msgid" not in entry:
            continue
        if entry["msgid"] == "":
            header = entry.get("msgstr", "")
            continue
        forms = [entry[k] for k in sorted(entry) if k.startswith("msgstr")]
        entries[(entry.get("msgctxt"), entry["msgid"])] = (entry.get("msgid_plural"), forms, flags)
    return header, entries


template = {(e.get("msgctxt"), e["msgid"]): e.get("msgid_plural")
            for e in pseudo.entries(TEMPLATE) if e["msgid"]}
if not template:
    failures.append("the template holds no text")
with open(os.path.join(FOLDER, "LINGUAS")) as f:
    languages = [line.strip() for line in f if line.strip()]
for language in languages:
    header, entries = read_po(os.path.join(FOLDER, language + ".po"))
    m = re.search(r"nplurals=(\d+)", header)
    plurals = int(m.group(1)) if m else 0
    if plurals < 1:
        failures.append(f"{language}: no Plural-Forms header")
    if f"Language: {language}\n" not in header:
        failures.append(f"{language}: its header names another language")
    for key, plural in template.items():
        where = f"{language}: {key[1][:60]!r}"
        if key not in entries:
            failures.append(where + " is not in the catalogue")
            continue
        their_plural, forms, flags = entries[key]
        if "fuzzy" in flags:
            failures.append(where + " is fuzzy")
        if their_plural != plural:
            failures.append(where + " has other English plural forms than the programs")
        if plural is not None and len(forms) != plurals:
            failures.append(where + f" has {len(forms)} forms, the language {plurals}")
        for k, form in enumerate(forms):
            english = key[1] if plural is None or k == 0 else plural
            if not form:
                failures.append(where + " is not translated")
            # One form may leave the number out ("one unit"); every other keeps every name.
            elif set(PLACEHOLDER.findall(form)) - set(PLACEHOLDER.findall(english)):
                failures.append(where + f" names {PLACEHOLDER.findall(form)}, which its English text has not")
            elif plural is None and set(PLACEHOLDER.findall(form)) != set(PLACEHOLDER.findall(english)):
                failures.append(where + " leaves out a {name} of its English text")
            elif form.endswith("\n") != english.endswith("\n"):
                failures.append(where + " ends otherwise than its English text")
    for key in entries:
        if key not in template:
            failures.append(f"{language}: {key[1][:60]!r} is no longer a text of the programs")
    if not os.path.isfile(os.path.join(FOLDER, f"glossary-{language}.md")):
        failures.append(f"{language}: no glossary")

for f in failures:
    print("FAIL:", f)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
