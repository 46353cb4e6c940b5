"""The desktop entry and the AppStream metadata as built speak every language
of the catalogues: the entry's generic name, comment and keywords, the
metadata's summary, each translated for every language in LINGUAS.

    desktop_languages_test.py DESKTOP_ENTRY METAINFO LINGUAS
"""
import re
import sys
import xml.etree.ElementTree as ET

DESKTOP, METAINFO, LINGUAS = sys.argv[1:4]
LANG = "{http://www.w3.org/XML/1998/namespace}lang"
with open(LINGUAS) as f:
    languages = [line.strip() for line in f if line.strip()]
with open(DESKTOP, encoding="utf-8") as f:
    entry = dict(re.findall(r"^([A-Za-z]+(?:\[[A-Za-z_@]+\])?)=(.*)$", f.read(), re.M))
summaries = {s.get(LANG): (s.text or "").strip() for s in ET.parse(METAINFO).getroot().findall("summary")}

failures = []
if not languages:
    failures.append("LINGUAS names no language")
for language in languages:
    for key in ("GenericName", "Comment", "Keywords"):
        text = entry.get(f"{key}[{language}]", "")
        if not text or text == entry.get(key):
            failures.append(f"the desktop entry has no {key} in {language}")
    if not summaries.get(language) or summaries.get(language) == summaries.get(None):
        failures.append(f"the AppStream metadata has no summary in {language}")
for f in failures:
    print("FAIL:", f)
print(f"{len(failures)} failures over {len(languages)} languages")
sys.exit(1 if failures else 0)
