#!/usr/bin/env python3
"""The pictures as other programs read them.

    pictures_test.py ROSTERMARK MAKE_SAMPLE_GAME SAMPLE_SAVE EARLIER_SAVE SHOTS PLAYED_SAVES SCRIPT_GAMES

Draws the sample game's card (PNG and SVG, with and without the changes,
at three widths) and its campaign map, the card and map of the largest
game the tables hold, and the played campaign's history as charts, as an
HTML page and as the map of the path played (its saves kept in an archive
of the test's own), the charts of a run of 200 kept saves, and the card and
map of games whose names are Chinese, Japanese, Russian, Greek, Hebrew and
Arabic (written by SCRIPT_GAMES --scripts); then reads
them with Debian's readers: the SVG with
Python's XML parser, the PNG with pypng (python3-png) and pngcheck, and the
SVG once more as headless Chromium draws it, which must give the same
picture as the PNG but for the fonts' anti-aliasing and hinting. The
pictures and Chromium's screenshots are left in SHOTS to be looked at.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import png

SVG = "{http://www.w3.org/2000/svg}"
failures = []
checked = 0


def check(ok, what):
    global checked
    checked += 1
    if not ok:
        failures.append(what)
        print("FAILED:", what, file=sys.stderr)


def run(*args):
    done = subprocess.run([rostermark, *args], capture_output=True, timeout=60)
    check(done.returncode == 0, f"rostermark {' '.join(args)} exits 0 ({done.stderr.decode(errors='replace')})")
    return done.stdout


def keep(name, data):
    path = os.path.join(shots, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def read_svg(name, data):
    """The SVG's root and its texts, after the XML parser read it."""
    root = ET.fromstring(data)
    check(root.tag == SVG + "svg", f"{name}: the root is <svg>")
    return root, ["".join(t.itertext()) for t in root.iter(SVG + "text")]


def read_png(name, data):
    """Width, height and rows of RGB pixels, as pypng and pngcheck read them."""
    path = keep(name, data)
    pngcheck = subprocess.run(["pngcheck", path], capture_output=True, text=True)
    check(pngcheck.returncode == 0 and pngcheck.stdout.startswith("OK"), f"{name}: pngcheck {pngcheck.stdout.strip()}")
    width, height, rows, _ = png.Reader(bytes=data).asRGB8()
    return width, height, [bytes(row) for row in rows]


def chromium():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            return shutil.which(name)
    return None


def screenshot(svg_path, width, height, out):
    """Headless Chromium's drawing of the SVG file, at its own size."""
    browser = chromium()
    check(browser is not None, "chromium is on PATH (Debian: chromium)")
    if browser is None:
        return None
    with tempfile.TemporaryDirectory() as profile:
        args = [browser, "--headless", "--disable-gpu", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run", "--hide-scrollbars",
                f"--user-data-dir={profile}", "--force-device-scale-factor=1",
                f"--window-size={width},{height}", f"--screenshot={out}", "file://" + svg_path]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses root
        subprocess.run(args, capture_output=True, timeout=120)
    check(os.path.exists(out), f"chromium drew {svg_path}")
    if not os.path.exists(out):
        return None
    w, h, rows, _ = png.Reader(filename=out).asRGB8()
    return w, h, [bytes(row) for row in rows]


def compare_with_browser(name, svg_data, png_data, limit=0.02):
    """The SVG as Chromium draws it against our PNG: at most 2 % of the pixels
    (or `limit`) may differ by more than 96 in a channel (the glyphs' edges,
    as the browser's hinting places them)."""
    width, height, ours = read_png(name + ".png", png_data)
    svg_path = keep(name + ".svg", svg_data)
    browser = screenshot(svg_path, width, height, os.path.join(shots, name + "-chromium.png"))
    if browser is None:
        return
    bw, bh, theirs = browser
    check((bw, bh) == (width, height), f"{name}: chromium's picture is {bw}x{bh}, ours {width}x{height}")
    differing = 0
    for y in range(min(height, bh)):
        a, b = ours[y], theirs[y]
        for x in range(0, 3 * min(width, bw), 3):
            if max(abs(a[x] - b[x]), abs(a[x + 1] - b[x + 1]), abs(a[x + 2] - b[x + 2])) > 96:
                differing += 1
    share = differing / max(1, width * height)
    print(f"{name}: {share:.2%} of the pixels differ from chromium's drawing of the SVG")
    check(share <= limit, f"{name}: {share:.2%} of the pixels differ from chromium's drawing (at most {limit:.2%})")


rostermark, make_sample_game, sample, earlier, shots, played, script_games = sys.argv[1:8]
os.makedirs(shots, exist_ok=True)
# The map looks for the path played in the default archive: never the home's.
home = tempfile.TemporaryDirectory()
os.environ["XDG_DATA_HOME"] = home.name
options = ["--name", "--nation", "--overstr", "--killed"]

# The sample game's card.
card_svg = run(*options, "--format", "svg", sample)
card_png = run(*options, "--format", "png", sample)
root, texts = read_svg("card.svg", card_svg)
for shown in ("CURRENT SCENARIO, TURN 7", "Moscow 1941", "Total army value", "Caucasus 1942",
              "Tank", "Kampfgruppe Brandt", "Panzer IV F2", "Tank Killer", "Totals", "Tally"):
    check(shown in texts, f"card.svg shows {shown!r}")
width, height, rows = read_png("card.png", card_png)
check(width == 800 and height == int(root.get("height")), f"card.png is {width}x{height}, as the SVG")
check(len(card_png) < 200_000, f"card.png has {len(card_png)} bytes (under 200 kB)")
check(rows[0][:3] == b"\xff\xff\xff", "card.png: the paper is white")
check(any(rows[y][3 * x:3 * x + 3] == bytes([0x1f, 0x25, 0x2d]) for y in range(40, 70) for x in range(20, 200)),
      "card.png: the title is drawn in ink")
compare_with_browser("card", card_svg, card_png)

since_svg = run(*options, "--format", "svg", "--since", earlier, sample)
_, since_texts = read_svg("card-since.svg", since_svg)
check(any(t.startswith("Changes since Barbarossa 1941") for t in since_texts), "card-since.svg tells the changes")
check("Joined" in since_texts and "Gone" in since_texts, "card-since.svg lists who joined and who is gone")
compare_with_browser("card-since", since_svg, run(*options, "--format", "png", "--since", earlier, sample))

for w in ("480", "2000"):
    width, height, _ = read_png(f"card-{w}.png", run(*options, "--width", w, "--format", "png", sample))
    check(width == int(w) and height <= 10000, f"--width {w}: {width}x{height}")

# The sample campaign's map.
map_svg = run("map", sample)
_, texts = read_svg("map.svg", map_svg)
for shown in ("The campaign from Poland 1939", "campaign file GERMAN39.CAM", "Moscow 1941",
              "Fall Weiss: Poland, September 1939", "Taifun: Moscow, October 1941", "Win", "Loss", "V if 21"):
    check(shown in texts, f"map.svg shows {shown!r}")
compare_with_browser("map", map_svg, run("map", "--format", "png", sample))
dot = run("map", "--format", "dot", sample).decode()
check(dot.startswith("digraph campaign {") and "s5 -> s6" in dot, "the map's DOT")

# The largest game: its card within 10000 pixels, its map of 50 scenarios.
with tempfile.TemporaryDirectory() as folder:
    subprocess.run([make_sample_game, "--largest", folder], check=True, capture_output=True)
    largest = os.path.join(folder, "SAVE", "GAME1.SAV")
    width, height, _ = read_png("largest-card.png", run(*options, "--format", "png", largest))
    check(width == 800 and 9000 < height <= 10000, f"the largest card is {width}x{height}")
    _, texts = read_svg("largest-card.svg", run(*options, "--format", "svg", largest))
    check(any("units are left out" in t for t in texts), "the largest card says how many units it leaves out")
    largest_map = run("map", "--format", "svg", largest)
    root, texts = read_svg("largest-map.svg", largest_map)
    check(sum(t.startswith("Operation ") and t.endswith(", the long road east") for t in texts) == 50,
          "the largest map names its 50 scenarios")
    check(sum(t.startswith("Operation ") and ": sector " in t for t in texts) == 50,
          "the largest map gives the titles of its 50 scenarios")
    width, height, _ = read_png("largest-map.png", run("map", "--format", "png", largest))
    check(width <= 10000 and height <= 10000 and (width, height) == (int(root.get("width")), int(root.get("height"))),
          f"the largest map is {width}x{height}")
    keep("largest-map.svg", largest_map)

# The played campaign's history: its charts, its page and the map of its path.
archive = os.path.join(home.name, "kept")
saves = sorted(os.path.join(played, f) for f in os.listdir(played))
run("keep", "--archive", archive, *saves)
last = os.path.join(played, "GAME1.SAV")
history_svg = run("history", "--archive", archive, "--format", "svg", last)
root, texts = read_svg("history.svg", history_svg)
for shown in ("CAMPAIGN HISTORY", "GERMAN39.CAM", "6 scenarios, 10 saves", "Outcomes along the course",
              "Prestige and army value", "Aces: units by kills", "Kills per scenario, by category",
              "Losses per scenario, by category", "Course of the campaign", "Core units", "Kills by category",
              "Losses by category", "1. Poland 1939", "6. Stalingrad 1942", "Army value", "INF", "Total", "1880",
              "current", "BV", "Kampfgruppe Brandt", "24"):
    check(shown in texts, f"history.svg shows {shown!r}")
check(all(t.strip() for t in texts), "history.svg: every text element holds text")
history_png = run("history", "--archive", archive, "--format", "png", last)
width, height, rows = read_png("history.png", history_png)
check((width, height) == (800, int(root.get("height"))), f"history.png is {width}x{height}, as the SVG")
compare_with_browser("history", history_svg, history_png)
for w in ("480", "2000"):
    width, height, _ = read_png(f"history-{w}.png", run("history", "--archive", archive, "--width", w,
                                                        "--format", "png", last))
    check(width == int(w) and height <= 10000, f"history --width {w}: {width}x{height}")

# The page: each inline picture is an SVG document of its own, the map's
# with the path played.
page = run("history", "--archive", archive, "--format", "html", last).decode()
keep("history.html", page.encode())
inline = []
at = page.find("<svg ")
while at >= 0:
    end = page.index("</svg>", at) + len("</svg>")
    inline.append(ET.fromstring(page[at:end]))
    at = page.find("<svg ", end)
check(len(inline) == 16, f"the history's page holds {len(inline)} pictures (five charts at three widths and the map)")
captions = ["Outcomes along the course", "Prestige and army value", "Aces: units by kills",
            "Kills per scenario, by category", "Losses per scenario, by category"]
check(all(f"<figcaption>{c}</figcaption>" in page for c in captions), "the page's charts have their captions")
charts = [svg for svg in inline if svg.get("role") == "img" and svg.find(SVG + "title") is not None]
check(len(charts) == 15, f"{len(charts)} of the page's charts are images with a title")
check([int(svg.get("width")) for svg in inline[:3]] == [1152, 720, 358],
      "each chart is drawn for a desktop, a tablet and a phone")
maps = [svg for svg in inline if svg.get("role") is None]
map_texts = ["".join(t.itertext()) for t in maps[0].iter(SVG + "text")] if maps else []
check(any("played 6" in t for t in map_texts), "the page's map tells where the path played went")

played_svg = run("map", "--archive", archive, last)
_, texts = read_svg("played-map.svg", played_svg)
for shown in ("record 0 \u00b7 cap 900 \u00b7 played 1", "BV \u00b7 played", "V, TV \u00b7 played V"):
    check(shown in texts, f"played-map.svg shows {shown!r}")
check("the path played" in texts, "played-map.svg's legend tells the path played")
compare_with_browser("played-map", played_svg, run("map", "--archive", archive, "--format", "png", last))
_, texts = read_svg("unplayed-map.svg", run("map", "--archive", os.path.join(home.name, "none"), last))
check(not any("played" in t for t in texts), "without kept saves the map draws no path")

# The charts of a run of 200 kept saves: the tables stop within 10000 pixels.
with tempfile.TemporaryDirectory() as folder:
    subprocess.run([make_sample_game, "--largest-run", folder], check=True, capture_output=True)
    kept = os.path.join(folder, "kept")
    run("keep", "--archive", kept, *sorted(glob.glob(os.path.join(folder, "SAVE", "*.SAV"))))
    largest_run = os.path.join(folder, "SAVE", "GAME1.SAV")
    long_svg = run("history", "--archive", kept, "--format", "svg", largest_run)
    root, texts = read_svg("history-200.svg", long_svg)
    check(int(root.get("height")) <= 10000, f"the charts of 200 saves are {root.get('height')} pixels high")
    width, height, _ = read_png("history-200.png", run("history", "--archive", kept, "--format", "png", largest_run))
    check((width, height) == (800, int(root.get("height"))), f"history-200.png is {width}x{height}, as the SVG")

# Names and titles of other scripts, each game in its own code page: the
# built-in font draws the alphabets, the fallback font Chinese and Japanese,
# and the SVG names the fallback font only where it is needed.
scripts = {"chinese": ("cp936", "\u5766\u514b\u8425"), "japanese": ("cp932", "\u6226\u8eca\u5927\u968a"),
           "russian": ("cp1251", "\u041f\u0435\u0445\u043e\u0442\u0430"),
           "greek": ("cp1253", "\u03a0\u03b5\u03b6\u03b9\u03ba\u03cc"),
           "hebrew": ("cp1255", "\u05e9\u05e8\u05d9\u05d5\u05df"),
           "arabic": ("cp1256", "\u062f\u0628\u0627\u0628\u0629")}
with tempfile.TemporaryDirectory() as folder:
    subprocess.run([script_games, "--scripts", folder], check=True, capture_output=True)
    for script, (encoding, name) in scripts.items():
        save = os.path.join(folder, script, "SAVE", "GAME1.SAV")
        card = run("--name", "--encoding", encoding, "--format", "svg", save)
        root, texts = read_svg(f"{script}-card.svg", card)
        check(name in texts, f"{script}-card.svg shows {name!r}")
        fallback = "'Droid Sans Fallback'" in root.get("font-family")
        check(fallback == (script in ("chinese", "japanese")),
              f"{script}-card.svg names the fallback font only for Chinese and Japanese: {root.get('font-family')}")
        # The few words of these pictures leave some 0.2 % of the pixels to
        # the glyphs' edges (0.3 % on the map); a word drawn in the other
        # direction than the browser's, or with other glyphs, adds a tenth of
        # a per cent and more.
        compare_with_browser(f"{script}-card", card, run("--name", "--encoding", encoding, "--format", "png", save),
                             limit=0.0025)
        compare_with_browser(f"{script}-map", run("map", "--encoding", encoding, save),
                             run("map", "--encoding", encoding, "--format", "png", save), limit=0.0035)

print(f"pictures: {checked - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
