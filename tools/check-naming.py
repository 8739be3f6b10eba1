#!/usr/bin/env python3
"""Checks our names against .clang-tidy's naming rule: every translation unit of a built tree.

    tools/check-naming.py BUILD_DIR [-j JOBS]

Reads BUILD_DIR/compile_commands.json and runs clang-tidy on each of our translation units (the
generated moc files are Qt's). A unit whose object and every file it depends on (as ninja
recorded them) are older than its last clean check is skipped, so a rebuilt tree is checked only
where it changed. Exit status 1 on any finding.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONFIG = os.path.join(ROOT, ".clang-tidy")


def source_folders():
    """The top-level folders that hold our C++ code, for clang-tidy's header filter."""
    files = subprocess.run(["git", "-C", ROOT, "ls-files", "*.cpp", "*.h"], capture_output=True,
                           text=True, check=True).stdout.split()
    return sorted({f.split("/")[0] for f in files if "/" in f})


def object_file(entry):
    """The object the unit compiles to, as ninja names it: the argument of -o in its command."""
    words = shlex.split(entry["command"])
    return words[words.index("-o") + 1]


def recorded_dependencies(build_dir):
    """The files each object was last built from, as ninja recorded them, by object."""
    text = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], capture_output=True,
                          text=True, check=True).stdout
    deps = {}
    current = None
    for line in text.splitlines():
        if line and not line[0].isspace():
            current = deps.setdefault(line.split(":")[0], [])
        elif line.strip() and current is not None:
            current.append(os.path.join(build_dir, line.strip()))
    return deps


def stamp_path(build_dir, entry):
    key = hashlib.sha1((entry["file"] + "\0" + entry["command"]).encode()).hexdigest()
    return os.path.join(build_dir, "naming-check", key)


def up_to_date(build_dir, entry, recorded):
    """True when the unit's last clean check is newer than its object and every file it uses."""
    output = object_file(entry)
    deps = recorded.get(output)
    try:
        checked = os.path.getmtime(stamp_path(build_dir, entry))
        return bool(deps) and all(os.path.getmtime(d) <= checked
                                  for d in deps + [os.path.join(build_dir, output), CONFIG])
    except OSError:
        return False


def check(build_dir, header_filter, entry):
    result = subprocess.run(["clang-tidy", "--quiet", "--extra-arg=-w", "-p", build_dir,
                             "--header-filter=" + header_filter, entry["file"]],
                            capture_output=True, text=True)
    findings = [line for line in result.stdout.splitlines() if line.strip()]
    if result.returncode == 0 and not findings:
        path = stamp_path(build_dir, entry)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8"):
            pass
        return ""
    return "\n".join(findings) or result.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count())
    args = parser.parse_args()
    build_dir = os.path.abspath(args.build_dir)

    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as file:
        entries = [e for e in json.load(file) if "_autogen" not in e["file"]]
    header_filter = "^" + ROOT + "/(" + "|".join(source_folders()) + ")/"
    recorded = recorded_dependencies(build_dir)
    pending = [e for e in entries if not up_to_date(build_dir, e, recorded)]
    print(f"Naming check: {len(pending)} of {len(entries)} translation units", flush=True)

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for report in pool.map(lambda e: check(build_dir, header_filter, e), pending):
            if report:
                failed += 1
                print(report, flush=True)
    if failed:
        print(f"Naming check: findings in {failed} translation units (rule in .clang-tidy)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
