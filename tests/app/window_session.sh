# SPDX-License-Identifier: GPL-3.0-or-later
# What the tests of the real window share; each sources it twice. The test itself, for its
# start and end: a work folder with a home of its own, the session run under Xvfb, the
# program's exit checked. Its session script, which runs under Xvfb (and finds this file in
# $WINDOW_SESSION), for driving the window: starting Trelvo, waiting, clicking, reading the
# screen, closing. `pid` is the running program's process id, `win` its window.
#
# A test names the picture of the screen that a failed session leaves in $artifacts with
# `shot`, set in the session before it sources this file.

# --- Both sides ---

# Says why and stops. In the session it also keeps a picture of the screen,
# $artifacts/$shot-failed.png (when the test names one), and stops the program.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${WINDOW_SESSION:-}" ]; then
    [ -z "${shot:-}" ] || import -window root "$artifacts/$shot-failed.png" || true
    [ -z "${pid:-}" ] || kill "$pid" 2>/dev/null || true
  fi
  exit 1
}

# --- The test's side ---

# The test's work folder $work, removed when the test ends, with a home of its own; and the
# folder $artifacts, when the test has one.
window_test_start() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/home"
  [ -z "${artifacts:-}" ] || mkdir -p "$artifacts"
}

# Runs the session script $work/session.sh with the arguments given under Xvfb, on a screen
# of $screen (1600x900 unless set; $xvfb_options adds to the server's options), in a home,
# configuration and settings store of its own; the caches (fontconfig's) stay the user's, so
# that the first window does not wait for them to be made. Variables given before the call
# (NAME=value run_window_session ...) reach the session too. The test fails when the session
# does, with the program's standard error.
run_window_session() {
  chmod +x "$work/session.sh"
  XDG_CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}" \
    HOME="$work/home" XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_STATE_HOME="$work/state" GSETTINGS_BACKEND=memory WINDOW_SESSION="${BASH_SOURCE[0]}" \
    xvfb-run -a -s "${xvfb_options:-} -screen 0 ${screen:-1600x900}x24" "$work/session.sh" "$@" ||
    { cat "$work/err.txt" >&2 2>/dev/null || true; fail "the session failed"; }
}

# Makes the archive $3 with trelvo-archive from two visits of lift 12-3456 in folders under
# $2 (visit-05 and visit-10 of December 2026), one recording each written by
# trelvo-make-samples, the second with three times the sideways vibration; the programs are
# in $1. The visits are judged by a maximum of 15 mg of X vibration.
archive_two_visits() {
  local bin=$1 folder day seed lateral visit
  for visit in 05:1:100 10:2:300; do
    IFS=: read -r day seed lateral <<<"$visit"
    folder="$2/visit-$day"
    mkdir -p "$folder"
    cat >"$folder/lift.toml" <<CARD
[lift]
id = "12-3456"
address = "ул. Садовая, 5"
rated_speed = 1.6

[visit]
date = 2026-12-$day
purpose = "периодическое"
engineer = "Петров П. П."
requirements = "req.toml"
CARD
    printf 'name = "Комфорт"\n[maximum]\nx_pp_max = 15.0\n' >"$folder/req.toml"
    "$bin/trelvo-make-samples" --seed "$seed" --lateral "$lateral" "$folder/REC$day.DAT"
  done
  "$bin/trelvo-archive" --archive "$3" add "$2/visit-05" "$2/visit-10" >/dev/null
}

# The program that close_window ended exited 0 and wrote nothing on standard error.
expect_clean_exit() {
  [ "$(cat "$work/code.txt")" = 0 ] || fail "exit code $(cat "$work/code.txt")"
  [ ! -s "$work/err.txt" ] || fail "standard error: $(cat "$work/err.txt")"
}

# --- The session's side ---

# How many pixels of a colour the window shows.
pixels() {
  import -window root -crop 1280x720+0+0 png:- 2>/dev/null |
    convert png:- -format %c histogram:info:- | awk -v c="$1" 'index($0, c) { n += $1 } END { print n + 0 }'
}
# Waits up to 15 s for a command to succeed.
waitfor() {
  for _ in $(seq 150); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}
# Starts $bin/trelvo with the arguments given, its output in $work/out.txt and $work/err.txt,
# and waits for its window: sets `pid` and `win`.
start_trelvo() {
  "$bin/trelvo" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  win=$(timeout 30 xdotool search --sync --name '^Trelvo - ' | head -n 1)
  [ -n "$win" ] || fail "no window"
  sleep 1
}
# Asks the window $win to close as a window manager does (`$x11_close`), waits up to 10 s
# for the program to end and writes its exit status to $work/code.txt.
close_window() {
  "$x11_close" "$win"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; fail "still running after the close request"; }
  set +e
  wait "$pid"
  echo $? >"$work/code.txt"
}
# Saves a picture through the real save dialog, which the click before has opened, with the
# name it offers, and waits for the dialog to close and the file $1 to be written.
save_through_dialog() {
  local save file=$1
  save=$(timeout 30 xdotool search --sync --name '^Сохранить график$' | head -n 1)
  [ -n "$save" ] || fail "no save dialog"
  sleep 1
  xdotool windowfocus --sync "$save"
  xdotool key Return
  waitfor '! xdotool search --name "^Сохранить график$" >/dev/null' || fail "the save dialog stayed open"
  waitfor '[ -s "$file" ]' || fail "no picture written"
  sleep 0.5
}
# How many pixels of the PNG file $1 have the colour $2, within a small tolerance.
colour_pixels() {
  convert "$1" -fuzz 8% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:
}
# The words of the band of the screen from y = $2 to $3 as tesseract reads them, one a line:
# left, top, width, height (in screen pixels) and the text. The screenshot goes to $1. Read
# in bands and on one thread, it takes seconds where the whole screen takes half a minute.
words() {
  import -window root "$1"
  convert "$1" -crop "1920x$(( $3 - $2 ))+0+$2" +repage -colorspace Gray -resize 300% \
    -threshold 45% -negate "$work/big.png"
  OMP_THREAD_LIMIT=1 tesseract "$work/big.png" - -l rus+eng --psm 11 tsv 2>/dev/null |
    awk -F'\t' -v y0="$2" 'NR > 1 && $12 != "" {
      printf "%d %d %d %d %s\n", $7 / 3, $8 / 3 + y0, $9 / 3, $10 / 3, $12 }'
}
# The first word matching the pattern $2 in the words file $1, topmost then leftmost.
find_word() { grep -E " $2\$" "$1" | sort -k2,2n -k1,1n | head -n 1; }
# Clicks the centre of the word line $1 of `words` ("left top width height text").
click_word() {
  local x y w h
  read -r x y w h _ <<<"$1"
  click $(( x + w / 2 )) $(( y + h / 2 ))
}
# Clicks at (x, y) with button $3 (1, the left one, by default).
click() { xdotool mousemove "$1" "$2" click "${3:-1}"; sleep 0.5; }

# Chooses the folder $1 in the real folder dialog that the click before has opened (leaving
# "Recent", typing the folder and pressing the dialog's button).
choose_in_folder_dialog() {
  local dialog
  dialog=$(timeout 30 xdotool search --sync --name 'Выберите папку в котором храняться файлы .DAT' | head -n 1)
  [ -n "$dialog" ] || fail "no folder dialog"
  sleep 1
  xdotool windowfocus --sync "$dialog"
  xdotool key alt+Home; sleep 1
  xdotool key ctrl+l; sleep 0.5
  xdotool type --delay 50 "$1"; sleep 1
  xdotool key Delete; sleep 0.3
  xdotool key alt+Cyrillic_ve
  waitfor '! xdotool search --name "Выберите папку в котором" >/dev/null' || fail "the dialog stayed open"
  sleep 1
}

# Chooses the folder $1 with the device tab's folder button, then presses the drop-down's
# first entry.
open_first_recording() {
  click 60 82
  choose_in_folder_dialog "$1"
  click 500 82
  click 200 110
}
