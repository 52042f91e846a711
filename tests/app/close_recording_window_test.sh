#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Closing a recording in the real window under Xvfb: of two recordings, each zoomed its own
# way, the first is closed, and the second's plot, now where the first's was, shows what it
# showed before, pixel for pixel; «Показать всё» in its menu then shows the whole of its Z
# acceleration again, as the plot did when the recording was opened.
# Arguments: the build's bin folder, the x11_close program, the folder for screenshots.
set -euo pipefail
bin=$1
x11_close=$2
artifacts=$3
# shellcheck source=window_session.sh
source "$(dirname "$(readlink -f "$0")")/window_session.sh"
window_test_start
mkdir -p "$work/rec" "$work/run"

# B's acceleration plot has the Z plateau of 10.7 m/s² at its top; A's tops out lower.
"$bin/trelvo-make-samples" --seed 7 "$work/rec/A.DAT"
"$bin/trelvo-make-samples" --seed 2 "$work/rec/B.DAT"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; x11_close=$2; work=$3; artifacts=$4
shot=close-recording
# shellcheck source=window_session.sh
source "$WINDOW_SESSION"
# In a window of 1900 x 1150 both panels are in view: the frame of A's acceleration plot
# from y = 260, B's from y = 724.
first_plot=260
second_plot=724
# How many pixels of the pictures $1 and $2 differ.
differing() { compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 || true; }
# The plot whose frame begins at y = $1, without the mouse over it, to the file $2: once two
# pictures half a second apart agree, so that a slow frame is not taken half-way.
plot_shot() {
  xdotool mousemove 1890 1140; sleep 0.5
  import -window root -crop "1860x300+20+$1" +repage "$2"
  for _ in $(seq 20); do
    sleep 0.5
    import -window root -crop "1860x300+20+$1" +repage "$work/again.png"
    [ "$(differing "$2" "$work/again.png")" = 0 ] && return 0
    mv "$work/again.png" "$2"
  done
  fail "the plot at $1 does not settle"
}
# Turns the mouse wheel $2 notches towards the screen over the point 700, $1.
zoom() {
  xdotool mousemove 700 "$1"; sleep 0.3
  for _ in $(seq "$2"); do xdotool click 4; sleep 0.3; done
}

cd "$work/run"
start_trelvo "$work/rec/A.DAT" "$work/rec/B.DAT"
xdotool windowsize "$win" 1900 1150
waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "no plot of the recordings"
sleep 2  # the ride tables, whose bands the plots show, are made meanwhile
plot_shot "$second_plot" "$work/opened.png"
cp "$work/opened.png" "$artifacts/close-recording-opened.png"

zoom $(( second_plot + 150 )) 1
plot_shot "$second_plot" "$work/zoomed.png"
[ "$(differing "$work/opened.png" "$work/zoomed.png")" -gt 1000 ] || fail "B's plot did not zoom"
zoom $(( first_plot + 150 )) 3
plot_shot "$second_plot" "$work/zoomed-again.png"
[ "$(differing "$work/zoomed.png" "$work/zoomed-again.png")" -lt 50 ] || fail "zooming A changed B"

# A's "Закрыть график".
click 252 176
plot_shot "$first_plot" "$work/closed.png"
cp "$work/closed.png" "$artifacts/close-recording-after.png"
n=$(differing "$work/zoomed.png" "$work/closed.png")
[ "$n" -lt 50 ] || fail "B's plot changed when A was closed: $n pixels"

# «Показать всё», the fourth item of the plot's menu (rows 18 pixels apart).
y=$(( first_plot + 150 ))
click 1200 "$y" 3
click 1240 $(( y + 15 + 18 * 3 ))
plot_shot "$first_plot" "$work/fitted.png"
cp "$work/fitted.png" "$artifacts/close-recording-fitted.png"
# The Z acceleration, green, is drawn whole again: as many of its pixels as at the start (the
# plot area's width may differ by the width of the labels that the zoom had).
opened=$(colour_pixels "$work/opened.png" "#00FF00")
fitted=$(colour_pixels "$work/fitted.png" "#00FF00")
[ $(( fitted * 100 )) -ge $(( opened * 97 )) ] || fail "after «Показать всё» $fitted green pixels, $opened at the start"

close_window
SESSION
screen=1920x1200 run_window_session "$bin" "$x11_close" "$work" "$artifacts"
[ "$(cat "$work/code.txt")" = 0 ] || fail "exit code $(cat "$work/code.txt")"
echo "PASS: B's plot kept its view when A was closed, and «Показать всё» fitted it whole"
