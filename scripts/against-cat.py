"""Times a command against cat of the files it reads, as whole processes.

  against-cat.py ROUNDS TARGET PEAK_MIB COMMAND FILE...

Runs rounds of both with hyperfine in turn (each first in every other
round) and compares the medians of all their runs; then runs the command
once more for its peak memory. Exits 1 when the ratio is above TARGET or the
peak above PEAK_MIB (0: not checked). With AGAINST_CAT_PREPARE set, that
command runs before every run of both (hyperfine --prepare), untimed.
"""
import json
import os
import resource
import shlex
import statistics
import subprocess
import sys
import tempfile

rounds, target, peak_mib = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
command, files = sys.argv[4], sys.argv[5:]
cat = "cat " + " ".join(shlex.quote(f) for f in files)
times = {cat: [], command: []}
prepare = os.environ.get("AGAINST_CAT_PREPARE", "")
prepare_args = ["--prepare", prepare] if prepare else []
with tempfile.NamedTemporaryFile(suffix=".json") as out:
    for r in range(rounds):
        pair = [cat, command] if r % 2 == 0 else [command, cat]
        subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", "10", "--runs", "30",
                        "--export-json", out.name] + prepare_args + pair, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for result in json.load(open(out.name))["results"]:
            times[result["command"]] += result["times"]
c, m = statistics.median(times[cat]) * 1e3, statistics.median(times[command]) * 1e3
print(f"cat of the files:  {c:10.3f} ms (median of {len(times[cat])} runs)")
print(f"the command:       {m:10.3f} ms (median of {len(times[command])} runs)")
print(f"command / cat:     {m / c:10.2f}    (target at most {target:g})")
ok = m / c <= target
if peak_mib > 0:
    if prepare:
        subprocess.run(prepare, shell=True, check=True)
    subprocess.run(shlex.split(command), check=True, stdout=subprocess.DEVNULL)
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024  # KiB on Linux
    print(f"peak memory:       {peak:10.2f} MiB (target at most {peak_mib:g} MiB)")
    ok = ok and peak <= peak_mib
sys.exit(0 if ok else 1)
