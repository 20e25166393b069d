#!/usr/bin/env python3
"""Holds every #include "folder/..." of src/ to the layers its own layer links directly.

Usage: scripts/check_layers.py LAYERS_FILE [SOURCE_DIR]
  LAYERS_FILE  layers.txt of a configured build (written by cmake/Layers.cmake)
  SOURCE_DIR   the tree whose src/ is checked (default: this repository)

Prints one line per offending include (file:line, the include, what the layer may include)
and exits 1; also fails on a source under src/ that no layer holds.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(path):
    layers = {}  # name -> (own paths, linked layer names)
    with open(path) as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.rstrip("\n").split(" ")
            name, paths = fields[0], fields[1]
            links = fields[2] if len(fields) > 2 else ""
            layers[name] = ([p for p in paths.split(",") if p], [l for l in links.split(",") if l])
    return layers


def owner(relative, layers):
    """The layer holding a path relative to src/, or None."""
    for name, (paths, _) in layers.items():
        for path in paths:
            if relative == path or relative.startswith(path + "/"):
                return name
    return None


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    layers = read_layers(argv[1])
    source_dir = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(__file__), "..")
    src = os.path.join(source_dir, "src")
    problems = []
    checked = 0
    for root, _, files in os.walk(src):
        for file in sorted(files):
            if not file.endswith((".cpp", ".hpp", ".h")):
                continue
            path = os.path.join(root, file)
            relative = os.path.relpath(path, src)
            layer = owner(relative, layers)
            if layer is None:
                problems.append(f"src/{relative}: no layer holds this file (cmake/Layers.cmake)")
                continue
            allowed = [layer] + layers[layer][1]
            checked += 1
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, text in enumerate(source, 1):
                    match = INCLUDE.match(text)
                    if not match or "/" not in match.group(1):
                        continue
                    target = owner(match.group(1), layers)
                    if target is None or target in allowed:
                        continue
                    names = ", ".join(sorted(a.replace("verdrift_", "") for a in allowed))
                    problems.append(
                        f'src/{relative}:{number}: #include "{match.group(1)}" is in '
                        f"{target}, which {layer} does not link (it may include: {names})")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) break the layers (ARCHITECTURE.md)", file=sys.stderr)
        return 1
    print(f"{checked} files include only their own layer and the layers it links")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
