#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The build as a packager makes it, checked from the compile commands of two configured
# folders: the packager's (DIST_DIR: Release with Debian's flags) compiles with the hardening
# flags and never turns warnings into errors; the regular build (BUILD_DIR) compiles with the
# same hardening flags, so that what it compiles and tests is what a package ships.
# Prints each command that breaks a rule, and fails when there is one.
# Usage: scripts/check-packager-build.sh DIST_DIR BUILD_DIR
set -euo pipefail
dist=$1
build=$2
for dir in "$dist" "$build"; do
  [ -f "$dir/compile_commands.json" ] || {
    echo "packager check: no $dir/compile_commands.json; configure it first" >&2
    exit 1
  }
done
python3 - "$dist/compile_commands.json" "$build/compile_commands.json" <<'PY'
import json, shlex, sys

HARDENING = ["-D_FORTIFY_SOURCE=2", "-fstack-protector-strong", "-Werror=format-security"]

def commands(path):
    for entry in json.load(open(path)):
        words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        yield entry["file"], words

problems = []
checked = 0
for (path, release) in ((sys.argv[1], True), (sys.argv[2], False)):
    entries = list(commands(path))
    if not entries:
        problems.append(f"{path}: no compile commands")
    for source, words in entries:
        checked += 1
        missing = [flag for flag in HARDENING if flag not in words]
        if missing:
            problems.append(f"{source} ({path}): without {' '.join(missing)}")
        if release:
            if "-Werror" in words:
                problems.append(f"{source} ({path}): warnings are errors in a packager's build")
            if "-O3" not in words:
                problems.append(f"{source} ({path}): not compiled as Release (-O3)")
for problem in problems:
    print(problem, file=sys.stderr)
if problems:
    print("packager check: failed (a build folder configured before it took Debian's flags "
          "is configured afresh by `make clean`)", file=sys.stderr)
    sys.exit(1)
print(f"packager check: {checked} compile commands, hardened; no -Werror in the packager's build")
PY
