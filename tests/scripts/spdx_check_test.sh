#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The licence check on a small tree of its own: it passes when every kind of source file
# carries the line (after a shebang too), and fails naming each file that lacks it.
# Usage: spdx_check_test.sh CHECK_SCRIPT
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$tree/src/a" "$tree/tests/b" "$tree/scripts" "$tree/.ci" "$tree/man" "$tree/packaging" "$tree/cmake"
line='SPDX-License-Identifier: GPL-3.0-or-later'
printf '// %s\nint f();\n' "$line" >"$tree/src/a/f.h"
printf '// %s\nint f() { return 1; }\n' "$line" >"$tree/src/a/f.cpp"
printf '#!/usr/bin/env bash\n# %s\necho hi\n' "$line" >"$tree/scripts/x.sh"
printf '# %s\nadd_subdirectory(a)\n' "$line" >"$tree/src/CMakeLists.txt"
printf '#!/bin/sh\n# %s\nmake test\n' "$line" >"$tree/.ci/run"
printf '# %s\nall:\n' "$line" >"$tree/Makefile"
printf '// %s\n#define V "@V@"\n' "$line" >"$tree/cmake/version.h.in"
printf 'not a source file\n' >"$tree/man/page.scd"

out=$(bash "$check" "$tree" 2>&1) || fail "a complete tree was refused: $out"

printf 'int g() { return 2; }\n' >"$tree/tests/b/g_test.cpp"
printf '#!/usr/bin/env bash\necho one\necho two\necho three\n# %s too far down\n' "$line" >"$tree/scripts/y.sh"
printf 'install(FILES copyright DESTINATION doc)\n' >"$tree/packaging/CMakeLists.txt"
if out=$(bash "$check" "$tree" 2>&1); then
    fail "files without the line were let through: $out"
fi
grep -q 'tests/b/g_test.cpp' <<<"$out" || fail "the C++ file was not named: $out"
grep -q 'scripts/y.sh' <<<"$out" || fail "the script was not named: $out"
grep -q 'packaging/CMakeLists.txt' <<<"$out" || fail "the CMake file was not named: $out"
if grep -qE 'f\.cpp|f\.h|x\.sh|page\.scd|version\.h\.in' <<<"$out"; then
    fail "a file with the line, or not a source file, was named: $out"
fi
echo "spdx check: ok"
