#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layers of the source tree: which folder's headers each folder of src/ and tools/ may
# include, and which folders may include the desktop's headers (ImGui, GLFW, OpenGL, GTK,
# fontconfig, stb). A folder always includes its own headers; tests/ and bench/ include
# anything. Prints every include that crosses a layer, or names a folder the table does not
# know, and fails when there is one.
# Usage: scripts/check-include-layers.sh [ROOT]  (default: this checkout)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# Without a GUI: the command-line programs link these.
gui_free='device system datasets analysis acceptance series settings report archive'
declare -A may_include=(
    [src/device]=''
    [src/system]=''
    [src/datasets]='device'
    [src/analysis]='device'
    [src/acceptance]='analysis device'
    [src/series]='datasets analysis device'
    [src/settings]='system'
    [src/report]='series datasets analysis device system'
    [src/archive]='analysis acceptance device datasets settings system'
    # The desktop.
    [src/platform]='system'
    [src/ui/plot]=''
    [src/ui/device_tab]='datasets device system platform'
    [src/ui/graph_panels]="$gui_free platform ui/plot"
    [src/ui/visit_form]="$gui_free"
    [src/ui/archive_tab]="$gui_free ui/plot ui/graph_panels ui/visit_form"
    [src/app]="$gui_free platform ui/plot ui/device_tab ui/graph_panels ui/visit_form ui/archive_tab"
    # Every program of tools/ (besides its own folder); trelvo-export's library holds the
    # rides CSV and the command-line helpers that trelvo-archive writes and reads alike; the
    # visit protocol (trelvo-archive's) draws with the report generator's PDF code.
    [tools]="$gui_free trelvo_export report_generator protocol"
)
# The folders that may include the desktop's own headers.
desktop='src/platform src/ui/plot src/ui/device_tab src/ui/graph_panels src/ui/visit_form src/ui/archive_tab src/app'
desktop_headers='^(imgui|imgui_internal|GLFW/|GL/|gtk/|gdk/|fontconfig/|stb_|backends/imgui_impl)'

# The table's entry of a file's folder, in `layer`: src/<folder> (src/ui/<folder>) or tools;
# and the folder its own headers are included from, in `own`.
set_layer_of() {
    local rest
    case $1 in
    src/ui/*)
        rest=${1#src/ui/}
        own=ui/${rest%%/*}
        layer=src/$own
        ;;
    src/*)
        rest=${1#src/}
        own=${rest%%/*}
        layer=src/$own
        ;;
    tools/*)
        rest=${1#tools/}
        own=${rest%%/*}
        layer=tools
        ;;
    esac
}

crossings=0
cross() {
    echo "$1: $2" >&2
    crossings=$((crossings + 1))
}
while IFS= read -r -d '' file; do
    set_layer_of "$file"
    if [ -z "${may_include[$layer]+set}" ]; then
        cross "$file" "the folder $layer has no row in the layer table"
        continue
    fi
    allowed=" ${may_include[$layer]} "
    is_desktop=0
    [[ " $desktop " == *" $layer "* ]] && is_desktop=1
    while IFS= read -r include; do
        kind=${include:0:1}
        header=${include:1:${#include}-2}
        if [ "$kind" = '<' ]; then
            if [ "$is_desktop" -eq 0 ] && [[ $header =~ $desktop_headers ]]; then
                cross "$file" "includes the desktop's <$header>"
            fi
            continue
        fi
        [[ $header == */* ]] || continue
        folder=${header%/*}
        [ "$folder" = "$own" ] && continue
        if [[ "$allowed" != *" $folder "* ]]; then
            cross "$file" "includes \"$header\", but $layer may include only: ${may_include[$layer]:-its own headers}"
        fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]+[>"]).*/\1/p' "$file")
done < <(find src tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)

if [ "$crossings" -gt 0 ]; then
    echo "include layers: $crossings include(s) cross the layers (scripts/check-include-layers.sh)" >&2
    exit 1
fi
echo "include layers: every include keeps to its layer"
