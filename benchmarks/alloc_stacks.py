#!/usr/bin/env python3
"""Groups the allocation stacks that `HEIST_BENCH_TRACE_ALLOCS=1 bench_frame` writes to stderr and
names their frames with addr2line (a tree configured with -DCMAKE_CXX_FLAGS=-g gives file:line).

usage: benchmarks/alloc_stacks.py BINARY TRACE_FILE [DEPTH]
"""
import collections
import re
import subprocess
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    binary, trace = sys.argv[1], sys.argv[2]
    depth = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    name = re.escape(binary.rsplit("/", 1)[-1])
    stacks = collections.Counter()
    for block in open(trace, errors="replace").read().split("---- allocation\n")[1:]:
        offsets = []
        for line in block.splitlines()[1 : depth + 1]:  # the first frame is operator new
            m = re.search(name + r"\(\+?(0x[0-9a-f]+)\)", line)
            if m:
                offsets.append(m.group(1))
        stacks[tuple(offsets)] += 1
    names = {}
    for off in sorted({o for s in stacks for o in s}):
        out = subprocess.run(["addr2line", "-f", "-C", "-i", "-p", "-e", binary, off], capture_output=True, text=True)
        names[off] = out.stdout.strip().replace("\n", " <- ")
    print(f"{sum(stacks.values())} allocations, {len(stacks)} distinct stacks")
    for stack, count in stacks.most_common():
        print(count)
        for off in stack:
            print("    " + names[off][:200])


if __name__ == "__main__":
    main()
