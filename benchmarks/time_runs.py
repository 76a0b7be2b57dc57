#!/usr/bin/env python3
"""Times RUNS runs of a command: one line a run, "WALL_MS CPU_MS" (process start to exit; CPU is
user plus system time of the process and its children, which a loaded machine inflates far less
than the wall time).

usage: time_runs.py RUNS OUT_FILE [--prepare SHELL_COMMAND] -- COMMAND...
The prepare command runs before each run, untimed."""
import os
import resource
import subprocess
import sys
import time

runs, out = int(sys.argv[1]), sys.argv[2]
rest = sys.argv[3:]
prepare = None
if rest and rest[0] == "--prepare":
    prepare, rest = rest[1], rest[2:]
if rest and rest[0] == "--":
    rest = rest[1:]
with open(out, "w") as f:
    for _ in range(runs):
        if prepare:
            subprocess.run(prepare, shell=True, check=False)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        subprocess.run(rest, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        wall = (time.perf_counter() - t0) * 1000
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) * 1000
        f.write(f"{wall:.3f} {cpu:.3f}\n")
