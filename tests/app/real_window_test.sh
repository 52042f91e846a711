#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window: under Xvfb the built program opens its 1280x720 window with the right
# title, closes on the window manager's close request and exits 0. With no display at all
# it exits 1 and says why on standard error.
set -euo pipefail
trelvo=$1
x11_close=$2
# shellcheck source=window_session.sh
source "$(dirname "$(readlink -f "$0")")/window_session.sh"
window_test_start
cd "$work"

# No display: GLFW cannot start.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$trelvo" 2>"$work/nodisplay.err"
code=$?
set -e
[ "$code" -eq 1 ] || fail "exit code without a display was $code, expected 1"
grep -q '^GLFW Error [0-9]*: ' "$work/nodisplay.err" || fail "no GLFW Error line: $(cat "$work/nodisplay.err")"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
trelvo=$1; x11_close=$2; work=$3
"$trelvo" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
title="Trelvo - Только для ОРВЕН-Д2"
win=$(timeout 30 xdotool search --sync --name "^${title}\$" | head -n 1)
[ -n "$win" ] || { echo "no window" >&2; kill $pid; exit 3; }
xdotool getwindowname "$win" >"$work/title.txt"
xdotool getwindowgeometry "$win" >"$work/geometry.txt"
sleep 1
"$x11_close" "$win"
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then echo "still running after close" >&2; kill -9 $pid; exit 4; fi
set +e
wait $pid
echo $? >"$work/code.txt"
SESSION
run_window_session "$trelvo" "$x11_close" "$work"

[ "$(cat "$work/title.txt")" = "Trelvo - Только для ОРВЕН-Д2" ] || fail "title: $(cat "$work/title.txt")"
grep -q 'Geometry: 1280x720' "$work/geometry.txt" || fail "geometry: $(cat "$work/geometry.txt")"
[ "$(cat "$work/code.txt")" = 0 ] || fail "exit code after close: $(cat "$work/code.txt"); stderr: $(cat "$work/err.txt")"
echo "real window: title, size, close and exit codes as expected"
