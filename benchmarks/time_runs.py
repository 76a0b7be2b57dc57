#!/usr/bin/env python3
"""Times RUNS runs of a command: one line a run, "WALL_MS CPU_MS" (process start to exit; CPU is
user plus system time of the process and its children, which a loaded machine inflates far less
than the wall time).

With --until PREFIX the wall time ends when the command prints a line that starts with PREFIX
(the moment it reports, e.g. a presented frame), and a third column gives the time to its exit.
A run that never prints the line is left out and said on stderr; the script fails if all are.

usage: time_runs.py RUNS OUT_FILE [--prepare SHELL_COMMAND] [--until PREFIX] -- COMMAND...
The prepare command runs before each run, untimed."""
import resource
import subprocess
import sys
import time

runs, out = int(sys.argv[1]), sys.argv[2]
rest = sys.argv[3:]
prepare = until = None
while rest and rest[0] in ("--prepare", "--until"):
    if rest[0] == "--prepare":
        prepare = rest[1]
    else:
        until = rest[1].encode()
    rest = rest[2:]
if rest and rest[0] == "--":
    rest = rest[1:]
kept = 0
with open(out, "w") as f:
    for _ in range(runs):
        if prepare:
            subprocess.run(prepare, shell=True, check=False)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        if until is None:
            subprocess.run(rest, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            wall = (time.perf_counter() - t0) * 1000
            seen = None
        else:
            seen = None
            with subprocess.Popen(rest, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as p:
                for line in p.stdout:
                    if seen is None and line.startswith(until):
                        seen = (time.perf_counter() - t0) * 1000
            wall = (time.perf_counter() - t0) * 1000
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) * 1000
        if until is None:
            f.write(f"{wall:.3f} {cpu:.3f}\n")
            kept += 1
        elif seen is None:
            print(f"time_runs: a run of {rest[0]} printed no line starting with {until.decode()!r}", file=sys.stderr)
        else:
            f.write(f"{seen:.3f} {cpu:.3f} {wall:.3f}\n")
            kept += 1
sys.exit(0 if kept else 1)
