#!/usr/bin/env bash
# touchline-server against Redis sorted sets on loopback, side by side:
#   GetLeaderboard (top 40 of 100,000 players) vs ZREVRANGE 0 39 WITHSCORES,
#   UpdatePlayerStatistics (durable: SQLite synchronous=FULL) vs ZADD,
# requests per second and p99 at 64 connections; then logins per second.
# Under attack: pages anywhere down the board, alone and beside the top-40
# readers, and the top-40 readers while 400 slow clients trickle or idle.
# Usage: bench/server/run.sh [BUILD_DIR]   (default build-server; needs wrk, redis-server, redis-benchmark)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-server}
players=${PLAYERS:-100000}
duration=${DURATION:-10s}
connections=64
threads=4
for tool in wrk redis-server redis-benchmark redis-cli; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install wrk redis-server redis-tools)"; exit 1; }
done
cmake --build "$build" --target touchline-server touchline-server-benchtool >/dev/null
build=$(cd "$build" && pwd)
# The standalone server build, or the game's build with the server in server/.
bin=$build
[ -x "$build/server/touchline-server" ] && bin=$build/server

work=$(mktemp -d)
server_pid= redis_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$redis_pid" ] && kill "$redis_pid" 2>/dev/null && wait "$redis_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

echo "seeding $players players..."
"$bin/bench/touchline-server-benchtool" seed "$work/bench.db" "$players" 1000 "$work/tickets.txt"

port=$(free_port)
"$bin/touchline-server" --listen "127.0.0.1:$port" --db "$work/bench.db" --title-id BENCH \
  --login-rate 0 --register-rate 0 --read-rate 0 --address-read-rate 0 --workers 128 >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do curl -sf "http://127.0.0.1:$port/health" >/dev/null && break; sleep 0.05; done

# wrk's --latency block: "99%  1.23ms" -> milliseconds
wrk_run() { # script path
  TICKETS="$work/tickets.txt" PLAYERS=1000 wrk -t"$threads" -c"$connections" -d"$duration" --latency -s "$1" \
    "http://127.0.0.1:$port$2" >"$work/wrk.out"
  local rps p99 errors
  rps=$(awk '/Requests\/sec/ {print $2}' "$work/wrk.out")
  p99=$(awk '$1=="99%" {v=$2; if (v ~ /us$/) {sub(/us/,"",v); v/=1000} else if (v ~ /ms$/) {sub(/ms/,"",v)} else if (v ~ /s$/) {sub(/s/,"",v); v*=1000}; print v}' "$work/wrk.out")
  errors=$(awk '/Non-2xx/ {print $5}' "$work/wrk.out")
  echo "$rps ${p99} ${errors:-0}"
}

echo "touchline-server: GetLeaderboard..."
read -r lb_rps lb_p99 lb_err < <(wrk_run "$root/bench/server/leaderboard.lua" /Client/GetLeaderboard)
echo "touchline-server: GetLeaderboard at any depth..."
read -r dp_rps dp_p99 dp_err < <(wrk_run "$root/bench/server/leaderboard_deep.lua" /Client/GetLeaderboard)
echo "touchline-server: GetLeaderboard top 40 beside 64 connections of deep pages..."
TICKETS="$work/tickets.txt" PLAYERS=$players wrk -t2 -c64 -d"$duration" -s "$root/bench/server/leaderboard_deep.lua" \
  "http://127.0.0.1:$port/Client/GetLeaderboard" >"$work/deep-beside.out" &
deep_pid=$!
read -r bd_rps bd_p99 bd_err < <(wrk_run "$root/bench/server/leaderboard.lua" /Client/GetLeaderboard)
wait "$deep_pid"
echo "touchline-server: GetLeaderboard top 40 while 400 slow clients trickle or idle..."
slow_seconds=$(( ${duration%s} + 2 ))
python3 "$root/bench/server/slow_clients.py" "$port" 400 3 "$slow_seconds" >"$work/slow.out" &
slow_pid=$!
sleep 1
read -r sl_rps sl_p99 sl_err < <(wrk_run "$root/bench/server/leaderboard.lua" /Client/GetLeaderboard)
wait "$slow_pid"
slow_closed=$(cat "$work/slow.out")
echo "touchline-server: UpdatePlayerStatistics..."
read -r st_rps st_p99 st_err < <(wrk_run "$root/bench/server/statistics.lua" /Client/UpdatePlayerStatistics)
echo "touchline-server: LoginWithEmailAddress..."
duration=5s read -r li_rps li_p99 li_err < <(wrk_run "$root/bench/server/login.lua" /Client/LoginWithEmailAddress)
kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=
hash_rate=$("$bin/bench/touchline-server-benchtool" hash-rate 3)

rport=$(free_port)
redis-server --port "$rport" --bind 127.0.0.1 --save '' --appendonly no --daemonize no >"$work/redis.log" 2>&1 &
redis_pid=$!
for _ in $(seq 1 100); do redis-cli -p "$rport" ping >/dev/null 2>&1 && break; sleep 0.05; done
python3 -c "
import random
random.seed(42)
for i in range(1, $players + 1):
    print('ZADD lb %d player:%d' % (random.randint(0, 5000), i))
" | redis-cli -p "$rport" --pipe >/dev/null
redis_requests=${REDIS_REQUESTS:-500000}
redis_csv() { redis-benchmark -p "$rport" -c "$connections" -n "$redis_requests" --threads "$threads" -r "$players" --csv "$@" | tail -n1; }
# CSV: "test","rps","avg","min","p50","p95","p99","max"
read -r rr_rps rr_p99 < <(redis_csv ZREVRANGE lb 0 39 WITHSCORES | tr -d '"' | awk -F, '{print $2, $7}')
read -r rz_rps rz_p99 < <(redis_csv ZADD lb __rand_int__ player:__rand_int__ | tr -d '"' | awk -F, '{print $2, $7}')

cores=$(nproc)
printf '\n%-44s %14s %10s\n' "64 connections on loopback, $cores cores" "requests/s" "p99 ms"
printf '%-44s %14s %10s\n' "GetLeaderboard top 40 of $players" "$lb_rps" "$lb_p99"
printf '%-44s %14s %10s\n' "Redis ZREVRANGE lb 0 39 WITHSCORES" "$rr_rps" "$rr_p99"
printf '%-44s %14s %10s\n' "GetLeaderboard 40 at any depth of $players" "$dp_rps" "$dp_p99"
printf '%-44s %14s %10s\n' "GetLeaderboard top 40 beside 64 deep readers" "$bd_rps" "$bd_p99"
printf '%-44s %14s %10s\n' "GetLeaderboard top 40 with 400 slow clients" "$sl_rps" "$sl_p99"
printf '%-44s %14s\n' "  slow connections the server hung up on" "$slow_closed"
printf '%-44s %14s %10s\n' "UpdatePlayerStatistics (durable)" "$st_rps" "$st_p99"
printf '%-44s %14s %10s\n' "Redis ZADD (in memory, no persistence)" "$rz_rps" "$rz_p99"
printf '%-44s %14s %10s\n' "LoginWithEmailAddress (all cores)" "$li_rps" "$li_p99"
printf '%-44s %14s\n' "Argon2id verifications, one core" "$hash_rate"
python3 -c "print('leaderboard reads: %.0f%% of Redis' % (100.0 * $lb_rps / $rr_rps))"
[ "${lb_err}${dp_err}${bd_err}${sl_err}${st_err}${li_err}" = "000000" ] ||
  echo "non-2xx answers: leaderboard $lb_err, deep $dp_err, beside deep $bd_err, with slow clients $sl_err, statistics $st_err, login $li_err"
