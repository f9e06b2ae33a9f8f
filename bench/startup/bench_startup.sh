#!/usr/bin/env bash
# Start-up and idle costs of the game, measured on this machine:
#  - process start to the main scene ready (the splash skipped with a tap),
#  - the main scene's own build time,
#  - CPU of the idle main menu in a real window (Xvfb) over 10 s,
#  - peak resident memory on the main menu.
# Run from the repository root after ./test (or ./play) built build/.
set -euo pipefail
BIN=${BIN:-build/touchline}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'tap LoaderCanvas/TapToSkip\nframes 1\nexpect scene Main\n' > "$tmp/skip.tl"

echo "== process start to Main ready (20 runs, headless, warm cache, the splash skipped by a tap)"
times=()
ups=()
for i in $(seq 20); do
  rm -rf "$tmp/data"
  start=$(date +%s%N)
  "$BIN" --headless --script "$tmp/skip.tl" --data-dir "$tmp/data" 2>"$tmp/err" >/dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
  ups+=($(grep -o 'Scene Main ready in [0-9.]* ms (process up [0-9.]* ms)' "$tmp/err" | sed 's/.*process up \([0-9.]*\) ms.*/\1/'))
done
printf '%s\n' "${ups[@]}" | sort -n | awk '{a[NR]=$1} END {printf "process start to Main ready: median %.1f ms, min %.1f ms\n", a[int((NR+1)/2)], a[1]}'
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "whole process (start, splash skipped, Main ready, exit): median %.1f ms, min %.1f ms\n", a[int((NR+1)/2)]/1000, a[1]/1000}'
grep -o 'Scene Main ready in [0-9.]* ms' "$tmp/err" | tail -1 || true

echo "== idle main menu in a window (Xvfb), 10 s"
if command -v xvfb-run >/dev/null; then
  rm -rf "$tmp/data"
  xvfb-run -a -s '-screen 0 1280x1024x24' "$BIN" --mute --data-dir "$tmp/data" 2>"$tmp/window.err" &
  sleep 1
  pid=$(pgrep -n -f "$BIN --mute --data-dir $tmp/data" || true)
  sleep 4  # splash (3 s) and the menu's entrance
  ticks=$(getconf CLK_TCK)
  t0=$(awk '{print $14+$15}' /proc/$pid/stat)
  sleep 10
  t1=$(awk '{print $14+$15}' /proc/$pid/stat)
  hwm=$(awk '/VmHWM/ {print $2}' /proc/$pid/status)
  kill "$pid"; wait || true
  awk -v a="$t0" -v b="$t1" -v t="$ticks" 'BEGIN {printf "CPU over 10 s: %.2f%% of one core\n", (b-a)/t/10*100}'
  echo "peak resident memory: $((hwm / 1024)) MB"
  grep -o 'First frame of Main drawn [0-9]* ms after it started' "$tmp/window.err" || true
else
  echo "xvfb-run missing (Debian package xvfb)"
fi
