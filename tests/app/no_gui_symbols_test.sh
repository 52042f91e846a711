#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line programs work without a desktop: none of them may carry or call any of
# the GUI (ImGui, GLFW, GTK) or the plotting module, defined or undefined.
# Usage: no_gui_symbols_test.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
  symbols=$(nm -C "$program")
  for pattern in 'ImGui::' 'glfw' 'gtk_' 'trelvo::plot::'; do
    count=$(grep -c -- "$pattern" <<<"$symbols" || true)
    if [ "$count" -ne 0 ]; then
      echo "FAIL: $(basename "$program") has $count symbols matching $pattern, for example:" >&2
      grep -m 3 -- "$pattern" <<<"$symbols" >&2
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "no GUI symbols in $# programs"
exit "$status"
