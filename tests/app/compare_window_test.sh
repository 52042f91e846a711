#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Comparing rides in the real window under Xvfb: two recordings named on the command line,
# a ride ticked in the ride table of each opens «Сравнение поездок» with both rides in their
# colours, and the comparison's plot is saved as a PNG through its menu and the real save
# dialog, the picture showing both rides.
# Arguments: the build's bin folder, the x11_close program, the folder for screenshots.
set -euo pipefail
bin=$1
x11_close=$2
artifacts=$3
# shellcheck source=window_session.sh
source "$(dirname "$(readlink -f "$0")")/window_session.sh"
window_test_start
mkdir -p "$work/rec" "$work/run"

# One round trip each: ride 1 up, ride 2 down.
"$bin/trelvo-make-samples" --seed 7 "$work/rec/A.DAT"
"$bin/trelvo-make-samples" --seed 8 "$work/rec/B.DAT"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; x11_close=$2; work=$3; artifacts=$4
shot=compare
# shellcheck source=window_session.sh
source "$WINDOW_SESSION"
first='#56B4E9'   # the first ride's colour (sky blue)
second='#D55E00'  # the second's (vermilion)

cd "$work/run"
start_trelvo "$work/rec/A.DAT" "$work/rec/B.DAT"
waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "no plot of the recordings"
[ "$(pixels "$first")" -lt 20 ] || fail "the first ride's colour before any tick"

# A's ride table, then the check box of its first ride: the window opens with that ride.
click 90 200
click 20 259
xdotool mousemove 150 10
waitfor '[ "$(pixels "$first")" -gt 200 ]' || fail "no comparison of A's first ride"
[ "$(pixels "$second")" -lt 20 ] || fail "the second ride's colour with one ride"

# Down the main panel (the wheel over its scroll bar) to B's ride table; its second ride.
xdotool mousemove 1272 400; sleep 0.3
for _ in 1 2 3 4; do xdotool click 5; sleep 0.3; done
click 90 478
click 20 555
xdotool mousemove 150 10
waitfor '[ "$(pixels "$second")" -gt 200 ]' || fail "B's second ride is not compared"
import -window root -crop 1280x720+0+0 "$artifacts/compare-window.png"

# «Сохранить как PNG…», the sixth item of the comparison plot's menu.
click 700 300 3
click 740 405
save_through_dialog "$work/run/Сравнение-Скорость.png"
import -window root -crop 1280x720+0+0 "$artifacts/compare-saved.png"

close_window
SESSION
run_window_session "$bin" "$x11_close" "$work" "$artifacts"
[ "$(cat "$work/code.txt")" = 0 ] || fail "exit code $(cat "$work/code.txt")"

picture="$work/run/Сравнение-Скорость.png"
cp "$picture" "$artifacts/compare-picture.png"
size=$(identify -format '%wx%h' "$picture")
width=${size%x*}
height=${size#*x}
[ "$width" -gt 800 ] && [ "$height" -gt 250 ] && [ "$height" -lt 400 ] || fail "picture of $size"
for colour in '#56B4E9' '#D55E00'; do
  n=$(colour_pixels "$picture" "$colour")
  [ "$n" -ge 200 ] || fail "only $n pixels of $colour in the picture"
done
echo "comparison: two rides of two recordings ticked, the plot saved through the dialog with both"
