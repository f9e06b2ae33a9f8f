#!/bin/sh
# The two Debian packages: made by CPack, they hold the expected files and
# declare what they need.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
game=$(ls "$work"/touchline_*.deb)
server=$(ls "$work"/touchline-server_*.deb)
dpkg-deb -c "$game" >"$work/game.txt"
dpkg-deb -c "$server" >"$work/server.txt"
has() { grep -q " \./$2\$" "$work/$1.txt" || { echo "the $1 package lacks $2"; exit 1; }; }
needs() { dpkg-deb -f "$1" Depends | grep -q "$2" || { echo "$(basename "$1") does not depend on $2"; exit 1; }; }
has game usr/bin/touchline
has game usr/share/applications/touchline.desktop
has game usr/share/icons/hicolor/256x256/apps/touchline.png
has game usr/share/metainfo/example.touchline.Touchline.metainfo.xml
has game usr/share/touchline/tables/players.csv
has game usr/share/touchline/scenes/Main.layout
has game usr/share/touchline/ui/logo.png
needs "$game" libsdl2-2.0-0
needs "$game" geoip-database
has server usr/bin/touchline-server
has server usr/lib/systemd/system/touchline-server.service
has server etc/default/touchline-server
grep " \./etc/default/touchline-server\$" "$work/server.txt" | grep -q "^-rw------- root/root" ||
  { echo "the options file, which may hold the database's password, is readable by others"; exit 1; }
needs "$server" adduser
needs "$server" libpq5
dpkg-deb -I "$server" conffiles | grep -q /etc/default/touchline-server || { echo "the options file is no conffile"; exit 1; }
dpkg-deb -I "$server" postinst | grep -q "adduser --system" || { echo "no user for the service"; exit 1; }
if grep -q "touchline-server" "$work/game.txt"; then echo "the game package holds the server"; exit 1; fi
echo "packages ok"
