#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The conventions a tool checks, on every C and C++ file of src/, tools/, tests/ and bench/:
# the layout of .clang-format (clang-format --dry-run) and the checks of .clang-tidy
# (clang-tidy, headers through the files that include them), and the licence line of every
# source file (scripts/check-spdx.sh), and the layers of src/ and tools/ (which folder may
# include which: scripts/check-include-layers.sh). Any finding fails.
# Usage: scripts/lint.sh [BUILD_DIR]  (a configured build folder with compile_commands.json,
# not a unity build; default build-lint). JOBS sets the number of clang-tidy processes (default: the cores).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-lint}
jobs=${JOBS:-$(nproc)}

bash scripts/check-spdx.sh
bash scripts/check-include-layers.sh

mapfile -t files < <(find src tools tests bench -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
echo "clang-format: ${#files[@]} files"
clang-format --dry-run -Werror "${files[@]}"

[ -f "$build/compile_commands.json" ] || {
  echo "lint: no $build/compile_commands.json; configure the build first" >&2
  exit 1
}
# clang-tidy must see every file compiled alone: a unity build's folder names only the
# files that gather the sources.
if grep -q '/Unity/unity_' "$build/compile_commands.json"; then
  echo "lint: $build is a unity build; configure a folder with -DCMAKE_UNITY_BUILD=OFF" >&2
  exit 1
fi
# Every source file that the build compiles is checked. Sources that this build leaves out
# (the fuzz programs, built only with TRELVO_FUZZ) are named, not guessed at.
# (A set rather than `printf | grep -q`: under pipefail, grep's early exit on a match can kill
# printf with SIGPIPE and fail the pipe, which would skip the file.)
declare -A compiled=()
while IFS= read -r path; do
  compiled[$path]=1
done < <(python3 -c '
import json, os, sys
for entry in json.load(open(sys.argv[1])):
    print(os.path.realpath(os.path.join(entry["directory"], entry["file"])))
' "$build/compile_commands.json")
sources=()
skipped=()
for f in "${files[@]}"; do
  case $f in *.h) continue ;; esac
  path=$(realpath "$f")
  if [ -n "${compiled[$path]:-}" ]; then
    sources+=("^$path\$")
  else
    skipped+=("$f")
  fi
done
[ ${#skipped[@]} -eq 0 ] || echo "clang-tidy: not compiled by $build, not checked: ${skipped[*]}"
echo "clang-tidy: ${#sources[@]} files, $jobs at a time"
run-clang-tidy -quiet -p "$build" -j "$jobs" "${sources[@]}" >"$build/lint.log" 2>&1 || {
  grep -E -A3 'error:' "$build/lint.log" >&2 || cat "$build/lint.log" >&2
  echo "lint: clang-tidy found problems (all of its output: $build/lint.log)" >&2
  exit 1
}
echo "lint: clean"
