#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The packager check on compile commands of its own: it passes a hardened Release folder and a
# hardened regular one, and fails, naming the file, on -Werror in the packager's folder, on a
# missing hardening flag in either, and on a packager's folder that is not Release.
# Usage: packager_check_test.sh CHECK_SCRIPT
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

hardening='-D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security'
folder() {  # folder NAME FLAGS: one C++ file compiled with FLAGS
  mkdir -p "$tree/$1"
  printf '[{"directory": "%s", "file": "/src/%s.cpp", "command": "/usr/bin/c++ %s -c /src/%s.cpp"}]\n' \
    "$tree/$1" "$1" "$2" "$1" >"$tree/$1/compile_commands.json"
}

folder dist "-O3 -DNDEBUG $hardening"
folder build "-O2 -g -DNDEBUG $hardening -Werror"
out=$(bash "$check" "$tree/dist" "$tree/build" 2>&1) || fail "hardened folders were refused: $out"

expect_refused() {  # expect_refused WHAT FILE
  if out=$(bash "$check" "$tree/dist" "$tree/build" 2>&1); then
    fail "$1 was let through: $out"
  fi
  grep -q "$2" <<<"$out" || fail "$1: $2 was not named: $out"
}
folder dist "-O3 -DNDEBUG $hardening -Werror"
expect_refused "-Werror in the packager's build" "/src/dist.cpp"
folder dist "-O2 -DNDEBUG $hardening"
expect_refused "a packager's build that is not Release" "/src/dist.cpp"
folder dist "-O3 -DNDEBUG -fstack-protector-strong -Werror=format-security"
expect_refused "a packager's build without _FORTIFY_SOURCE" "/src/dist.cpp"
folder dist "-O3 -DNDEBUG $hardening"
folder build "-O2 -g -DNDEBUG -Werror"
expect_refused "a regular build without the hardening flags" "/src/build.cpp"
echo "packager check: ok"
