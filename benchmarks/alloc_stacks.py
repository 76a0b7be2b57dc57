#!/usr/bin/env python3
"""Groups the allocation stacks a benchmark row keeps as its evidence (bench_frame writes
bench-results/evidence/<row>.allocs.txt) and names their frames with addr2line (a tree configured
with -DCMAKE_CXX_FLAGS=-g gives file:line). First the count by place (the innermost frame in the
project's own sources, with the SDK and its stand-ins as one place), then each distinct stack.

usage: benchmarks/alloc_stacks.py BINARY EVIDENCE_FILE... [--depth N]
"""
import collections
import re
import subprocess
import sys


def main():
    args = sys.argv[1:]
    depth = 8
    if "--depth" in args:
        i = args.index("--depth")
        depth = int(args[i + 1])
        del args[i : i + 2]
    if len(args) < 2:
        sys.exit(__doc__)
    binary, traces = args[0], args[1:]
    name = re.escape(binary.rsplit("/", 1)[-1])
    stacks = collections.Counter()
    for trace in traces:
        for block in open(trace, errors="replace").read().split("---- allocation\n")[1:]:
            offsets = []
            for line in block.splitlines()[1 : depth + 1]:  # the first frame is the allocator
                m = re.search(name + r"\(\+?(0x[0-9a-f]+)\)", line)
                if m:
                    offsets.append(m.group(1))
            stacks[tuple(offsets)] += 1
    names = {}
    for off in sorted({o for s in stacks for o in s}):
        out = subprocess.run(["addr2line", "-f", "-C", "-i", "-p", "-e", binary, off], capture_output=True, text=True)
        names[off] = out.stdout.strip().replace("\n", " <- ")

    library = ("std::", "void std::", "__gnu_cxx::", "operator new", "nlohmann::", "void nlohmann::", "decltype", "??")
    sdk = ("VeltoInternal::", "Velto::", "engine::firebase::", "engine::facebook::", "engine::Outbox::", "engine::Services::")

    def place(stack):
        # Without file names (a tree built without -g) the innermost function of our own names.
        for off in stack:
            for part in names[off].split(" <- "):
                m = re.search(r" at (?:.*/)?\.\./\.\./(\S+)", part)
                where = m.group(1) if m else None
                function = part.split(" at ")[0].strip()
                if where:
                    if where.startswith("benchmarks/"):
                        continue
                    if where.startswith(("sdk/", "platform/services/")):
                        return "the SDK and its stand-ins"
                    return where
                if function.startswith(library) or "(anonymous namespace)::Play" in function:
                    continue
                if function.startswith(sdk):
                    return "the SDK and its stand-ins"
                return function.split("(")[0]
        return "?"

    places = collections.Counter()
    for stack, count in stacks.items():
        places[place(stack)] += count
    print(f"{sum(stacks.values())} allocations, {len(stacks)} distinct stacks")
    print("by place:")
    for p, count in places.most_common():
        print(f"  {count:6d}  {p}")
    for stack, count in stacks.most_common():
        print(count)
        for off in stack:
            print("    " + names[off][:200])


if __name__ == "__main__":
    main()
