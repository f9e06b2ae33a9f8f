#!/usr/bin/env bash
# Resident memory over a long classic session, drawn frame by frame in a real
# window (Xvfb, the window's own renderer): questions answered (a wrong answer
# then the right one), the result screen, the next question; every twenty
# questions back to the menu and a reload of the main scene. Prints the
# resident memory after a first warm-up round and at the end, and the growth,
# each taken on the menu once it has rested longer than the drawing keeps
# what it no longer draws (so that both count what the menu holds, not what
# the last effects left).
# Run from the repository root after ./test (or ./play) built build/.
#   bench/memory/bench_memory.sh [GAME_MINUTES]   (60 unless told)
# WINDOW=WxH sets the window (540x960 unless told; the smallest, 270x480,
# draws the same things four times cheaper).
set -euo pipefail
BIN=${BIN:-build/touchline}
WINDOW=${WINDOW:-540x960}
minutes=${1:-60}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
command -v xvfb-run >/dev/null || { echo "xvfb-run not found (Debian package xvfb)" >&2; exit 1; }

# One round: twenty questions and their result screens (about 67 s of game
# time), back to the menu and the main scene loaded afresh.
round='set value Params.currentBalls 10
call ModeClassicManager.ChooseMode
call MenuManager.StartGame
frames 1
repeat 20
set value Params.lives 10
press ModeClassicManager.ChooseAnswer_$(ModeClassicManager.correctAnswer+1%4+1)
frames 1
press ModeClassicManager.ChooseAnswer_$(ModeClassicManager.correctAnswer+1)
wait 3.05
expect visible MenuManager.resultScreen
call ModeClassicManager.ChooseMode
call MenuManager.StartGame
call GameManager.CanvasUnBlock
frames 1
end
press ModeClassicManager.ChooseAnswer_$(ModeClassicManager.correctAnswer+1)
wait 3.05
press ResultManager.BackMenu
wait 0.5
call MenuManager.BackFromTopLeague
wait 3.1'
settled='wait 12
memory'
rounds=$(( (minutes * 60 + 66) / 67 ))
{
  echo 'set pref gdpr_accept int 1'
  echo 'wait 3.1'
  echo "$round"
  echo "$settled"
  echo "repeat $rounds"
  echo "$round"
  echo "$settled"
  echo 'end'
} > "$tmp/session.tl"

echo "== $rounds rounds of twenty questions (about $(( rounds * 67 / 60 )) minutes of game time) in a $WINDOW window under Xvfb"
start=$(date +%s)
set +e
xvfb-run -a -s '-screen 0 1280x1024x24' "$BIN" --mute --seed 3 --window "$WINDOW" --script "$tmp/session.tl" --data-dir "$tmp/data" \
  >"$tmp/out" 2>"$tmp/err"
rc=$?
set -e
end=$(date +%s)
# After the warm-up, after every round (the highest of those too), at the end.
grep 'Resident memory' "$tmp/out" | sed -n '1p;$p' || true
awk '/Resident memory: [0-9.]+ MB/ {v[++n]=$3; if ($3 > top) top=$3} END {
  if (n >= 2) printf "after the warm-up round %.1f MB, at the end %.1f MB (highest %.1f MB): growth %.1f MB (target under 5 MB: %s)\n",
    v[1], v[n], top, v[n] - v[1], (v[n] - v[1] < 5) ? "met" : "missed" }' "$tmp/out"
# Sixty frames to a second of game time, each stepped and drawn.
frames=$(( (rounds + 1) * (67 + 12) * 60 ))
echo "wall time $(( end - start )) s, exit $rc: about $(( (end - start) * 1000000 / frames )) us a frame"
if [ "$rc" -ne 0 ]; then tail -n 20 "$tmp/err" >&2; fi
exit "$rc"
