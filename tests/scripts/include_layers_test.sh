#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check on a small tree of its own: includes within the layers pass; an include of
# a higher layer, of the desktop's headers from a GUI-free folder or a tool, and a folder the
# table does not know each fail, named with the file.
# Usage: include_layers_test.sh CHECK_SCRIPT
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$tree/src/device" "$tree/src/analysis" "$tree/src/settings" "$tree/src/ui/plot" \
    "$tree/src/ui/graph_panels" "$tree/src/app" "$tree/tools/exporter"
printf '#pragma once\n#include <vector>\n' >"$tree/src/device/sample.h"
printf '#include "analysis/rides.h"\n#include "device/sample.h"\n#include <cmath>\n' >"$tree/src/analysis/rides.cpp"
printf '#include "system/atomic_file.h"\n#include <toml++/toml.h>\n' >"$tree/src/settings/settings.cpp"
printf '#include <imgui.h>\n' >"$tree/src/ui/plot/plot.h"
printf '#include "ui/plot/plot.h"\n#include "series/plot_series.h"\n#include "platform/open_dialog.h"\n' \
    >"$tree/src/ui/graph_panels/chart_tabs.cpp"
printf '#include "ui/graph_panels/chart_tabs.h"\n#include <GLFW/glfw3.h>\n' >"$tree/src/app/shell.cpp"
printf '#include "exporter/options.h"\n#include "report/report_export.h"\n  #  include "archive/lift_card.h"\n' \
    >"$tree/tools/exporter/run.cpp"

out=$(bash "$check" "$tree" 2>&1) || fail "a tree within its layers was refused: $out"

printf '#include "ui/plot/plot.h"\n' >>"$tree/src/analysis/rides.cpp"
printf '#include "platform/font_lookup.h"\n' >>"$tree/src/settings/settings.cpp"
printf '#include <gtk/gtk.h>\n' >"$tree/src/device/reader.cpp"
printf '#include "ui/graph_panels/chart_tabs.h"\n' >"$tree/src/ui/plot/line.cpp"
printf '#include "platform/folder_dialog.h"\n' >"$tree/tools/exporter/options.cpp"
mkdir -p "$tree/src/newfolder"
printf 'int x;\n' >"$tree/src/newfolder/x.cpp"
if out=$(bash "$check" "$tree" 2>&1); then
    fail "includes across the layers were let through: $out"
fi
for crossing in 'src/analysis/rides.cpp: includes "ui/plot/plot.h"' \
    'src/settings/settings.cpp: includes "platform/font_lookup.h"' \
    "src/device/reader.cpp: includes the desktop's <gtk/gtk.h>" \
    'src/ui/plot/line.cpp: includes "ui/graph_panels/chart_tabs.h"' \
    'tools/exporter/options.cpp: includes "platform/folder_dialog.h"' \
    'src/newfolder/x.cpp: the folder src/newfolder has no row'; do
    grep -qF "$crossing" <<<"$out" || fail "not named: $crossing, in: $out"
done
[ "$(grep -c '^src/\|^tools/' <<<"$out")" -eq 6 ] || fail "an include within its layer was named: $out"
echo "include layers check: ok"
