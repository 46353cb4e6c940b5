"""Times the history in each format against cat of the files it reads.

  history-bench.py ROUNDS TARGET PEAK_MIB FILE_LIST COMMAND...

FILE_LIST names a file holding the files the history reads, one a line. For
each command, rounds of it and of cat of those files run with hyperfine in
turn (each first in every other round), and the medians of all their runs
are compared; then the command runs once more alone for its peak memory.
Prints a row for each command (its format: the word after --format) and
exits 1 when a ratio is above TARGET or a peak above PEAK_MIB. With
HISTORY_PREPARE set, that shell command runs before every timed run and
before the run for the peak (the index of the snapshots removed, say).
"""
import json
import os
import shlex
import statistics
import subprocess
import sys
import tempfile

rounds, target, peak_mib = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
files = [line for line in open(sys.argv[4]).read().splitlines() if line]
commands = sys.argv[5:]
cat = "cat " + " ".join(shlex.quote(f) for f in files)
prepare = os.environ.get("HISTORY_PREPARE", "")


def median_times(command):
    times = {cat: [], command: []}
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        for r in range(rounds):
            pair = [cat, command] if r % 2 == 0 else [command, cat]
            subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", "3", "--runs", "10",
                            "--export-json", out.name] + (["--prepare", prepare] if prepare else []) + pair,
                           check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for result in json.load(open(out.name))["results"]:
                times[result["command"]] += result["times"]
    return statistics.median(times[cat]) * 1e3, statistics.median(times[command]) * 1e3


def peak(command):
    """The peak resident memory of one run of the command alone, in MiB."""
    if prepare:
        subprocess.run(prepare, shell=True, check=True)
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(shlex.split(command), stdout=null)
        _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit(f"failed ({status}): {command}")
    return usage.ru_maxrss / 1024  # KiB on Linux


def format_of(command):
    words = command.split()
    return words[words.index("--format") + 1] if "--format" in words else "classic"


ok = True
print(f"{'format':<12} {'cat ms':>9} {'history ms':>11} {'ratio':>7} {'peak MiB':>9}"
      f"   (targets: ratio at most {target:g}, peak at most {peak_mib:g} MiB)")
for command in commands:
    c, m = median_times(command)
    p = peak(command)
    missed = m / c > target or p > peak_mib
    ok = ok and not missed
    print(f"{format_of(command):<12} {c:9.2f} {m:11.2f} {m / c:7.2f} {p:9.1f}{'   OVER' if missed else ''}")
sys.exit(0 if ok else 1)
