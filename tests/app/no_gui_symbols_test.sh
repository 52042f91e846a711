#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command-line programs, and the test programs of the libraries without a GUI, work
# without a desktop. None of them may be linked with a library of the desktop (ours: the
# platform, the plotting module, the GUI's panels; the system's: GTK, GDK, GLFW, OpenGL,
# ImGui, fontconfig), whether or not the linker would keep it: the link line that the build
# gives each program (Ninja's build.ninja) is read, then the libraries that the program
# needs at run time, then its symbols, defined or undefined.
# Usage: no_gui_symbols_test.sh BUILD_DIR PROGRAM...
set -euo pipefail
build=$1
shift
[ -f "$build/build.ninja" ] || { echo "FAIL: no $build/build.ninja (a Ninja build is read)" >&2; exit 1; }
desktop_libraries='lib(trelvo_(platform|plot|graph_panels|device_tab|app|gui_harness)\.a|(gtk|gdk|glfw|GL|GLX|OpenGL|EGL|imgui|fontconfig)[-.0-9]*\.so)'
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}
for program in "$@"; do
    name=$(basename "$program")
    output=$(realpath --relative-to="$build" "$program")
    # The program's link step: its "build <output> ...: CXX_EXECUTABLE_LINKER..." line and
    # the LINK_LIBRARIES of the indented lines below it.
    link=$(awk -v out="build $output" '
        index($0, out) == 1 && substr($0, length(out) + 1, 1) ~ /[ :]/ && $0 ~ /_LINKER__/ {
            found = 1
            next
        }
        found && /^  LINK_LIBRARIES = / { print; exit }
        found && !/^  / { exit }' "$build/build.ninja")
    if [ -z "$link" ]; then
        fail "$name: no link step for $output in $build/build.ninja"
        continue
    fi
    linked=$(grep -oE "$desktop_libraries" <<<"$link" | sort -u | tr '\n' ' ' || true)
    [ -z "$linked" ] || fail "$name is linked with the desktop's $linked"
    needed=$(readelf -d "$program" | grep -oE "\[$desktop_libraries" | tr -d '[' | tr '\n' ' ' || true)
    [ -z "$needed" ] || fail "$name needs the desktop's $needed at run time"
    symbols=$(nm -C "$program")
    for pattern in 'ImGui::' 'glfw' 'gtk_' 'trelvo::plot::'; do
        count=$(grep -c -- "$pattern" <<<"$symbols" || true)
        if [ "$count" -ne 0 ]; then
            fail "$name has $count symbols matching $pattern, for example:"
            grep -m 3 -- "$pattern" <<<"$symbols" >&2
        fi
    done
done
[ "$status" -eq 0 ] && echo "nothing of the desktop in $# programs"
exit "$status"
