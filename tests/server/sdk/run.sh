#!/usr/bin/env bash
# The official Node SDK (npm playfab-sdk) against touchline-server over TLS
# on loopback, with a certificate made here and trusted via NODE_EXTRA_CA_CERTS.
# Usage: run.sh TOUCHLINE_SERVER NODE_MODULES
set -euo pipefail
server_bin=$1 node_modules=$2
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v node >/dev/null 2>&1; then
  echo "SKIPPED: node is not installed, so the Node SDK conformance test cannot run"
  exit 77
fi
if [ ! -d "$node_modules/playfab-sdk" ]; then
  echo "FAILED: $node_modules/playfab-sdk is missing; run 'npm install' at the repository root"
  exit 1
fi

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1

"$server_bin" --listen 127.0.0.1:0 --db "$work/server.db" --title-id 7A3F1 \
  --tls-cert "$work/cert.pem" --tls-key "$work/key.pem" --default-country FR \
  >"$work/server.log" 2>&1 &
server_pid=$!

port=
for _ in $(seq 1 200); do
  port=$(sed -n 's|.*listening on https://127.0.0.1:\([0-9]*\).*|\1|p' "$work/server.log" | head -n1)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; exit 1; }
  sleep 0.05
done
[ -n "$port" ] || { echo "server did not start"; cat "$work/server.log"; exit 1; }

status=0
NODE_PATH="$node_modules" NODE_EXTRA_CA_CERTS="$work/cert.pem" \
  node "$here/conformance.js" "https://127.0.0.1:$port" 7A3F1 || status=$?
if [ "$status" -ne 0 ]; then echo "--- server log"; cat "$work/server.log"; fi
exit "$status"
