#!/usr/bin/env python3
"""Prints the benchmark table: every figure, its budget and whether it is met.

Reads the Google Benchmark JSON files in RESULTS_DIR (bench_<name>.json) and RESULTS_DIR/program.json
(the whole-program measurements the ./bench script makes). A figure that could not be measured is
printed as "n/a - <why>"; none is ever filled in."""
import glob
import json
import os
import sys

results_dir = sys.argv[1]
rows = []  # (figure, value, budget, verdict, evidence): every one has a budget it can miss
context = []  # (figure, value, evidence): figures without a budget, shown beside the others
current_evidence = ""  # the evidence of the rows being added (set per benchmark row)


def row(figure, value, budget="-", verdict="-", evidence=None):
    ev = current_evidence if evidence is None else evidence
    if budget == "-" and verdict == "-" and not value.startswith("n/a"):
        context.append((figure, value, ev))
    else:
        rows.append((figure, value, budget, verdict, ev))


def load(name):
    """The rows of bench_<name>.json and of its parts (bench_<name>.partNNN.json, one a row when
    ./bench runs rows side by side); each row remembers its file as "_file"."""
    paths = sorted(glob.glob(os.path.join(results_dir, f"bench_{name}.json")) +
                   glob.glob(os.path.join(results_dir, f"bench_{name}.part*.json")))
    if not paths:
        return None, f"bench_{name} gave no results"
    out = {}
    for path in paths:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            out[os.path.basename(path)] = {"error": f"unreadable results ({e.__class__.__name__})"}
            continue
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration":
                continue
            if "error_message" in b:
                b = {"error": b["error_message"]}
            b["_file"] = os.path.basename(path)
            out[b.get("run_name", os.path.basename(path))] = b
    return out, None


def frame_evidence(name):
    """The allocation stacks the frame benchmark keeps for a row (benchmarks/frame_bench.cpp)."""
    file = name.split("/iterations")[0]
    for c in "/ ()":
        file = file.replace(c, "_")
    return f"evidence/{file}.allocs.txt"


def unit_factor(b):
    return {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]


def us(b, key="real_time"):
    return b[key] * unit_factor(b)


def fmt_us(v):
    if v >= 1000:
        return f"{v / 1000:.2f} ms"
    if v >= 1:
        return f"{v:.1f} us"
    return f"{v * 1000:.1f} ns"


def met(ok):
    return "met" if ok else "MISSED"


def strip(name, prefix):
    name = name[len(prefix):]
    return name.split("/iterations")[0].split("/manual_time")[0].split("/real_time")[0]


program = {}
try:
    with open(os.path.join(results_dir, "program.json")) as f:
        program = json.load(f)
except (OSError, ValueError):
    pass

# 1, 2: frames of real play (the game scene with the bot playing) and their allocations
def spread(b, prefix=""):
    return f"p50 {fmt_us(b[prefix + 'p50_us'])} / p99 {fmt_us(b[prefix + 'p99_us'])} / max {fmt_us(b[prefix + 'max_us'])}"


def played(b):
    """Why a row measured too little play to stand for a figure, or None."""
    frames = b["play_frames"] + b["end_frames"]
    if b["play_frames"] < 0.5 * frames:
        return f"the thief was in play in only {b['play_frames']:.0f} of {frames:.0f} frames"
    return None


frame, why = load("frame")
if frame is None:
    row("1. frame of play, authored levels", f"n/a - {why}")
else:
    plays = {strip(n, "Play/"): b for n, b in frame.items() if n.startswith("Play/")}
    scale = {strip(n, "Scale/"): b for n, b in frame.items() if n.startswith("Scale/")}
    for level, b in plays.items():
        current_evidence = frame_evidence("Play/" + level)
        if "error" in b:
            row(f"1. frame of play, {level}", f"n/a - {b['error']}")
            continue
        short = played(b)
        value = spread(b) + f" ({b['play_frames']:.0f} frames, {b['levels_played']:.0f} levels ended)"
        row(f"1. frame of play, {level}", value, "p50 <= 0.15 ms, p99 <= 1.5 ms",
            "MISSED - " + short if short else met(b["p50_us"] <= 150 and b["p99_us"] <= 1500))
    # The growth compares the lowest p50 of each size in the runs ./bench makes of the scaling rows
    # alone on one core (bench_frame_again.*.json); without them, the rows above.
    lowest, runs = {}, {}
    for path in sorted(glob.glob(os.path.join(results_dir, "bench_frame_again.*.json"))):
        try:
            with open(path) as f:
                again = json.load(f).get("benchmarks", [])
        except (OSError, ValueError):
            continue
        for b in again:
            name = b.get("run_name", "")
            if not name.startswith("Scale/") or "error_message" in b or b.get("run_type", "iteration") != "iteration":
                continue
            k = strip(name, "Scale/")
            lowest[k] = min(lowest.get(k, b["p50_us"]), b["p50_us"])
            runs[k] = runs.get(k, 0) + 1
    alone = bool(lowest)
    if not alone:
        lowest = {k: b["p50_us"] for k, b in scale.items() if "error" not in b}
        runs = {k: 1 for k in lowest}
    for k in ("1x", "2x", "5x", "10x", "20x", "50x", "100x"):
        current_evidence = frame_evidence("Scale/" + k)
        b = scale.get(k)
        if b is None or "error" in b:
            row(f"7. frame of play, largest level {k}", "n/a - " + (b["error"] if b else "not run"))
            continue
        short = played(b)
        figure = f"7. frame of play, largest level {k} ({b['police']:.0f} police, {b['loot']:.0f} loot)"
        # What the 100x house must meet, every smaller one must meet too.
        row(figure, spread(b) + f" ({b['play_frames']:.0f} frames)", "p99 <= 1.5 ms",
            "MISSED - " + short if short else met(b["p99_us"] <= 1500))
        if k != "1x" and k in lowest and "1x" in lowest:
            times = int(k[:-1])
            ratio = lowest[k] / lowest["1x"]
            how = f"lowest p50 of {runs[k]} / {runs['1x']} runs alone on one core" if alone else "the rows above"
            row(f"7. growth of the p50 {k} / 1x",
                f"{ratio:.2f}x for {times}x the house ({how}: {fmt_us(lowest[k])} / {fmt_us(lowest['1x'])})",
                f"<= {times}x (linear)", met(ratio <= times))
    for name, b in frame.items():
        if "error" in b:
            continue
        label = strip(name, "Play/") if name.startswith("Play/") else "largest level " + strip(name, "Scale/")
        current_evidence = frame_evidence(name)
        n = b["play_frames"]
        a = b["play_allocs"] / n if n else float("nan")
        end = f"end-of-level flow: {b['end_allocs']:.0f} in {b['end_frames']:.0f} frames, p99 {fmt_us(b['end_p99_us'])}"
        short = played(b)
        row(f"2. heap allocations per frame of play, {label}", f"{a:.3f} ({b['play_allocs']:.0f} in {n:.0f}; {end})",
            "0", "MISSED - " + short if short else met(b["play_allocs"] == 0))

# 3: start-up
def pct(samples, q):
    v = sorted(samples)
    return v[min(len(v) - 1, int(q * len(v)))]


def startup(key, label, budget_ms):
    s = program.get(key)
    if isinstance(s, dict) and not s.get("samples_ms"):
        s = "no timed runs recorded"
    if not isinstance(s, dict):
        row(label, f"n/a - {s or 'not measured'}", f"<= {budget_ms} ms" if budget_ms else "-",
            "MISSED" if budget_ms else "-", "")
        return
    t = s["samples_ms"]
    value = f"p50 {pct(t, 0.5):.1f} ms / p99 {pct(t, 0.99):.1f} ms / max {max(t):.1f} ms"
    if s.get("cpu_ms"):
        value += f", CPU p50 {pct(s['cpu_ms'], 0.5):.1f} ms"
    value += f" ({s['method']})"
    ok = pct(t, 0.5) <= budget_ms if budget_ms else None
    budget = f"p50 <= {budget_ms} ms" if budget_ms else "-"
    if "window_libs" in s:
        value += f"; {s['libs']} libraries opened, {s['window_libs']} of the window, GL, sound or network"
        budget += ", none of those libraries"
        ok = ok and s["window_libs"] == 0
    if "colours" in s:
        value += f"; its picture has {s['colours']} colours"
        budget += ", a picture of the game"
        ok = ok and s["colours"] >= 8
    row(label, value, budget, met(ok) if budget_ms else "-", s.get("evidence", ""))


startup("startup_headless", "3. start-up, process start to first frame, headless", 30)
startup("startup_window", "3. start-up, first frame of the game presented, window, cold, one core", 300)
startup("startup_window_warm", "3. start-up, first frame of the game presented, window, warm cache, one core", 0)
startup("startup_window_bake", "3. start-up, first frame of the game presented, window, atlas baked at start, one core", 0)

# 4: memory
current_evidence = "evidence/memory_auto{100,200}-{1,2,3}.time.txt (medians of three)"
m = program.get("memory_autoplay")
if isinstance(m, dict):
    row(f"4. peak RSS, 100-level autoplay ({m['summary']})", f"{m['peak_mb']:.1f} MB", "<= 64 MB",
        met(m["peak_mb"] <= 64))
else:
    row("4. peak RSS, 100-level autoplay", f"n/a - {m or 'not measured'}")
f = program.get("memory_flat")
if isinstance(f, dict):
    growth = f["mb200"] - f["mb100"]
    row("4. peak RSS growth from 100 to 200 levels", f"{growth:+.1f} MB ({f['mb100']:.1f} -> {f['mb200']:.1f} MB)",
        "flat (< 1 MB)", met(growth < 1.0))
else:
    row("4. peak RSS growth from 100 to 200 levels", f"n/a - {f or 'not measured'}")

# 5: dispatcher
d, why = load("dispatcher")
current_evidence = "bench_dispatcher.json"
if d is None:
    row("5. dispatcher", f"n/a - {why}")
else:
    ours, plain = d.get("DispatcherIdlePass"), d.get("PlainIdlePass")
    if ours and plain:
        row("5. dispatcher empty pass (flag read) vs plain (lock)",
            f"{fmt_us(us(ours))} vs {fmt_us(us(plain))}, ratio {us(plain) / us(ours):.1f}x")
    for p in (1, 4):
        a, b = d.get(f"DispatcherQueueAndDrain/{p}/real_time"), d.get(f"PlainQueueAndDrain/{p}/real_time")
        if a and b:
            ia, ib = a["items_per_second"], b["items_per_second"]
            row(f"5. dispatcher queue-and-drain, {p} producer{'s' if p > 1 else ''}",
                f"{ia / 1e6:.2f} M/s vs plain {ib / 1e6:.2f} M/s, ratio {ia / ib:.2f}")

# 6: analytics
a, why = load("analytics")
current_evidence = "bench_analytics.json"
if a is None:
    row("6. analytics events/s", f"n/a - {why}")
else:
    labels = {"memory": "outbox in memory", "files": "outbox to files", "files_with_tenjin": "to files, with Tenjin"}
    for key, label in labels.items():
        b = a.get(f"TrackEvents/{key}")
        if b and "error" not in b:
            row(f"6. analytics events/s through router and back-ends, {label}",
                f"{b['items_per_second'] / 1e3:.1f} k/s ({b['records_per_event']:.1f} records each)")

# 7: physics
p, why = load("physics")
current_evidence = "bench_physics.json"
if p is None:
    row("5. physics", f"n/a - {why}")
else:
    # A row whose hits or contacts disagree with testing every collider carries the error.
    def physics_row(figure, b, budget_us=None, budget="-"):
        if "error" in b:
            row(figure, f"FAILED - {b['error']}", budget, "MISSED")
        elif budget_us is not None:
            row(figure, fmt_us(us(b)), budget, met(us(b) <= budget_us))
        else:
            row(figure, fmt_us(us(b)))

    for n in (100, 1000, 10000):
        for dm, label in ((5, "0.5 m"), (500, "50 m")):
            b = p.get(f"Raycast/{n}/{dm}")
            if b:
                if n == 10000 and dm == 5:
                    physics_row(f"5. physics ray cast {label}, {n} colliders", b, 5, "<= 5 us")
                else:
                    physics_row(f"5. physics ray cast {label}, {n} colliders", b)
        for movers, label in ((0, "nothing moving"), (100, "100 of them moving")):
            b = p.get(f"TriggerPass/{n}/{movers}")
            if b:
                if n == 10000:
                    physics_row(f"5. physics frame with one trigger pass, {n} colliders, {label}", b, 500, "<= 0.5 ms")
                else:
                    physics_row(f"5. physics frame with one trigger pass, {n} colliders, {label}", b)

# 8: navigation
n, why = load("navigation")
if n is None:
    row("8. navigation", f"n/a - {why}")
else:
    for name, b in n.items():
        current_evidence = b.get("_file", "")
        if name.startswith("NavPath/"):
            if "error" in b:
                row(f"8. path query, {strip(name, 'NavPath/')}", f"n/a - {b['error']}")
                continue
            ok = b["p50_us"] <= 5 and b["p99_us"] <= 50 and b["found_share"] > 0.5
            row(f"8. path query, {strip(name, 'NavPath/')}",
                f"p50 {fmt_us(b['p50_us'])} / p99 {fmt_us(b['p99_us'])} / max {fmt_us(b['max_us'])} "
                f"({b['pairs']:.0f} pairs, {b['found_share'] * 100:.0f}% found)",
                "p50 <= 5 us, p99 <= 50 us", met(ok))
    for name, b in n.items():
        current_evidence = b.get("_file", "")
        if name.startswith("NavBuild/"):
            row(f"8. navigation build, {strip(name, 'NavBuild/')}", fmt_us(us(b)))
    for name in ("FindPathAcrossTheHouse", "BuildHouse"):
        current_evidence = n.get(name, {}).get("_file", "")
        if name in n:
            row(f"8. {name} (synthetic 40 x 30 m house)", fmt_us(us(n[name])))

# interface (part of the HUD-updating frame cost)
u, why = load("ui")
current_evidence = "bench_ui.json"
if u is not None:
    for name, b in u.items():
        if "error" in b:
            row(f"   interface {name}", f"n/a - {b['error']}")
        elif name.startswith("UiFrame/"):
            kind, panels = name[len("UiFrame/"):].split("/")
            row(f"   interface frame, {panels} panels, {kind.replace('_', ' ')}",
                fmt_us(us(b)) + f" ({b['draw_items']:.0f} draw items, {b['allocs_per_frame']:.2f} allocations a frame)")
        elif name.startswith("UiFrameAmongObjects/"):
            row(f"   interface frame, 32 panels among {b['objects']:.0f} objects",
                fmt_us(us(b)) + f" ({b['draw_items']:.0f} draw items, {b['allocs_per_frame']:.2f} allocations a frame)")
        else:
            row(f"   empty world frame (to subtract)", fmt_us(us(b)))

# 9: rendering, pinned to one core and on all of them; the picture timed is render_frame*.png
for source, where, budget in (("render", "one core", 33), ("render_all_cores", "all cores", 11)):
    current_evidence = f"{'render_frame' if source == 'render' else 'render_frame_all_cores'}.png, bench_{source}.json"
    r, why = load(source)
    b = r.get("RenderLargestLevel/min_time:2.000/manual_time") if r else None
    figure = f"9. render frame, largest level in play with its HUD, 1080x1920, offscreen GL, {where}"
    if b is None:
        row(figure, f"n/a - {why or 'bench_render gave no figure'}")
    elif "error" in b:
        row(figure, f"n/a - {b['error']}", f"<= {budget} ms", "MISSED")
    elif "p50_ms" not in b:
        row(figure, "n/a - bench_render gave no frame percentiles", f"p50 <= {budget} ms", "MISSED")
    else:
        p50 = b["p50_ms"]
        value = (f"p50 {p50:.2f} ms, p99 {b['p99_ms']:.2f} ms, max {b['max_ms']:.2f} ms "
                 f"({b.get('draws', 0):.0f} draws, {b.get('gl_calls', 0):.0f} GL calls a frame)")
        row(f"{figure} ({b.get('label', '')})", value, f"p50 <= {budget} ms", met(p50 <= budget))

# 10: browser build
current_evidence = "evidence/download.files.txt"
w = program.get("download")
if isinstance(w, dict):
    row("10. browser build, compressed size of what the page loads", f"{w['kb']:.0f} KB ({w['method']})", "<= 1 MB",
        met(w["kb"] <= 1024))
else:
    row("10. browser build, compressed size of what the page loads", f"n/a - {w or 'not measured'}")

# 11: the browser build's frame rate on an emulated phone (tests/web/phone.mjs --fps)
p = program.get("phone_fps")
current_evidence = "phone_fps.json"
label = "11. browser frame rate, phone emulation 390x844 at DPR 3, CPU slowed 4x, 10 s of play"
if isinstance(p, dict):
    runs = p.get("runs") or [p]
    spread = f", runs {min(r['fps'] for r in runs):.1f}-{max(r['fps'] for r in runs):.1f}" if len(runs) > 1 else ""
    load = p.get("load")
    machine = f", load average {load[0]:.1f}-{load[1]:.1f} on {p.get('cores', '?')} cores" if load else ""
    drawn = f"{p['canvas']} canvas, {p['renderScale']:.2f} of {p['renderCeiling']:.2f} device px per CSS px"
    row(f"{label} ({drawn})",
        f"{p['fps']:.1f} fps (median of {len(runs)}{spread}; {p['frames']} frames in {p['seconds']:.1f} s{machine})",
        ">= 30 fps", met(p["fps"] >= 30))
else:
    row(label, f"n/a - {p or 'not measured'}")

header = ("figure", "value", "budget", "verdict", "evidence (in " + results_dir + ")")
widths = [max(len(r[i]) for r in rows + [header]) for i in range(5)]
widths[1] = min(widths[1], 70)
line = "  ".join(["{:<%d}" % widths[0], "{:<%d}" % widths[1], "{:<%d}" % widths[2], "{:<%d}" % widths[3], "{}"])
print(line.format(*header))
print(line.format(*("-" * w for w in widths)))
for r in rows:
    print(line.format(*r))
if context:
    print("\nFigures without a budget of their own, for context:")
    cw = [max(len(r[i]) for r in context) for i in range(2)]
    cw[1] = min(cw[1], 70)
    for r in context:
        print(("{:<%d}  {:<%d}  {}" % (cw[0], cw[1])).format(*r))
missed = sum(1 for r in rows if r[3].startswith("MISSED"))
na = sum(1 for r in rows + [(c[0], c[1]) for c in context] if r[1].startswith("n/a"))
print(f"\n{len(rows)} budgeted figures: {len(rows) - missed} met, {missed} missed; {na} not measurable in this build. "
      "(Nothing here fails a build.)")
