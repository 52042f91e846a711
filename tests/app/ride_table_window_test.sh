#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The ride table in the real window under Xvfb: a recording named on the command line, its
# section «Качество поездок» opened with a click shows the table, and a click on a row
# brings that ride's window into the plot.
# Arguments: the build's bin folder, the x11_close program, the folder for screenshots.
set -euo pipefail
bin=$1
x11_close=$2
artifacts=$3
# shellcheck source=window_session.sh
source "$(dirname "$(readlink -f "$0")")/window_session.sh"
window_test_start

"$bin/trelvo-make-samples" --seed 3 --samples 20000 "$work/LIFT.DAT"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; x11_close=$2; work=$3; artifacts=$4
shot=ride_table
# shellcheck source=window_session.sh
source "$WINDOW_SESSION"
# The plot's part of the window, as a picture.
plot() { import -window root -crop 1240x240+20+470 "$1"; }

start_trelvo "$work/LIFT.DAT"
waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "no plot of the recording"
xdotool mousemove 1270 710; sleep 0.5

# The table's header row is drawn in its own grey.
header=$(pixels "#303033")
click 90 200
xdotool mousemove 1270 710
waitfor '[ "$(pixels "#303033")" -gt $(( header + 2000 )) ]' || fail "no ride table after the click"
import -window root -crop 1280x720+0+0 "$artifacts/ride_table-open.png"

# The second row: the plot shows that ride alone.
plot "$work/before.png"
click 30 278
xdotool mousemove 1270 710; sleep 0.5
plot "$work/after.png"
import -window root -crop 1280x720+0+0 "$artifacts/ride_table-row.png"
changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 5000 ] 2>/dev/null || fail "the plot did not change with the row: $changed"

close_window
SESSION
run_window_session "$bin" "$x11_close" "$work" "$artifacts"
expect_clean_exit
echo "PASS"
