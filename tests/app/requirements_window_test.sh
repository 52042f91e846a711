#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Requirements in the real window under Xvfb: «Требования к поездкам…» in the device menu
# opens the real open dialog, the file chosen there judges the rides (the failing ones drawn
# red in the ride table), is remembered in the settings at once, and judges again at the next
# start.
# Arguments: the build's bin folder, the x11_close program, the folder for screenshots.
set -euo pipefail
bin=$1
x11_close=$2
artifacts=$3
# shellcheck source=window_session.sh
source "$(dirname "$(readlink -f "$0")")/window_session.sh"
window_test_start

"$bin/trelvo-make-samples" --seed 3 --samples 20000 "$work/LIFT.DAT"
mkdir -p "$work/limits"
printf 'name = "Окно"\n[maximum]\nx_pp_max = 0.5\n' >"$work/limits/lift.toml"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; x11_close=$2; work=$3; artifacts=$4
shot=requirements
source "$WINDOW_SESSION"
# Pixels near the red of a figure outside its limits (the text is smoothed at its edges).
red() {
  import -window root -crop 1280x720+0+0 png:- 2>/dev/null |
    convert png:- -fuzz 12% -fill black +opaque "#FF5959" -fill white -opaque "#FF5959" \
      -format '%[fx:round(mean*w*h)]' info:
}
open_rides() {
  waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "no plot of the recording"
  click 90 200
  xdotool mousemove 1270 710; sleep 0.5
}

start_trelvo "$work/LIFT.DAT"
open_rides
[ "$(red)" -lt 20 ] || fail "red before any requirements"
click 25 30    # the «СОРК-1» menu
click 60 116   # «Требования к поездкам…»
dialog=$(timeout 30 xdotool search --sync --name '^Требования к поездкам$' | head -n 1)
[ -n "$dialog" ] || fail "no open dialog"
sleep 1
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+l; sleep 0.5
xdotool type --delay 50 "$work/limits/lift.toml"; sleep 0.5
xdotool key Return
waitfor '! xdotool search --name "^Требования к поездкам$" >/dev/null' || fail "the dialog stayed open"
xdotool mousemove 1270 710; sleep 1
import -window root -crop 1280x720+0+0 "$artifacts/requirements-chosen.png"
waitfor '[ "$(red)" -gt 100 ]' || fail "no failing ride drawn red"
grep -q "requirements_file = '$work/limits/lift.toml'" "$XDG_CONFIG_HOME/trelvo/settings.toml" ||
  fail "not remembered at once: $(cat "$XDG_CONFIG_HOME/trelvo/settings.toml")"
close_window

# The next start judges by the remembered file without a word.
start_trelvo "$work/LIFT.DAT"
open_rides
waitfor '[ "$(red)" -gt 100 ]' || fail "the remembered requirements do not judge at start"
close_window
SESSION
run_window_session "$bin" "$x11_close" "$work" "$artifacts"
expect_clean_exit
echo "PASS"
