#!/usr/bin/python3
"""Fails on an #include that goes up a layer, or across to a library of the
same layer that the layer table of src/README.md does not allow.

    layers.py <tree>     checks <tree>/src against <tree>/src/README.md
"""
import os
import re
import sys

ROW = re.compile(r"^\|\s*(\d+)\s*\|([^|]*)\|([^|]*)\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z0-9_]+)/[^"]+"', re.M)


def read_table(readme):
    layer_of, allowed = {}, {}
    with open(readme, encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line)
            if not m:
                continue
            layer = int(m.group(1))
            for lib in m.group(2).split(","):
                if lib.strip():
                    layer_of[lib.strip()] = layer
            for entry in m.group(3).split(";"):
                if ":" in entry:
                    lib, targets = entry.split(":", 1)
                    allowed.setdefault(lib.strip(), set()).update(t.strip() for t in targets.split(",") if t.strip())
    return layer_of, allowed


def check(tree):
    src = os.path.join(tree, "src")
    layer_of, allowed = read_table(os.path.join(src, "README.md"))
    if not layer_of:
        return ["no layer table in src/README.md"]
    problems = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            # Files in the top of src/ (main.cpp) belong to the program.
            lib = rel.split(os.sep)[0] if os.sep in rel else max(layer_of, key=layer_of.get)
            if lib not in layer_of:
                problems.append(f"{rel}: library {lib} is not in the layer table")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in INCLUDE.finditer(text):
                target = m.group(1)
                if target == lib or target not in layer_of:
                    continue  # its own headers, or not a library of src/
                if layer_of[target] < layer_of[lib]:
                    continue
                if layer_of[target] == layer_of[lib] and target in allowed.get(lib, ()):
                    continue
                line = text.count("\n", 0, m.start()) + 1
                way = "up" if layer_of[target] > layer_of[lib] else "across"
                problems.append(f"{rel}:{line}: includes {m.group(0).strip()[9:]} ({way}: "
                                f"{lib} is layer {layer_of[lib]}, {target} layer {layer_of[target]})")
    return sorted(problems)


def main():
    problems = check(sys.argv[1] if len(sys.argv) > 1 else ".")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
