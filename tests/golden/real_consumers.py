#!/usr/bin/env python3
"""The formats read by the programs people read them with.

  real_consumers.py golden SAMPLE_DIR
      The sample game's checked-in files: report.json with Python's json
      module, report.csv with its csv module, report.md rendered by cmark-gfm,
      report.html parsed by html5lib in strict mode. Every unit of the JSON
      must come out of the others with the same texts and figures.

  real_consumers.py history PLAYED_DIR
      The played campaign's checked-in history: history.json with the json
      module, and the careers of history.csv, history.md (through cmark-gfm)
      and history.html (html5lib, strict) hold a row for each of its units,
      and the course a row for each of its scenarios.

  real_consumers.py hostile ROSTERMARK SAVEFILE
      The command's output for the hostile game of the command suite (see
      tests/support/app_game.hpp): names and a title full of markup, quotes and
      web addresses must come out of every reader as the texts they are, and
      the Markdown, rendered with links made of web addresses as GitHub
      does, must hold no link.
"""

import csv
import io
import json
import shutil
import subprocess
import sys
from html.parser import HTMLParser


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def read_csv(text):
    check(text.startswith("\ufeff"), "the CSV does not start with a byte-order mark")
    return list(csv.reader(io.StringIO(text[1:], newline=""), strict=True))


class TableCollector(HTMLParser):
    """Headings and tables of the HTML that cmark-gfm writes."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.headings = {}  # level -> texts
        self.tables = []  # each: (heading before it, rows of cell texts)
        self._heading = None
        self._last_heading = None
        self._cell = None
        self._in_body = False

    def handle_starttag(self, tag, attrs):
        if tag in ("h1", "h2", "h3"):
            self._heading = (tag, [])
        elif tag == "table":
            self.tables.append((self._last_heading, []))
        elif tag == "tbody":
            self._in_body = True
        elif tag == "tr" and self._in_body:
            self.tables[-1][1].append([])
        elif tag in ("td", "th"):
            self._cell = []

    def handle_endtag(self, tag):
        if self._heading and tag == self._heading[0]:
            text = "".join(self._heading[1])
            self.headings.setdefault(tag, []).append(text)
            self._last_heading = text
            self._heading = None
        elif tag == "tbody":
            self._in_body = False
        elif tag == "td" and self._in_body:
            self.tables[-1][1][-1].append("".join(self._cell))
            self._cell = None

    def handle_data(self, data):
        if self._heading:
            self._heading[1].append(data)
        if self._cell is not None:
            self._cell.append(data)


def render_markdown(text, autolink=False):
    cmark = shutil.which("cmark-gfm")
    check(cmark, "cmark-gfm is not installed (Debian: cmark-gfm)")
    extensions = ["--extension", "table"] + (["--extension", "autolink"] if autolink else [])
    html = subprocess.run([cmark] + extensions, input=text.encode(),
                          capture_output=True, check=True).stdout.decode()
    collector = TableCollector()
    collector.feed(html)
    collector.close()
    collector.html = html
    return collector


def parse_html(text):
    try:
        import html5lib
    except ImportError:
        raise Failure("html5lib is not installed (Debian: python3-html5lib)")
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    try:
        document = parser.parse(text)
    except html5lib.html5parser.ParseError as error:
        raise Failure("html5lib: %s" % error)
    check(not parser.errors, "html5lib reported %s" % parser.errors)
    check(document.find(".//script") is None, "the page has a script element")
    return document


def text_of(element):
    return "".join(element.itertext())


def html_unit_tables(document):
    """(header, rows of cell texts) of every table of units, after its h3."""
    tables = []
    header = None
    for element in document.iter():
        if element.tag == "h3":
            header = text_of(element)
        elif element.tag == "table" and element.get("class") == "units":
            rows = [[text_of(td) for td in tr.findall("td")] for tr in element.iter("tr")]
            tables.append((header, [row for row in rows if row]))
    return tables


def shown_name(unit):
    """The name column of the table formats: the mark, then the own name or the equipment."""
    name = unit["name"] if unit["name"] is not None else unit["equipment"]
    return (unit["mark"] + " " + name) if unit["mark"] else name


def check_golden(folder):
    def read(name):
        with open("%s/%s" % (folder, name), encoding="utf-8", newline="") as f:
            return f.read()

    data = json.loads(read("report.json"))
    check(data["format"] == "rostermark" and data["version"] == 1, "not a rostermark roster")
    classes = data["classes"]
    units = [(c["header"], u) for c in classes for u in c["units"]]
    check(units, "the sample game lists no unit")

    rows = read_csv(read("report.csv"))
    check(len(rows) == len(units) + 1, "CSV: %d rows for %d units" % (len(rows), len(units)))
    check(all(len(row) == 13 for row in rows), "CSV: a row without 13 fields")
    for row, (header, u) in zip(rows[1:], units):
        expected = [header, u["mark"], u["name"] or "", u["equipment"], str(u["equipmentId"]),
                    u["transport"] or "", str(u["transportId"]), str(u["bars"]),
                    str(u["experience"]), u["ability"] or "", u["nation"] or "",
                    str(u["strength"]), str(u["kills"])]
        check(row == expected, "CSV row %s, JSON unit %s" % (row, expected))

    markdown = render_markdown(read("report.md"))
    check(len(markdown.tables) == len(classes),
          "Markdown: %d tables for %d classes" % (len(markdown.tables), len(classes)))
    html_tables = html_unit_tables(parse_html(read("report.html")))
    check(len(html_tables) == len(classes),
          "HTML: %d unit tables for %d classes" % (len(html_tables), len(classes)))
    for name, tables in (("Markdown", markdown.tables), ("HTML", html_tables)):
        for (header, table_rows), c in zip(tables, classes):
            check(header == c["header"], "%s: table under %r, class %r" % (name, header, c["header"]))
            check(len(table_rows) == len(c["units"]),
                  "%s: %s has %d rows for %d units" % (name, header, len(table_rows), len(c["units"])))
            for cells, u in zip(table_rows, c["units"]):
                transport = u["transport"] or ""
                check(cells[:5] == [shown_name(u), u["equipment"], transport, str(u["bars"]),
                                    str(u["experience"])],
                      "%s: row %s for unit %s" % (name, cells, u))
    changes = check_golden_changes(read, units)
    return "%d units in %d classes read back from JSON, CSV, Markdown and HTML; %s" % (
        len(units), len(classes), changes)


def check_golden_changes(read, units):
    """The report-since-earlier files: the changes read back the same from each."""
    data = json.loads(read("report-since-earlier.json"))
    changes = data["changes"]
    changed, joined, gone = changes["changed"], changes["joined"], changes["gone"]
    check(changed and joined and gone, "the sample comparison lacks changed, joined or gone units")
    for change in changed:
        differing = {f for f, keys in (("equipment", ("equipment", "equipmentId")),
                                       ("transport", ("transport", "transportId")),
                                       ("bars", ("bars",)), ("experience", ("experience",)),
                                       ("strength", ("strength",)), ("kills", ("kills",)),
                                       ("ability", ("ability",)))
                     if any(change["before"][k] != change["after"][k] for k in keys)}
        check(set(change["fields"]) == differing, "JSON: fields %s, differing %s" % (
            change["fields"], sorted(differing)))

    rows = read_csv(read("report-since-earlier.csv"))
    check(all(len(row) == 19 for row in rows), "CSV with changes: a row without 19 fields")
    check(len(rows) == 1 + len(units) + len(gone),
          "CSV with changes: %d rows for %d units and %d gone" % (len(rows), len(units), len(gone)))
    marks = [row[13] for row in rows[1:]]
    check(marks.count("changed") == len(changed) and marks.count("joined") == len(joined)
          and marks.count("gone") == len(gone), "CSV change column %s" % marks)

    classes = len(data["classes"])
    markdown = render_markdown(read("report-since-earlier.md"))
    check(len(markdown.tables) == classes + 3,
          "Markdown with changes: %d tables for %d classes and the changed, joined and gone units" % (
              len(markdown.tables), classes))
    document = parse_html(read("report-since-earlier.html"))
    tables = [t for t in document.iter("table") if t.get("class") == "changed"]
    check(len(tables) == 1, "HTML with changes: %d tables of changed units" % len(tables))
    body_rows = [tr for tr in tables[0].iter("tr") if tr.find("td") is not None]
    check(len(body_rows) == len(changed),
          "HTML: %d changed rows for %d changed units" % (len(body_rows), len(changed)))

    # The units that joined and went: a table each, its rows the units as JSON gives them.
    markdown_tables = dict(markdown.tables[classes + 1:])
    for title, listed in (("Joined", joined), ("Gone", gone)):
        html_table = [t for t in document.iter("table") if t.get("class") == "changed " + title.lower()]
        check(len(html_table) == 1, "HTML: %d tables of the %s units" % (len(html_table), title))
        html_rows = [[text_of(cell) for cell in tr if cell.tag in ("th", "td")]
                     for tr in html_table[0].iter("tr") if tr.find("td") is not None]
        for name, rows in (("Markdown", markdown_tables.get(title, [])), ("HTML", html_rows)):
            check(len(rows) == len(listed), "%s: %d rows for %d %s units" % (name, len(rows), len(listed), title))
            for cells, u in zip(rows, listed):
                label = u["name"] if u["name"] is not None else u["equipment"]  # as the changes name it
                check(cells[:5] == [label, u["equipment"], u["transport"] or "", str(u["bars"]),
                                    str(u["experience"])],
                      "%s: %s row %s for unit %s" % (name, title, cells, u))
    return "%d changed, %d joined and %d gone read back from the changes" % (
        len(changed), len(joined), len(gone))


# The hostile game's texts as every format must give them back: the saved
# game's bytes with CR LF made one space and the NUL dropped.
HOSTILE_NAMES = {'Wolff; "Red", Baron', "<b>[/td]| *x*y", "www.x.org http://a.b"}
HOSTILE_TITLE = '<script>alert(1)</script> [/td][/tr] | *x* _y_ & "z" end https://e.example/x www.e.example'


def html_tables_after_h2(document):
    """{h2 text: rows of cell texts} of each table of the page."""
    tables = {}
    heading = None
    for element in document.iter():
        if element.tag == "h2":
            heading = text_of(element)
        elif element.tag == "table":
            rows = [[text_of(td) for td in tr.findall("td")] for tr in element.iter("tr")]
            tables[heading] = [row for row in rows if row]
    return tables


def csv_blocks(text):
    """{title: rows after its head} of each block of the CSV."""
    blocks = {}
    rows = read_csv(text)
    k = 0
    while k < len(rows):
        if rows[k] == [] and k + 2 < len(rows):
            title, head = rows[k + 1][0], rows[k + 2]
            k += 3
            body = []
            while k < len(rows) and rows[k] != []:
                check(len(rows[k]) == len(head), "CSV row %s of %s is not as wide as its head" % (rows[k], title))
                body.append(rows[k])
                k += 1
            blocks[title] = body
        else:
            k += 1
    return blocks


def check_history(folder):
    def read(name):
        with open("%s/%s" % (folder, name), encoding="utf-8", newline="") as f:
            return f.read()

    data = json.loads(read("history.json"))
    check(data["format"] == "rostermark-history" and data["version"] == 1, "history.json layout")
    units, scenarios = data["units"], data["scenarios"]
    labels = sorted(u["name"] if u["name"] is not None else u["states"][-1]["equipment"] for u in units)
    for unit in units:
        check(unit["fate"] == ("gone" if unit["goneIn"] is not None else "serving"), "fate of %s" % unit)
        check([s["scenario"] for s in unit["states"]] == sorted(s["scenario"] for s in unit["states"]),
              "states in order for %s" % unit)

    blocks = csv_blocks(read("history.csv"))
    check(len(blocks["Course of the campaign"]) == len(scenarios), "CSV course %s" % blocks.keys())
    check(sorted(row[0] for row in blocks["Careers"]) == labels, "CSV careers")

    markdown = render_markdown(read("history.md"))
    by_heading = {heading: rows for heading, rows in markdown.tables}
    check(sorted(row[0] for row in by_heading["Careers"]) == labels, "Markdown careers %s" % by_heading.keys())
    check(len(by_heading["Course of the campaign"]) == len(scenarios), "Markdown course")

    html = html_tables_after_h2(parse_html(read("history.html")))
    check(sorted(row[0] for row in html["Careers"]) == labels, "HTML careers %s" % html.keys())
    check(len(html["Course of the campaign"]) == len(scenarios), "HTML course")
    return "history: %d scenarios and %d units read back from JSON, CSV, Markdown and HTML" % (
        len(scenarios), len(units))


def check_hostile(command, save):
    def run(fmt):
        out = subprocess.run([command, "--format", fmt, "--name", "--eol", "lf", save],
                             capture_output=True, check=True).stdout
        return out.decode("utf-8")

    data = json.loads(run("json"))
    check(data["scenario"]["title"] == HOSTILE_TITLE, "JSON title %r" % data["scenario"]["title"])
    names = {u["name"] for c in data["classes"] for u in c["units"]}
    check(names == HOSTILE_NAMES, "JSON names %s" % names)

    rows = read_csv(run("csv"))
    check(len(rows) == 4 and all(len(row) == 13 for row in rows), "CSV rows %s" % rows)
    check({row[2] for row in rows[1:]} == HOSTILE_NAMES, "CSV names %s" % [r[2] for r in rows])

    markdown = render_markdown(run("markdown"), autolink=True)
    check("<a " not in markdown.html, "Markdown: a link in %s" % markdown.html)
    check(markdown.headings.get("h1") == ["Current scenario: " + HOSTILE_TITLE],
          "Markdown heading %s" % markdown.headings.get("h1"))
    check(len(markdown.tables) == 1, "Markdown: %d tables" % len(markdown.tables))
    cells = markdown.tables[0][1]
    check(len(cells) == 3 and all(len(row) == 6 for row in cells), "Markdown rows %s" % cells)
    check({row[0] for row in cells} == HOSTILE_NAMES, "Markdown names %s" % cells)

    document = parse_html(run("html"))
    h1 = document.find(".//h1")
    check(h1 is not None and text_of(h1) == HOSTILE_TITLE, "HTML heading %r" % text_of(h1))
    tables = html_unit_tables(document)
    check(len(tables) == 1 and len(tables[0][1]) == 3, "HTML tables %s" % tables)
    check({row[0] for row in tables[0][1]} == HOSTILE_NAMES, "HTML names %s" % tables)
    return "hostile names and title read back from JSON, CSV, Markdown and HTML"


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "golden":
            print(check_golden(argv[2]))
        elif len(argv) == 3 and argv[1] == "history":
            print(check_history(argv[2]))
        elif len(argv) == 4 and argv[1] == "hostile":
            print(check_hostile(argv[2], argv[3]))
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
