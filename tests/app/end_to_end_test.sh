#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Trelvo end to end, as a person uses it, in a real window under Xvfb: choose a folder in the
# real folder dialog, open a recording from the drop-down, see its plots, make a report,
# close the recording and close the window.
# Arguments: the build's bin folder, the x11_close program, the folder for screenshots.
set -euo pipefail
bin=$1
x11_close=$2
artifacts=$3
# shellcheck source=window_session.sh
source "$(dirname "$(readlink -f "$0")")/window_session.sh"
window_test_start
mkdir -p "$work/rec" "$work/run" "$work/stubs"

"$bin/trelvo-make-samples" --seed 7 --samples 4000 "$work/rec/RIDE.DAT"

# Stand-ins for the desktop: the report generator and the URL handler record how they ran.
cat >"$work/stubs/PDF_Generation.exe" <<'STUB'
#!/bin/sh
printf '%s\n' "$PWD" "$@" >"$PWD/generator.txt"
STUB
cat >"$work/stubs/xdg-open" <<'STUB'
#!/bin/sh
printf '%s\n' "$@" >"$STUB_LOG/xdg-open.txt"
STUB
chmod +x "$work/stubs/PDF_Generation.exe" "$work/stubs/xdg-open"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; x11_close=$2; work=$3; artifacts=$4
# shellcheck source=window_session.sh
source "$WINDOW_SESSION"

cd "$work/run"
start_trelvo

# The folder button and the real dialog; the drop-down lists the folder's one entry, a
# press opens it and its plots appear.
open_first_recording "$work/rec/"
# The folder's line is on standard output while Trelvo runs, not only once it ends.
[ "$(cat "$work/out.txt")" = "$work/rec - VAR - PATH" ] || fail "standard output while running: $(cat "$work/out.txt")"
waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "no plot of the recording"
click 1200 650  # dismiss the drop-down
sleep 0.5
import -window root -crop 1280x720+0+0 "$artifacts/end_to_end-panel.png"

# The report button: the report file, the page and the generator.
click 97 200
waitfor '[ -s generator.txt ]' || fail "the generator did not run"
waitfor '[ -s "$STUB_LOG/xdg-open.txt" ]' || fail "the report page was not opened"

# The close button: the panel goes.
click 252 200
waitfor '[ "$(pixels "#00FF00")" -eq 0 ]' || fail "the panel stayed after closing"
import -window root -crop 1280x720+0+0 "$artifacts/end_to_end-closed.png"

close_window
SESSION
STUB_LOG="$work" PATH="$work/stubs:$PATH" run_window_session "$bin" "$x11_close" "$work" "$artifacts"

[ "$(cat "$work/code.txt")" = 0 ] || fail "exit code $(cat "$work/code.txt")"
[ "$(cat "$work/out.txt")" = "$work/rec - VAR - PATH" ] || fail "standard output: $(cat "$work/out.txt")"
printf '%s\nPDFexport.json\n' "$work/run" | cmp -s - "$work/run/generator.txt" ||
  fail "generator ran as: $(cat "$work/run/generator.txt")"
grep -qx 'https://[^/]*/sork/graph' "$work/xdg-open.txt" || fail "page: $(cat "$work/xdg-open.txt")"
# The report file is exactly what the command-line export writes for the same recording.
"$bin/trelvo-export" --format json -o "$work/expected.json" "$work/rec/RIDE.DAT"
cmp "$work/expected.json" "$work/run/PDFexport.json" || fail "PDFexport.json differs from trelvo-export"
echo "end to end: folder chosen, recording opened and drawn, report written and generator run, closed, exit 0"
