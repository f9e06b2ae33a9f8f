#!/bin/sh
# The installed game: install into a temporary prefix, move it (a relocated
# install must still find its files), then from another folder check its
# data, run a short headless script, and validate the desktop entry and the
# AppStream file.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" --component game >/dev/null
mv "$work/prefix" "$work/moved"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$work/moved/bin/touchline" --check-data
printf '%s\n' 'wait 3.1' 'expect scene Main' 'press MenuManager.Accept' 'expect visible MenuManager.mainScreen' \
  'expect text MainCanvas/TopBar/Lives/Count 10' >"$work/script.tl"
TZ=UTC "$work/moved/bin/touchline" --headless --script "$work/script.tl" --data-dir "$work/data" >/dev/null
grep -q "share/touchline" "$work/data/touchline.log" || { echo "the installed game did not read its own files"; exit 1; }
for size in 16x16 32x32 48x48 128x128 256x256 512x512; do
  test -s "$work/moved/share/icons/hicolor/$size/apps/touchline.png" || { echo "no $size icon"; exit 1; }
done
desktop-file-validate "$work/moved/share/applications/touchline.desktop"
appstreamcli validate --no-net "$work/moved/share/metainfo/example.touchline.Touchline.metainfo.xml" >/dev/null
echo "installed game ok"
