#!/usr/bin/env python3
"""The pictures as other programs read them.

    pictures_test.py ROSTERMARK MAKE_SAMPLE_GAME SAMPLE_SAVE EARLIER_SAVE SHOTS

Draws the sample game's card (PNG and SVG, with and without the changes,
at three widths) and its campaign map, and the card and map of the largest
game the tables hold; then reads them with Debian's readers: the SVG with
Python's XML parser, the PNG with pypng (python3-png) and pngcheck, and the
SVG once more as headless Chromium draws it, which must give the same
picture as the PNG but for the fonts' anti-aliasing and hinting. The
pictures and Chromium's screenshots are left in SHOTS to be looked at.
"""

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


def compare_with_browser(name, svg_data, png_data):
    """The SVG as Chromium draws it against our PNG: at most 2 % of the pixels
    may differ by more than 96 in a channel (the glyphs' edges, as the
    browser's hinting places them)."""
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
    check(share <= 0.02, f"{name}: {share:.2%} of the pixels differ from chromium's drawing (at most 2 %)")


rostermark, make_sample_game, sample, earlier, shots = sys.argv[1:6]
os.makedirs(shots, exist_ok=True)
options = ["--name", "--nation", "--overstr", "--killed"]

# The sample game's card.
card_svg = run(*options, "--format", "svg", sample)
card_png = run(*options, "--format", "png", sample)
root, texts = read_svg("card.svg", card_svg)
for shown in ("CURRENT SCENARIO, TURN 7", "Moscow 1941", "Total army value", "Edelweiss: the Caucasus, August 1942",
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
for shown in ("Fall Weiss: Poland, September 1939", "Taifun: Moscow, October 1941", "Win", "Loss", "V if 21"):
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
    check(sum(t.startswith("Operation ") for t in texts) == 50, "the largest map shows its 50 scenarios")
    width, height, _ = read_png("largest-map.png", run("map", "--format", "png", largest))
    check(width <= 10000 and height <= 10000 and (width, height) == (int(root.get("width")), int(root.get("height"))),
          f"the largest map is {width}x{height}")
    keep("largest-map.svg", largest_map)

print(f"pictures: {checked - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
