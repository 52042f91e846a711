#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measuring in the real window under Xvfb: open a recording, set markers A and B from the
# plot's right-click menu and see them drawn, then save the plot as a PNG through the real
# save dialog and check that the picture shows the plot's lines in their colours.
# Arguments: the build's bin folder, the x11_close program, the folder for screenshots.
set -euo pipefail
bin=$1
x11_close=$2
artifacts=$3
# shellcheck source=window_session.sh
source "$(dirname "$(readlink -f "$0")")/window_session.sh"
window_test_start
mkdir -p "$work/rec" "$work/run"

"$bin/trelvo-make-samples" --seed 7 --samples 4000 "$work/rec/RIDE.DAT"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; x11_close=$2; work=$3; artifacts=$4
shot=measure
# shellcheck source=window_session.sh
source "$WINDOW_SESSION"
# Right-clicks the plot at x and picks the n-th item of its menu (rows 18 pixels apart).
menu() {
  click "$1" 400 3
  click $(( $1 + 40 )) $(( 400 + 15 + 18 * ($2 - 1) ))
}

cd "$work/run"
start_trelvo

open_first_recording "$work/rec/"
waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "no plot of the recording"
click 1200 690  # dismiss the drop-down
xdotool mousemove 1200 700; sleep 0.5

# Markers A and B from the menu: an orange and a violet line across the plot.
[ "$(pixels "#FFA600")" -lt 50 ] || fail "orange before any marker"
menu 400 1
waitfor '[ "$(pixels "#FFA600")" -gt 150 ]' || fail "marker A is not drawn"
menu 800 2
waitfor '[ "$(pixels "#CC8CFF")" -gt 150 ]' || fail "marker B is not drawn"
xdotool mousemove 1200 700; sleep 0.5
import -window root -crop 1280x720+0+0 "$artifacts/measure-markers.png"

# «Сохранить как PNG…», the sixth item: the save dialog offers RIDE-Акселерация.png here.
menu 600 6
save_through_dialog "$work/run/RIDE-Акселерация.png"
import -window root -crop 1280x720+0+0 "$artifacts/measure-saved.png"

close_window
SESSION
run_window_session "$bin" "$x11_close" "$work" "$artifacts"
expect_clean_exit

picture="$work/run/RIDE-Акселерация.png"
cp "$picture" "$artifacts/measure-picture.png"
ls "$work/run" | grep -q '\.tmp' && fail "a temporary file was left: $(ls "$work/run")"
size=$(identify -format '%wx%h' "$picture")
width=${size%x*}
height=${size#*x}
[ "$width" -gt 1000 ] && [ "$height" -gt 250 ] && [ "$height" -lt 400 ] || fail "picture of $size"
for colour in '#ff0000' '#00ff00' '#0000ff' '#00ffff' '#ff00ff' '#FFA600' '#CC8CFF'; do
  n=$(colour_pixels "$picture" "$colour")
  [ "$n" -ge 100 ] || fail "only $n pixels of $colour in the picture"
done
echo "measuring: markers drawn from the plot menu, picture saved through the dialog with every line colour"
