#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Choices remembered, in the real window under Xvfb. Started in an empty working folder with
# a recording named on the command line, resized and closed, Trelvo leaves that folder empty,
# writes its settings to $XDG_CONFIG_HOME/trelvo/settings.toml and the GUI's layout to
# $XDG_STATE_HOME/trelvo/, and opens at the same size the next time. A broken settings file
# costs one line on standard error, a config folder that cannot be made one line when the
# settings are saved; neither stops Trelvo.
# Arguments: the build's bin folder, the x11_close program.
set -euo pipefail
bin=$1
x11_close=$2
# shellcheck source=window_session.sh
source "$(dirname "$(readlink -f "$0")")/window_session.sh"
window_test_start
mkdir -p "$work/run"

"$bin/trelvo-make-samples" --seed 4 --samples 3000 "$work/LIFT.DAT"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; x11_close=$2; work=$3
# shellcheck source=window_session.sh
source "$WINDOW_SESSION"
geometry() { xdotool getwindowgeometry "$win" | sed -n 's/^ *Geometry: //p'; }
settings=$XDG_CONFIG_HOME/trelvo/settings.toml
cd "$work/run"

# Start, view a recording, resize the window, close.
start_trelvo "$work/LIFT.DAT"
waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "no plot of the recording"
[ "$(geometry)" = 1280x720 ] || fail "first start: $(geometry)"
xdotool windowsize "$win" 1000 600
waitfor '[ "$(geometry)" = 1000x600 ]' || fail "the window was not resized: $(geometry)"
sleep 0.5
close_window
expect_clean_exit
[ -z "$(ls -A "$work/run")" ] || fail "written into the working folder: $(ls -A "$work/run")"
grep -qx 'window_width = 1000' "$settings" || fail "settings: $(cat "$settings")"
grep -qx 'window_height = 600' "$settings" || fail "settings: $(cat "$settings")"
[ -s "$XDG_STATE_HOME/trelvo/imgui.ini" ] || fail "no GUI layout in the state folder"

# The next start opens at that size.
start_trelvo
[ "$(geometry)" = 1000x600 ] || fail "second start: $(geometry)"
close_window

# A broken settings file: the defaults, one line, and a good file written at the end.
printf 'window_width = \n' >"$settings"
start_trelvo
[ "$(geometry)" = 1280x720 ] || fail "broken settings: $(geometry)"
close_window
[ "$(cat "$work/code.txt")" = 0 ] || fail "broken settings, exit code $(cat "$work/code.txt")"
[ "$(wc -l <"$work/err.txt")" -eq 1 ] && grep -q "^trelvo: $settings: line 1" "$work/err.txt" ||
  fail "broken settings, standard error: $(cat "$work/err.txt")"
grep -qx 'window_width = 1280' "$settings" || fail "settings after a broken file: $(cat "$settings")"

# A config folder that cannot be made: one line when the settings are saved.
echo "a file" >"$work/blocked"
XDG_CONFIG_HOME=$work/blocked/config start_trelvo
close_window
[ "$(cat "$work/code.txt")" = 0 ] || fail "blocked config, exit code $(cat "$work/code.txt")"
[ "$(wc -l <"$work/err.txt")" -eq 1 ] &&
  grep -q "^trelvo: the settings cannot be saved to $work/blocked/config/trelvo/settings.toml: " \
    "$work/err.txt" || fail "blocked config, standard error: $(cat "$work/err.txt")"
[ -z "$(ls -A "$work/run")" ] || fail "written into the working folder: $(ls -A "$work/run")"
SESSION
run_window_session "$bin" "$x11_close" "$work"
echo "settings: the working folder left empty, the window's size remembered, a broken or unwritable settings file one line each"
