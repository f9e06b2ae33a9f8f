#!/usr/bin/env bash
# touchline-server against Redis sorted sets on loopback, side by side:
#   GetLeaderboard (top 40 of 100,000 players) vs ZREVRANGE 0 39 WITHSCORES,
#   UpdatePlayerStatistics (durable: SQLite synchronous=FULL) vs ZADD,
# requests per second and p99 at 64 connections; then logins per second.
# Under attack: pages anywhere down the board, alone and beside the top-40
# readers, and the top-40 readers while 400 slow clients trickle or idle.
# In the same round: Redis ZADD with appendfsync always (its durable write) and
# nginx serving the top-40 answer's very bytes as a file (what a read costs at
# the HTTP layer alone); the ratios print at the end. wrk threads seed apart.
# Usage: bench/server/run.sh [BUILD_DIR]   (default build-server; needs wrk, redis-server, redis-benchmark, nginx)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_setup "${1:-$root/build-server}"

echo "seeding $players players..."
"$bin/bench/touchline-server-benchtool" seed "$work/bench.db" "$players" 1000 "$work/tickets.txt"

port=$(free_port)
"$bin/touchline-server" --listen "127.0.0.1:$port" --db "$work/bench.db" --title-id BENCH \
  --login-rate 0 --register-rate 0 --read-rate 0 --address-read-rate 0 --workers 128 >"$work/server.log" 2>&1 &
server_pid=$!
bench_on_exit 'kill $server_pid 2>/dev/null; wait $server_pid 2>/dev/null'
wait_for_health "$port"
export TICKETS="$work/tickets.txt"
# The top-40 answer as the game gets it, for nginx to serve the same bytes.
save_top40 "$port" "$(head -n1 "$TICKETS")" "$work/www/top40.json"

echo "touchline-server: GetLeaderboard..."
read -r lb_rps lb_p99 lb_err < <(wrk_run "$root/bench/server/leaderboard.lua" "$port" /Client/GetLeaderboard)
echo "touchline-server: GetLeaderboard at any depth..."
read -r dp_rps dp_p99 dp_err < <(wrk_run "$root/bench/server/leaderboard_deep.lua" "$port" /Client/GetLeaderboard)
echo "touchline-server: GetLeaderboard top 40 beside 64 connections of deep pages..."
PLAYERS=$players wrk -t2 -c64 -d"$duration" -s "$root/bench/server/leaderboard_deep.lua" \
  "http://127.0.0.1:$port/Client/GetLeaderboard" >"$work/deep-beside.out" &
deep_pid=$!
read -r bd_rps bd_p99 bd_err < <(wrk_run "$root/bench/server/leaderboard.lua" "$port" /Client/GetLeaderboard)
wait "$deep_pid"
echo "touchline-server: GetLeaderboard top 40 while 400 slow clients trickle or idle..."
slow_seconds=$(( ${duration%s} + 2 ))
python3 "$root/bench/server/slow_clients.py" "$port" 400 3 "$slow_seconds" >"$work/slow.out" &
slow_pid=$!
sleep 1
read -r sl_rps sl_p99 sl_err < <(wrk_run "$root/bench/server/leaderboard.lua" "$port" /Client/GetLeaderboard)
wait "$slow_pid"
slow_closed=$(cat "$work/slow.out")
echo "touchline-server: UpdatePlayerStatistics..."
read -r st_rps st_p99 st_err < <(wrk_run "$root/bench/server/statistics.lua" "$port" /Client/UpdatePlayerStatistics)
echo "touchline-server: LoginWithEmailAddress..."
read -r li_rps li_p99 li_err < <(duration=5s wrk_run "$root/bench/server/login.lua" "$port" /Client/LoginWithEmailAddress)
kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=
hash_rate=$("$bin/bench/touchline-server-benchtool" hash-rate 3)

start_redis --appendonly no
read -r rr_rps rr_p99 < <(redis_csv ZREVRANGE lb 0 39 WITHSCORES)
read -r rz_rps rz_p99 < <(redis_csv ZADD lb __rand_int__ player:__rand_int__)
start_redis --appendonly yes --appendfsync always
read -r ra_rps ra_p99 < <(REDIS_REQUESTS=${REDIS_DURABLE_REQUESTS:-100000} redis_csv ZADD lb __rand_int__ player:__rand_int__)

echo "nginx: the same top-40 bytes as a file..."
start_nginx "$work/www"
ng_rps=$(nginx_rate top40.json)
ng_bytes=$(stat -c %s "$work/www/top40.json")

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
printf '%-44s %14s %10s\n' "Redis ZADD (appendfsync always)" "$ra_rps" "$ra_p99"
printf '%-44s %14s\n' "nginx, the top-40 answer's $ng_bytes bytes" "$ng_rps"
printf '%-44s %14s %10s\n' "LoginWithEmailAddress (all cores)" "$li_rps" "$li_p99"
printf '%-44s %14s\n' "Argon2id verifications, one core" "$hash_rate"
python3 -c "
print('top 40: %.2f of Redis ZREVRANGE, %.2f of nginx' % ($lb_rps / $rr_rps, $lb_rps / $ng_rps))
print('a page at any depth: %.2f of Redis ZREVRANGE' % ($dp_rps / $rr_rps))
print('durable updates: %.2f of Redis ZADD with appendfsync always' % ($st_rps / $ra_rps))
print('logins: %.2f of cores x one core (%d x %s)' % ($li_rps / ($cores * $hash_rate), $cores, '$hash_rate'))"
[ "${lb_err}${dp_err}${bd_err}${sl_err}${st_err}${li_err}" = "000000" ] ||
  echo "non-2xx answers: leaderboard $lb_err, deep $dp_err, beside deep $bd_err, with slow clients $sl_err, statistics $st_err, login $li_err"
