#!/usr/bin/env python3
"""Writes benchmarks/gl_calls.inc: a counting wrapper for every GL ES 2 function the renderer
calls, for bench_render to link with -Wl,--wrap (benchmarks/CMakeLists.txt reads the names back
from the file). Run it again after the renderer starts using a new GL function."""
import os
import re
import subprocess

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
used = set(re.findall(r"\bgl[A-Z][A-Za-z0-9]*", subprocess.check_output(
    "cat app/render/*.cpp app/render/*.h", shell=True, cwd=root, text=True)))
protos = {}
for line in open("/usr/include/GLES2/gl2.h"):
    m = re.match(r"GL_APICALL (.+?) GL_APIENTRY (gl\w+) \((.*)\);", line)
    if m:
        protos[m.group(2)] = (m.group(1).strip(), m.group(3))
out = ["// Made by benchmarks/gl_calls.py from GLES2/gl2.h: do not edit by hand.", 'extern "C" {']
for name in sorted(n for n in used if n in protos):
    ret, args = protos[name]
    params = [] if args.strip() == "void" else [a.strip() for a in args.split(",")]
    call = ", ".join(re.findall(r"(\w+)$", p.replace("*", " "))[0] for p in params)
    sig = ", ".join(params) if params else "void"
    draw = " ++gl_tally.draws; gl_tally.vertices += count;" if name.startswith("glDraw") else ""
    ret_kw = "" if ret == "void" else "return "
    out.append(f"{ret} __real_{name}({sig});")
    out.append(f"{ret} __wrap_{name}({sig}) {{\n  ++gl_tally.calls;{draw}\n  {ret_kw}__real_{name}({call});\n}}")
out.append("}")
with open(os.path.join(root, "benchmarks", "gl_calls.inc"), "w") as f:
    f.write("\n".join(out) + "\n")
