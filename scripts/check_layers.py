#!/usr/bin/env python3
"""Holds every #include of src/ to the layers its own layer links directly.

Usage: scripts/check_layers.py [--quiet] LAYERS_FILE [SOURCE_DIR]
  --quiet      print nothing when every include is allowed
  LAYERS_FILE  layers.txt of a configured build (written by cmake/Layers.cmake)
  SOURCE_DIR   the tree whose src/ is checked (default: this repository)

Quoted and angled includes alike: "folder/x.hpp" and <folder/x.hpp> name a file from src/,
and a quoted include that exists beside the including file ("x.hpp", "../folder/x.hpp") is
taken from there, as the compiler takes it. Prints one line per offending include (file:line,
the include, what the layer may include) and exits 1; also fails on a source under src/ that
no layer holds and on a quoted include that climbs out of src/.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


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


def included_path(relative, match, src):
    """The included file relative to src/ (possibly outside it, "../..."), or None for an
    include that names no folder."""
    quoted, angled = match.group(1), match.group(2)
    if quoted is not None:
        beside = os.path.normpath(os.path.join(os.path.dirname(relative), quoted))
        if os.path.isfile(os.path.join(src, beside)) or beside.startswith(".."):
            return beside
        return os.path.normpath(quoted) if "/" in quoted else None
    return os.path.normpath(angled) if "/" in angled else None


def main(argv):
    quiet = len(argv) > 1 and argv[1] == "--quiet"
    if quiet:
        argv = argv[:1] + argv[2:]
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
                    if not match:
                        continue
                    written = match.group(0)[match.group(0).index("include"):]
                    target_path = included_path(relative, match, src)
                    if target_path is None:
                        continue
                    if target_path.startswith(".."):
                        problems.append(f"src/{relative}:{number}: #{written} leaves src/")
                        continue
                    target = owner(target_path, layers)
                    if target is None or target in allowed:
                        continue
                    names = ", ".join(sorted(a.replace("verdrift_", "") for a in allowed))
                    problems.append(
                        f"src/{relative}:{number}: #{written} is in "
                        f"{target}, which {layer} does not link (it may include: {names})")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) break the layers (ARCHITECTURE.md)", file=sys.stderr)
        return 1
    if not quiet:
        print(f"{checked} files include only their own layer and the layers it links")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
