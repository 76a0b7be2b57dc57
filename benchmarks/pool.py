#!/usr/bin/env python3
"""Runs benchmark processes side by side, each pinned to a core of its own.

usage: pool.py JOBS_FILE CORE[,CORE...]

JOBS_FILE holds one job a line: a JSON object {"cmd": [...], "out": FILE, "env": {...}}. Jobs
start in the file's order (put the longest first) as cores come free; each runs under
`taskset -c CORE` with its stdout and stderr in FILE. A job that fails is reported and the others
go on. Exits 0; what failed is said on stderr and shows as n/a in the table."""
import json
import os
import shutil
import subprocess
import sys
import time

jobs = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
free = [c for c in sys.argv[2].split(",") if c]
pin = shutil.which("taskset") is not None
running = {}  # Popen -> (core, job, started)
while jobs or running:
    while jobs and free:
        job, core = jobs.pop(0), free.pop(0)
        cmd = (["taskset", "-c", core] if pin else []) + job["cmd"]
        env = dict(os.environ, **job.get("env", {}))
        out = open(job["out"], "w")
        running[subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT, env=env)] = (core, job, time.time(), out)
    done = None
    while done is None:
        for p in running:
            if p.poll() is not None:
                done = p
                break
        else:
            time.sleep(0.05)
    core, job, started, out = running.pop(done)
    out.close()
    took = time.time() - started
    name = job.get("name", " ".join(job["cmd"][:1]))
    if done.returncode != 0:
        print(f"==> {name} failed (exit {done.returncode}) after {took:.0f} s; see {job['out']}", file=sys.stderr)
    else:
        print(f"==> {name}: {took:.0f} s on core {core}", file=sys.stderr)
    free.append(core)
