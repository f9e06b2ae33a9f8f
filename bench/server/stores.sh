#!/usr/bin/env bash
# touchline-server's stores side by side at 64 connections on loopback, beside Redis:
#   GetLeaderboard (top 40 of 100,000 players) and durable UpdatePlayerStatistics for
#   - SQLite, one process (synchronous=FULL),
#   - PostgreSQL, one process, and four processes on one port (--reuse-port: the
#     kernel spreads wrk's connections over them, so one wrk run loads all four and
#     measures one p99), on a cluster of its own started here with fsync and
#     synchronous_commit on, stopped at the end;
#   - Redis sorted sets in the same run: ZREVRANGE lb 0 39 WITHSCORES, and ZADD both
#     without persistence and with appendfsync always (its durable write).
# Usage: bench/server/stores.sh [BUILD_DIR]   (default build-server; needs wrk,
# redis-server, redis-tools and postgresql)
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench_setup "${1:-$root/build-server}"
benchtool=$bin/bench/touchline-server-benchtool

echo "seeding $players players into SQLite..."
"$benchtool" seed "$work/bench.db" "$players" 1000 "$work/sqlite-tickets.txt" >/dev/null

echo "starting a PostgreSQL cluster..."
# Its own folder beside $work: run as root, the cluster's user must reach it.
pgdir=$(mktemp -d -t touchline-bench-postgres.XXXXXX)
coproc cluster { bash "$root/tests/server/postgres-cluster.sh" "$pgdir" "$(free_port)" durable; }
# Closing its standard input stops the cluster and removes its folder.
bench_on_exit "exec ${cluster[1]}>&-; wait $cluster_PID"
read -r state base <&"${cluster[0]}" || true
[ "$state" = ready ] || { echo "the PostgreSQL cluster did not start: $base"; exit 1; }
export PGCONNECT_TIMEOUT=10
psql -q "$base/postgres" -c "CREATE DATABASE bench" >/dev/null
echo "seeding $players players into PostgreSQL..."
"$benchtool" seed "$base/bench" "$players" 1000 "$work/postgres-tickets.txt" >/dev/null

server_pids=()
stop_servers() {
  local pid
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; done
  server_pids=()
}
bench_on_exit stop_servers

# measure NAME DB PROCESSES TICKETS: reads, then writes; sets NAME_lb, NAME_lb_p99, NAME_st, NAME_st_p99, NAME_err.
measure() {
  local name=$1 db=$2 processes=$3 port i lb lb_p99 lb_err st st_p99 st_err
  port=$(free_port)
  for ((i = 0; i < processes; i++)); do
    # The database (a URL with its password) goes through the environment, never the command line.
    TOUCHLINE_DB=$db "$bin/touchline-server" --listen "127.0.0.1:$port" --reuse-port --title-id BENCH \
      --login-rate 0 --register-rate 0 --read-rate 0 --address-read-rate 0 --workers 128 \
      >"$work/server-$name-$i.log" 2>&1 &
    server_pids+=($!)
  done
  wait_for_health "$port"
  sleep 0.5
  # All of them listening, or the kernel would spread the connections over fewer.
  for ((i = 0; i < processes; i++)); do
    kill -0 "${server_pids[i]}" 2>/dev/null || { echo "$name: server $i stopped:"; tail -n 5 "$work/server-$name-$i.log"; exit 1; }
  done
  echo "$name: GetLeaderboard top 40..."
  read -r lb lb_p99 lb_err < <(TICKETS=$4 wrk_run "$root/bench/server/leaderboard.lua" "$port" /Client/GetLeaderboard)
  echo "$name: UpdatePlayerStatistics..."
  read -r st st_p99 st_err < <(TICKETS=$4 wrk_run "$root/bench/server/statistics.lua" "$port" /Client/UpdatePlayerStatistics)
  stop_servers
  printf -v "${name}_lb" %s "$lb"
  printf -v "${name}_lb_p99" %s "$lb_p99"
  printf -v "${name}_st" %s "$st"
  printf -v "${name}_st_p99" %s "$st_p99"
  printf -v "${name}_err" %s "$((lb_err + st_err))"
}
measure sqlite "$work/bench.db" 1 "$work/sqlite-tickets.txt"
measure pg1 "$base/bench" 1 "$work/postgres-tickets.txt"
measure pg4 "$base/bench" 4 "$work/postgres-tickets.txt"

echo "Redis..."
start_redis --appendonly no
read -r redis_lb redis_lb_p99 < <(redis_csv ZREVRANGE lb 0 39 WITHSCORES)
read -r redis_st redis_st_p99 < <(redis_csv ZADD lb __rand_int__ player:__rand_int__)
start_redis --appendonly yes --appendfsync always
read -r aof_st aof_st_p99 < <(redis_csv ZADD lb __rand_int__ player:__rand_int__)

printf '\n64 connections on loopback, %s cores, %s runs, load average %s; p99 in ms\n' "$(nproc)" "$duration" \
  "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-36s %12s %8s %14s %8s\n' "" "top 40/s" "p99" "updates/s" "p99"
row() { printf '%-36s %12s %8s %14s %8s\n' "$@"; }
row "SQLite, 1 process" "$sqlite_lb" "$sqlite_lb_p99" "$sqlite_st" "$sqlite_st_p99"
row "PostgreSQL, 1 process" "$pg1_lb" "$pg1_lb_p99" "$pg1_st" "$pg1_st_p99"
row "PostgreSQL, 4 processes" "$pg4_lb" "$pg4_lb_p99" "$pg4_st" "$pg4_st_p99"
row "Redis (no persistence)" "$redis_lb" "$redis_lb_p99" "$redis_st" "$redis_st_p99"
row "Redis (appendfsync always)" "" "" "$aof_st" "$aof_st_p99"
[ "$((sqlite_err + pg1_err + pg4_err))" = 0 ] ||
  echo "non-2xx answers: SQLite $sqlite_err, PostgreSQL 1 process $pg1_err, 4 processes $pg4_err"
