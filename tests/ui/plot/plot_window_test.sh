#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The plots in a real window under Xvfb: the demo window opens, draws its plots with the
# mouse over one of them, keeps running and exits 0. The screenshot must show the lines in
# their colours. With PLOT_SHOT set, the screenshot is also copied there.
set -euo pipefail
demo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
demo=$1; work=$2
"$demo" 8 >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
win=$(timeout 30 xdotool search --sync --name '^Trelvo plot demo$' | head -n 1)
[ -n "$win" ] || { echo "no window" >&2; kill $pid; exit 3; }
sleep 2
xdotool mousemove --sync 860 170
sleep 1
import -window root "$work/shot.png"
set +e
wait $pid
echo $? >"$work/code.txt"
SESSION
chmod +x "$work/session.sh"
XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" GSETTINGS_BACKEND=memory xvfb-run -a -s "-screen 0 1280x720x24" "$work/session.sh" "$demo" "$work"

[ "$(cat "$work/code.txt")" = 0 ] || fail "exit code $(cat "$work/code.txt"); stderr: $(cat "$work/err.txt")"
if [ -n "${PLOT_SHOT:-}" ]; then
  cp "$work/shot.png" "$PLOT_SHOT"
fi

# Pixels of one colour (within a small tolerance) in the screenshot.
pixels() {
  convert "$work/shot.png" -fuzz 8% -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:round(mean*w*h)]' info:
}
for colour in '#ff0000' '#00ff00' '#0000ff' '#00ffff' '#ff00ff'; do
  count=$(pixels "$colour")
  [ "$count" -ge 300 ] || fail "only $count pixels of $colour: the line is not drawn"
done
echo "plot window: lines drawn in every colour, exit code 0"
