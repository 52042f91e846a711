#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# From a figure to its place in the real window under Xvfb: in the ride table of a recording,
# a click on the first ride's «X пик-пик, mg» brings the tab «Вибрация» to the front with
# markers A and B, and the figures under the plot give that line a «Размах» equal to the
# cell. The cell and the figures are found by reading the window's text (tesseract).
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
shot=vibration
# shellcheck source=window_session.sh
source "$WINDOW_SESSION"
start_trelvo "$work/LIFT.DAT"
# Tall and wide enough for the whole panel: every column of the table, the plot and the
# figures under it.
xdotool windowsize "$win" 1900 1150
waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "no plot of the recording"
click 90 200
xdotool mousemove 1890 1140; sleep 1
words "$artifacts/vibration-table.png" 200 420 >"$work/table.txt"

# The heading «X пик-пик, mg», and the first number below it: the first ride's figure.
header=$(find_word "$work/table.txt" 'пик-пик,?') || true
[ -n "$header" ] || fail "no heading «X пик-пик» in the table: $(tr '\n' ' ' <"$work/table.txt")"
read -r hx hy _ _ _ <<<"$header"
cell=$(awk -v x="$hx" -v y="$hy" '$1 > x - 40 && $1 < x + 60 && $2 > y + 8 && $5 ~ /^[0-9]+[.,][0-9]$/' \
  "$work/table.txt" | sort -k2,2n | head -n 1)
[ -n "$cell" ] || fail "no figure under the heading at $hx,$hy"
read -r cx cy cw ch figure <<<"$cell"
click $(( cx + cw / 2 )) $(( cy + ch / 2 ))
xdotool mousemove 1890 1140; sleep 1.5
words "$artifacts/vibration-place.png" 760 1000 >"$work/place.txt"

heading=$(find_word "$work/place.txt" 'Размах') || true
[ -n "$heading" ] || fail "no figures between markers: $(tr '\n' ' ' <"$work/place.txt")"
read -r rx ry _ _ _ <<<"$heading"
# The figures' first row is the line «Вибрация X» (only the tab «Вибрация» has it): its
# «Размах».
row=$(awk -v y="$ry" '$2 > y + 8 && $5 == "Вибрация"' "$work/place.txt" | sort -k2,2n | head -n 1)
[ -n "$row" ] || fail "no row of «Вибрация X» under the figures' heading"
read -r _ wy _ _ _ <<<"$row"
range=$(awk -v x="$rx" -v y="$wy" '$1 > x - 40 && $1 < x + 60 && $2 > y - 8 && $2 < y + 8 { print $5 }' \
  "$work/place.txt" | head -n 1)
[ -n "$range" ] || fail "no «Размах» in the row of «Вибрация X»"
shown=$(printf '%.1f' "${range/,/.}")
[ "$shown" = "${figure/,/.}" ] || fail "«Размах» $range where the cell reads $figure"
echo "cell $figure, «Размах» $range" >"$work/result.txt"

close_window
SESSION
screen=1920x1200 run_window_session "$bin" "$x11_close" "$work" "$artifacts"
expect_clean_exit
echo "PASS: $(cat "$work/result.txt")"
