#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Files and folders given to the real window from outside, under Xvfb: named on the command
# line they open at start without a click; dropped on the window (XDND, as a file manager
# drops) a folder becomes the chosen folder whose entries the drop-down lists, and a file
# opens as a recording, its name taken byte for byte.
# Arguments: the build's bin folder, the x11_close and xdnd_drop programs, the folder for
# screenshots.
set -euo pipefail
bin=$1
x11_close=$2
xdnd_drop=$3
artifacts=$4
# shellcheck source=window_session.sh
source "$(dirname "$(readlink -f "$0")")/window_session.sh"
window_test_start
mkdir -p "$work/rec one" "$work/other"

"$bin/trelvo-make-samples" --seed 7 --samples 3000 "$work/rec one/RIDE ONE.DAT"
# A name that is not UTF-8 (Latin-1 "é"): it must reach the reader unchanged.
latin1=$work/other/$'R\xe9SULT.DAT'
"$bin/trelvo-make-samples" --seed 8 --samples 3000 "$latin1"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; x11_close=$2; xdnd_drop=$3; work=$4; artifacts=$5; latin1=$6
# shellcheck source=window_session.sh
source "$WINDOW_SESSION"
stop() {
  "$x11_close" "$win"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; fail "still running after the close request"; }
  wait "$pid" || fail "exit status $?"
}

# The command line: a folder and a file, the file's plots without any click.
start_trelvo "$work/rec one" "$work/rec one/RIDE ONE.DAT"
waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "no plot of the recording named on the command line"
import -window root -crop 1280x720+0+0 "$artifacts/open_files-command_line.png"
stop
[ "$(cat "$work/out.txt")" = "$work/rec one - VAR - PATH" ] ||
  fail "command line, standard output: $(cat "$work/out.txt")"
[ ! -s "$work/err.txt" ] || fail "command line, standard error: $(cat "$work/err.txt")"

# Drops: a folder, then its entry from the drop-down, which opens it.
start_trelvo
[ "$(pixels "#00FF00")" -eq 0 ] || fail "plots before anything was opened"
"$xdnd_drop" "$win" "$work/rec one" || fail "the folder drop failed"
sleep 0.5
click 500 82
click 200 110
waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "the dropped folder's entry did not open"
click 1200 650  # dismiss the drop-down
# The close button: the panel goes; then a dropped file opens on its own.
click 252 200
waitfor '[ "$(pixels "#00FF00")" -eq 0 ]' || fail "the panel stayed after closing"
"$xdnd_drop" "$win" "$latin1" || fail "the file drop failed"
waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "no plot of the dropped file"
import -window root -crop 1280x720+0+0 "$artifacts/open_files-dropped.png"
stop
[ "$(cat "$work/out.txt")" = "$work/rec one - VAR - PATH" ] ||
  fail "drops, standard output: $(cat "$work/out.txt")"
[ ! -s "$work/err.txt" ] || fail "drops, standard error: $(cat "$work/err.txt")"
SESSION
run_window_session "$bin" "$x11_close" "$xdnd_drop" "$work" "$artifacts" "$latin1"
echo "open files: command line, dropped folder and dropped file opened as expected"
