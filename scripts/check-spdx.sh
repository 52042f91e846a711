#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of ours names its licence near its top: C and C++ files (header templates
# too), shell scripts, CMake files and the Makefile, under src/, tools/, tests/, bench/,
# scripts/, cmake/, .ci/, man/ and packaging/.
# Prints each file that lacks the line and fails when there is one.
# Usage: scripts/check-spdx.sh [ROOT]  (default: this checkout)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
line='SPDX-License-Identifier: GPL-3.0-or-later'

missing=0
while IFS= read -r -d '' f; do
    if ! head -n 3 "$f" | grep -qF "$line"; then
        echo "$f: no '$line' in its first lines" >&2
        missing=$((missing + 1))
    fi
done < <(
    {
        find src tools tests bench scripts cmake .ci man packaging -type f \
            \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name '*.c' -o -name '*.sh' -o -name '*.cmake' \
               -o -name 'CMakeLists.txt' -o -path '.ci/*' \) -print0 2>/dev/null
        for f in CMakeLists.txt Makefile; do [ -f "$f" ] && printf '%s\0' "$f"; done
    } | sort -z
)
if [ "$missing" -gt 0 ]; then
    echo "spdx: $missing file(s) without the licence line" >&2
    exit 1
fi
echo "spdx: every source file names its licence"
