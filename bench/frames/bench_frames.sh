#!/usr/bin/env bash
# What a frame costs in a real window (Xvfb, the window's own renderer):
# the question screen at rest (its decorations moving, nothing answered) and
# the question screen answered (a wrong then the right answer, the verdict
# effects, the next question). Each figure is the wall time of a run with the
# phase minus one without it, over the phase's frames (sixty a second of
# game time, each stepped and drawn).
# Run from the repository root after ./test (or ./play) built build/.
#   bench/frames/bench_frames.sh   (WINDOW=WxH, 540x960 unless told)
set -euo pipefail
BIN=${BIN:-build/touchline}
WINDOW=${WINDOW:-540x960}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
command -v xvfb-run >/dev/null || { echo "xvfb-run not found (Debian package xvfb)" >&2; exit 1; }

start='set pref gdpr_accept int 1
wait 3.1
set value Params.currentBalls 10
call ModeClassicManager.ChooseMode
call MenuManager.StartGame
frames 1
wait 1'
# Ten questions, each about 3.1 s of game time.
answered='repeat 10
set value Params.lives 10
press ModeClassicManager.ChooseAnswer_$(ModeClassicManager.correctAnswer+1%4+1)
frames 1
press ModeClassicManager.ChooseAnswer_$(ModeClassicManager.correctAnswer+1)
wait 3.05
call ModeClassicManager.ChooseMode
call MenuManager.StartGame
call GameManager.CanvasUnBlock
frames 1
end'
echo "$start" > "$tmp/start.tl"
{ echo "$start"; echo 'wait 10'; } > "$tmp/rest.tl"
{ echo "$start"; echo "$answered"; } > "$tmp/answered.tl"

seconds() {
  local begin end
  begin=$(date +%s.%N)
  rm -rf "$tmp/data"
  xvfb-run -a -s '-screen 0 1280x1024x24' "$BIN" --mute --seed 3 --window "$WINDOW" --script "$tmp/$1.tl" \
    --data-dir "$tmp/data" >/dev/null 2>"$tmp/err" || { tail -n 20 "$tmp/err" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$end - $begin" | bc -l
}

echo "== frames in a $WINDOW window under Xvfb"
base=$(seconds start)
rest=$(seconds rest)
answered=$(seconds answered)
printf "the question screen at rest: %.2f ms a frame (600 frames)\n" "$(echo "($rest - $base) * 1000 / 600" | bc -l)"
printf "the question screen answered: %.2f ms a frame (about 1860 frames)\n" \
  "$(echo "($answered - $base) * 1000 / 1860" | bc -l)"
