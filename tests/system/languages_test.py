"""The command in every language: the catalogues beside it are found, the
language follows --language and the environment, the classic report stays
English byte for byte, and in the pseudo-language no text a person reads
passes the catalogue by.

    languages_test.py ROSTERMARK SAMPLE_GAME_FOLDER
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

EXE, SAMPLE = sys.argv[1], sys.argv[2]
SAVE = os.path.join(SAMPLE, "SAVE", "GAME1.SAV")
LANGUAGES = ["de", "fr", "ru", "pl", "zh_CN"]
failures = []


def run(args, env=None, home=True):
    dropped = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG") + (() if home else ("HOME", "XDG_DATA_HOME"))
    base = {k: v for k, v in os.environ.items() if k not in dropped}
    base.update(env or {"LANG": "C.UTF-8"})
    p = subprocess.run([EXE] + args, capture_output=True, env=base, timeout=60)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8")


def check(ok, what):
    if not ok:
        failures.append(what)


# Words of ours that are no text to translate: the command's own names, the
# formats' and code pages' names.
NAMES = {"rostermark", "keep", "history", "map", "classic", "aligned", "bbcode", "bbcode-code", "markdown",
         "html", "csv", "json", "png", "svg", "dot", "lf", "crlf", "raw"}
MARKED = re.compile(r"⟦[^⟦⟧]*⟧")


def unmarked_words(line):
    """The words of `line` outside the pseudo-language's markers that a
    person would read as English: not an option, a metavariable, a name or a
    value list."""
    while MARKED.search(line):
        line = MARKED.sub(" ", line)
    line = re.sub(r"\{[^}]*\}|\[[^\]]*\]", " ", line)
    words = []
    for token in re.split(r"[\s,:;()|=]+", line):
        token = token.strip(".*")
        if not token or token.startswith(("-", "./", "/")) or token in NAMES:
            continue
        if token.upper() == token or not re.search("[a-z]", token) or re.search(r"\d", token):
            continue  # a metavariable (SAVEFILE, EARLIER.SAV), a number, a code page
        words.append(token)
    return words


def expect_marked(text, what):
    for line in text.splitlines():
        words = unmarked_words(line)
        check(not words, f"{what}: {words} passed the catalogue by in: {line!r}")
        check("⟦" not in line or line.count("⟦") == line.count("⟧"), f"{what}: markers unbalanced: {line!r}")


# Every help, and the command's own usage errors, in the pseudo-language.
for sub in [[], ["keep"], ["history"], ["map"]]:
    status, out, err = run(sub + ["--language", "pseudo", "--help"])
    check(status == 0, f"{sub} --help exits {status}: {err}")
    expect_marked(out, f"rostermark {' '.join(sub)} --help")
    check("⟦" in out, f"{sub} --help: no text from the pseudo-language")
for args, home in ((["--language", "pseudo", "--encoding", "raw", "--format", "markdown", SAVE], True),
                   (["keep", "--language=pseudo", SAVE], False),
                   (["history", "--language", "pseudo", SAVE], False)):
    status, out, err = run(args, home=home)
    check(status == 2, f"{args}: exits {status}")
    expect_marked(err, " ".join(args[:2]))
    check(err.startswith("rostermark") and "⟦" in err, f"{args}: {err!r}")

# The human formats' own words in the pseudo-language: every word outside the
# markers is the game's (a name, equipment, a scenario's title; read from the
# same report as JSON) or a name of ours.
EARLIER = os.path.join(SAMPLE, "SAVE", "EARLIER.SAV")
report = ["--name", "--nation", "--overstr", "--killed", "--since", EARLIER, SAVE]
game_words = set()


def collect(value, key=None):
    if isinstance(value, dict):
        for k, v in value.items():
            collect(v, k)
    elif isinstance(value, list):
        for v in value:
            collect(v, key)
    elif isinstance(value, str) and key in ("name", "equipment", "transport", "title", "ability", "nation", "campaign"):
        game_words.update(w.strip(".") for w in re.split(r"[\s,:;()|=]+", value))


collect(json.loads(run(["--format", "json"] + report)[1]))
check({"Moscow", "Panzer"} <= game_words, "the game's words were not read from the JSON report")
NAMES.update(game_words)
NAMES.update({"AD", "AT", "ATY", "INF", "REC", "TK", "FTR", "TB", "BV", "V", "TV", "L", "Ls"})
for fmt in ("markdown", "bbcode", "html"):
    status, out, err = run(["--language", "pseudo", "--format", fmt] + report)
    check(status == 0 and "⟦" in out, f"{fmt}: {status} {err}")
    if fmt == "html":
        out = re.sub(r"<style>.*?</style>|<svg.*?</svg>", "", out, flags=re.S)
        out = re.sub(r"<[^>]*>|&[a-z]+;|&#\d+;", " ", out)
    out = re.sub(r"\[/?[a-z*]+\]|\\", " ", out)  # BBCode's tags, Markdown's escapes
    expect_marked(out, fmt)

# The history of a played campaign: kept in a folder of the test's own, told in
# the pseudo-language by the human formats, and in classic the same bytes in
# every language as the English golden.
PLAYED = os.path.join(os.path.dirname(SAMPLE), "played-campaign")
with tempfile.TemporaryDirectory() as archive:
    saves = sorted(glob.glob(os.path.join(PLAYED, "SAVE", "*.SAV")))
    status, out, err = run(["keep", "--language", "pseudo", "--archive", archive] + saves)
    check(status == 0 and out.count("⟦") == len(saves), f"keep: {status} {err}")
    expect_marked(out.replace(PLAYED, ""), "keep")
    history = ["history", "--archive", archive, "--name", "--nation", "--overstr", "--killed", "--ezboard"]
    last = os.path.join(PLAYED, "SAVE", "GAME1.SAV")
    game_words.clear()
    collect(json.loads(run(history + ["--format", "json", last])[1]))
    check({"Stalingrad", "Brandt"} <= game_words, "the history's game words were not read")
    NAMES.update(game_words)
    for fmt in ("markdown", "bbcode", "html"):
        status, out, err = run(history + ["--language", "pseudo", "--format", fmt, last])
        check(status == 0 and "⟦" in out, f"history {fmt}: {status} {err}")
        if fmt == "html":
            out = re.sub(r"<style>.*?</style>|<svg.*?</svg>", "", out, flags=re.S)
            out = re.sub(r"<[^>]*>|&[a-z]+;|&#\d+;", " ", out)
        out = re.sub(r"\[/?[a-z*]+\]|\\", " ", out)
        expect_marked(out, "history " + fmt)
    with open(os.path.join(PLAYED, "history.txt"), "rb") as f:
        golden_history = f.read()
    p = subprocess.run([EXE] + history + ["--language", "ru", "--eol", "lf", last], capture_output=True,
                       env={"LANG": "C.UTF-8", "PATH": os.environ.get("PATH", "")})
    check(p.returncode == 0 and p.stdout == golden_history, "the classic history is not the English one")

# The classic report is English in every language (the game's bytes, CR LF
# after each line); the help is not.
with open(os.path.join(SAMPLE, "report-all-options.txt"), "rb") as f:
    golden = f.read()
english_help = run(["--help"])[1]
for language in LANGUAGES:
    p = subprocess.run([EXE, "--language", language, "--name", "--nation", "--overstr", "--killed", "--ezboard",
                        "--encoding", "raw", "--eol", "crlf", SAVE],
                       capture_output=True, env={"LANG": "C.UTF-8", "PATH": os.environ.get("PATH", "")})
    check(p.returncode == 0 and p.stdout == golden, f"{language}: the classic report is not the English one")
    status, out, _ = run(["--language", language, "--help"])
    check(status == 0 and out != english_help and "--format" in out, f"{language}: the help is English")

# Which language: --language, else LANGUAGE before the locale, but English in the C locale.
german = run(["--language", "de", "--help"])[1]
russian = run(["--language", "ru", "--help"])[1]
for env, expected, what in [({"LANG": "de_DE.UTF-8"}, german, "LANG=de_DE"),
                            ({"LC_ALL": "de_DE.UTF-8", "LANG": "ru_RU.UTF-8"}, german, "LC_ALL before LANG"),
                            ({"LANGUAGE": "ru:de", "LANG": "de_DE.UTF-8"}, russian, "LANGUAGE before LANG"),
                            ({"LANGUAGE": "de", "LANG": "C"}, english_help, "the C locale"),
                            ({"LANG": "pt_BR.UTF-8"}, english_help, "a language without a catalogue"),
                            ({"LANG": "zh_TW.UTF-8"}, english_help, "traditional Chinese")]:
    check(run(["--help"], env)[1] == expected, f"{what}: not the expected language")
check(run(["--language", "en", "--help"], {"LANG": "de_DE.UTF-8"})[1] == english_help, "--language en")
check(run(["--language", "de_DE.UTF-8", "--help"])[1] == german, "--language de_DE.UTF-8")

# A failure's detail in the language asked for; its first line stays English.
status, out, err = run(["--language", "de", os.path.join(SAMPLE, "SAVE", "MISSING.SAV")])
lines = err.splitlines()
check(status == 1 and lines[0] == "Error! Check your e-file!" and "kann nicht geöffnet werden" in lines[1],
      f"a failure in German: {status} {err!r}")
# A reader's failure in the pseudo-language: the detail's problem comes from
# the catalogue, the file it names as it is.
with tempfile.TemporaryDirectory() as game:
    shutil.copytree(SAMPLE, game, dirs_exist_ok=True)
    short = os.path.join(game, "SAVE", "SHORT.SAV")
    with open(short, "wb") as f:
        f.write(bytes(10))
    status, out, err = run(["--language", "pseudo", short])
    lines = err.splitlines()
    check(status == 1 and len(lines) == 2 and lines[0] == "Error! Check your e-file!" and "SHORT.SAV: ⟦" in lines[1],
          f"a reader's failure in the pseudo-language: {status} {err!r}")
    expect_marked("\n".join(lines[1:]).replace(game, ""), "a reader's failure")
status, out, err = run([os.path.join(SAMPLE, "SAVE", "MISSING.SAV")])
check(status == 1 and "cannot open: " in err, f"a failure in English: {err!r}")

status, out, err = run(["--language", "xx", SAVE])
check(status == 2 and "xx" in err and "en, de, fr, pl, ru, zh_CN" in err and out == "",
      f"an unknown language: {status} {err!r}")

for f in failures:
    print("FAIL:", f)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
