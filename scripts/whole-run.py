"""Times commands as whole processes against a target.

  whole-run.py ROUNDS TARGET_MS COMMAND...

Runs rounds of the commands with hyperfine in turn and prints the median of
all the runs of each; exits 1 when a median is above TARGET_MS.
"""
import json
import statistics
import subprocess
import sys
import tempfile

rounds, target = int(sys.argv[1]), float(sys.argv[2])
commands = sys.argv[3:]
times = {c: [] for c in commands}
with tempfile.NamedTemporaryFile(suffix=".json") as out:
    for r in range(rounds):
        order = commands[r % len(commands):] + commands[:r % len(commands)]
        subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", "3", "--runs", "10",
                        "--export-json", out.name] + order, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for result in json.load(open(out.name))["results"]:
            times[result["command"]] += result["times"]
ok = True
for c in commands:
    m = statistics.median(times[c]) * 1e3
    print(f"{m:8.1f} ms (median of {len(times[c])} runs, target at most {target:g}): {c.split()[-3]} {c.split()[-2]}")
    ok = ok and m <= target
sys.exit(0 if ok else 1)
