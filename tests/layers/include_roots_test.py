#!/usr/bin/env python3
"""Compiles one-line probes with the flags of a layer's own sources: an include of a layer it
links compiles, one of a layer it does not link fails for want of the file.

Usage: tests/layers/include_roots_test.py BUILD_DIR
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

# (layer folder, included header, whether it must compile)
CASES = [
    ("cli", "services/service.hpp", True),
    ("cli", "app/action.hpp", False),
    ("cli", "wiring/services.hpp", False),
    ("tui", "unicode/utf8.hpp", True),
    ("tui", "platform/environment.hpp", False),
    ("services", "client/github/github_urls.hpp", True),
    ("services", "config/services_file.hpp", False),
]

DROPPED_WITH_VALUE = {"-o", "-c", "-MT", "-MF"}


def command_for(entries, folder):
    """The folder and compile command (a list of arguments) of a source of src/<folder>/."""
    marker = os.sep + os.path.join("src", folder) + os.sep
    for entry in entries:
        if marker in entry["file"]:
            return entry["directory"], shlex.split(entry["command"])
    raise SystemExit(f"no source of src/{folder}/ in compile_commands.json")


def probe_command(command, probe):
    kept = []
    skip_next = False
    for argument in command:
        if skip_next:
            skip_next = False
        elif argument in DROPPED_WITH_VALUE:
            skip_next = True
        elif argument != "-MD":
            kept.append(argument)
    return kept + ["-fsyntax-only", probe]


def missing_header(stderr, header):
    """GCC and clang word a header that is not found differently."""
    return (f"{header}: No such file" in stderr
            or f"'{header}' file not found" in stderr)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    build_dir = argv[1]
    with open(os.path.join(build_dir, "compile_commands.json")) as database:
        entries = json.load(database)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for folder, header, compiles in CASES:
            probe = os.path.join(work, "probe.cpp")
            with open(probe, "w") as source:
                source.write(f'#include "{header}"\n')
            directory, command = command_for(entries, folder)
            result = subprocess.run(probe_command(command, probe), cwd=directory,
                                    capture_output=True, text=True)
            if compiles and result.returncode != 0:
                failures.append(f"{folder} cannot include {header}:\n{result.stderr}")
            elif not compiles and result.returncode == 0:
                failures.append(f"{folder} includes {header}, a layer it does not link")
            elif not compiles and not missing_header(result.stderr, header):
                failures.append(f"{folder} including {header} failed otherwise:\n{result.stderr}")
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        return 1
    print(f"{len(CASES)} probes: each layer reaches exactly the layers it links")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
