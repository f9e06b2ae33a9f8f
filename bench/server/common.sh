# What bench/server's scripts share; sourced after `set -euo pipefail`.
#   bench_setup BUILD_DIR   builds the server and the bench tool, sets $bin, $work, $root
#   bench_on_exit COMMAND   runs COMMAND when the script ends, however it ends
#   free_port, wait_for_health PORT, wrk_run LUA PORT PATH, start_redis, redis_csv ARGS...,
#   save_top40 PORT TICKET FILE, start_nginx FOLDER, nginx_rate FILE
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
connections=64
threads=4
duration=${DURATION:-10s}
players=${PLAYERS:-100000}

bench_cleanups=()
bench_cleanup() {
  local i
  for ((i = ${#bench_cleanups[@]} - 1; i >= 0; i--)); do eval "${bench_cleanups[i]}" || true; done
}
trap bench_cleanup EXIT
bench_on_exit() { bench_cleanups+=("$1"); }

bench_setup() { # BUILD_DIR
  local build=$1 tool
  for tool in wrk redis-server redis-benchmark redis-cli curl python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install wrk redis-server redis-tools curl python3)"; exit 1; }
  done
  cmake --build "$build" --target touchline-server touchline-server-benchtool >/dev/null
  build=$(cd "$build" && pwd)
  # The standalone server build, or the game's build with the server in server/.
  bin=$build
  [ -x "$build/server/touchline-server" ] && bin=$build/server
  work=$(mktemp -d)
  bench_on_exit 'rm -rf "$work"'
}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

wait_for_health() { # PORT
  for _ in $(seq 1 200); do curl -sf "http://127.0.0.1:$1/health" >/dev/null && return 0; sleep 0.05; done
  echo "touchline-server on port $1 did not come up" >&2
  return 1
}

# Prints "requests/s p99-ms non-2xx" of one wrk run (wrk's --latency block: "99%  1.23ms").
wrk_run() { # LUA PORT PATH   (TICKETS: the ticket file)
  PLAYERS=$players wrk -t"$threads" -c"$connections" -d"$duration" --latency -s "$1" \
    "http://127.0.0.1:$2$3" >"$work/wrk.out"
  local rps p99 errors
  rps=$(awk '/Requests\/sec/ {print $2}' "$work/wrk.out")
  p99=$(awk '$1=="99%" {v=$2; if (v ~ /us$/) {sub(/us/,"",v); v/=1000} else if (v ~ /ms$/) {sub(/ms/,"",v)} else if (v ~ /s$/) {sub(/s/,"",v); v*=1000}; print v}' "$work/wrk.out")
  errors=$(awk '/Non-2xx/ {print $5}' "$work/wrk.out")
  echo "$rps ${p99} ${errors:-0}"
}

# Redis on a free port with one sorted set "lb" of $players random scores; sets $rport.
start_redis() { # [redis-server options...]
  rport=$(free_port)
  redis-server --port "$rport" --bind 127.0.0.1 --save '' --dir "$work" --daemonize no "$@" >"$work/redis-$rport.log" 2>&1 &
  bench_on_exit "kill $! 2>/dev/null; wait $! 2>/dev/null"
  for _ in $(seq 1 100); do redis-cli -p "$rport" ping >/dev/null 2>&1 && break; sleep 0.05; done
  python3 -c "
import random
random.seed(42)
for i in range(1, $players + 1):
    print('ZADD lb %d player:%d' % (random.randint(0, 5000), i))
" | redis-cli -p "$rport" --pipe >/dev/null
}

# Prints "requests/s p99-ms" of one redis-benchmark command against $rport.
redis_csv() { # COMMAND...
  # CSV: "test","rps","avg","min","p50","p95","p99","max"
  redis-benchmark -p "$rport" -c "$connections" -n "${REDIS_REQUESTS:-500000}" --threads "$threads" -r "$players" --csv "$@" |
    tail -n1 | tr -d '"' | awk -F, '{print $2, $7}'
}

# The top-40 answer as the game gets it, into FILE (for nginx to serve the same bytes).
save_top40() { # PORT TICKET FILE
  mkdir -p "$(dirname "$3")"
  curl -s -H 'Content-Type: application/json' -H "X-Authorization: $2" \
    -d '{"StatisticName":"rating_classic","StartPosition":0,"MaxResultsCount":40,"ProfileConstraints":{"ShowDisplayName":true,"ShowLocations":true,"ShowAvatarUrl":true}}' \
    "http://127.0.0.1:$1/Client/GetLeaderboard" >"$3"
}

# nginx serving FOLDER's files on a free port (what a read costs at the HTTP layer alone); sets $nport.
start_nginx() { # FOLDER
  nport=$(free_port)
  cat >"$work/nginx.conf" <<NGINX
user root;
worker_processes $(nproc);
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  server { listen 127.0.0.1:$nport; root $1; location / { default_type application/json; } }
}
NGINX
  nginx -c "$work/nginx.conf" -p "$work" &
  bench_on_exit "kill $! 2>/dev/null; wait $! 2>/dev/null"
  # Any answer (a 404 of /) means it listens.
  for _ in $(seq 1 100); do curl -s -o /dev/null "http://127.0.0.1:$nport/" && break; sleep 0.05; done
}

# Requests per second of nginx serving FILE (a name in start_nginx's folder).
nginx_rate() { # FILE
  wrk -t"$threads" -c"$connections" -d"$duration" --latency "http://127.0.0.1:$nport/$1" >"$work/wrk.out"
  awk '/Requests\/sec/ {print $2}' "$work/wrk.out"
}
