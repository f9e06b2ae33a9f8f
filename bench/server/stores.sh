#!/usr/bin/env bash
# touchline-server's stores side by side at 64 connections on loopback, beside Redis:
#   GetLeaderboard (top 40 of 100,000 players, and 40 at any depth), durable
#   UpdatePlayerStatistics and LoginWithEmailAddress for
#   - SQLite, one process (synchronous=FULL),
#   - PostgreSQL, one process, and four processes on one port (--reuse-port: the
#     kernel spreads wrk's connections over them, so one wrk run loads all four and
#     measures one p99), on a cluster of its own started here with fsync and
#     synchronous_commit on, stopped at the end;
#   - Redis sorted sets in the same run: ZREVRANGE lb 0 39 WITHSCORES, and ZADD both
#     without persistence and with appendfsync always (its durable write);
#   - nginx serving the top-40 answer's very bytes as a file, and one core's Argon2id
#     verifications, in the same round;
# then each store's ratios, as run.sh prints them for SQLite alone.
# Usage: [ROUNDS=3] bench/server/stores.sh [BUILD_DIR]   (default build-server; needs wrk,
# redis-server, redis-tools, nginx and postgresql)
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

# measure NAME DB PROCESSES TICKETS: reads, then writes, each a line "NAME reads|updates RATE P99 NON2XX" in $results.
results=$work/results.txt
measure() {
  local name=$1 db=$2 processes=$3 port i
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
  # The bytes nginx serves: the top-40 answer as the first store gave it.
  [ -s "$work/www/top40.json" ] || save_top40 "$port" "$(head -n1 "$4")" "$work/www/top40.json"
  echo "$name: GetLeaderboard top 40..."
  echo "$name reads $(TICKETS=$4 wrk_run "$root/bench/server/leaderboard.lua" "$port" /Client/GetLeaderboard)" >>"$results"
  echo "$name: GetLeaderboard at any depth..."
  echo "$name deep $(TICKETS=$4 wrk_run "$root/bench/server/leaderboard_deep.lua" "$port" /Client/GetLeaderboard)" >>"$results"
  echo "$name: UpdatePlayerStatistics..."
  echo "$name updates $(TICKETS=$4 wrk_run "$root/bench/server/statistics.lua" "$port" /Client/UpdatePlayerStatistics)" >>"$results"
  echo "$name: LoginWithEmailAddress..."
  echo "$name logins $(duration=5s wrk_run "$root/bench/server/login.lua" "$port" /Client/LoginWithEmailAddress)" >>"$results"
  stop_servers
}

start_redis --appendonly no
plain=$rport
start_redis --appendonly yes --appendfsync always
always=$rport
# On a busy machine the load comes and goes: ROUNDS=3 runs everything three
# times in turn and shows the median of each.
for ((round = 1; round <= ${ROUNDS:-1}; round++)); do
  measure sqlite "$work/bench.db" 1 "$work/sqlite-tickets.txt"
  measure pg1 "$base/bench" 1 "$work/postgres-tickets.txt"
  measure pg4 "$base/bench" 4 "$work/postgres-tickets.txt"
  echo "Redis..."
  rport=$plain
  echo "redis reads $(redis_csv ZREVRANGE lb 0 39 WITHSCORES) 0" >>"$results"
  echo "redis updates $(redis_csv ZADD lb __rand_int__ player:__rand_int__) 0" >>"$results"
  rport=$always
  echo "always updates $(redis_csv ZADD lb __rand_int__ player:__rand_int__) 0" >>"$results"
  echo "nginx: the same top-40 bytes as a file..."
  [ -n "${nport:-}" ] || start_nginx "$work/www"
  echo "nginx reads $(nginx_rate top40.json) 0 0" >>"$results"
  echo "one core: Argon2id verifications..."
  echo "hash logins $("$benchtool" hash-rate 3) 0 0" >>"$results"
done

printf '\n64 connections on loopback, %s cores, %s runs (median of %s), load average %s; p99 in ms\n' \
  "$(nproc)" "$duration" "${ROUNDS:-1}" "$(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$results" "$(nproc)" <<'TABLE'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    name, kind, rate, p99, errors = line.split()
    runs.setdefault((name, kind), []).append((float(rate), float(p99), int(errors)))
cores = int(sys.argv[2])
def rate(name, kind):
    found = runs.get((name, kind))
    return statistics.median(r for r, _, _ in found) if found else None
def cell(name, kind):
    found = runs.get((name, kind))
    if not found:
        return "%10s %7s" % ("", "")
    return "%10.0f %7.1f" % (statistics.median(r for r, _, _ in found), statistics.median(p for _, p, _ in found))
print("%-27s %10s %7s %10s %7s %10s %7s %10s %7s" %
      ("", "top 40/s", "p99", "any page/s", "p99", "updates/s", "p99", "logins/s", "p99"))
stores = [("sqlite", "SQLite, 1 process"), ("pg1", "PostgreSQL, 1 process"), ("pg4", "PostgreSQL, 4 processes")]
for name, label in stores + [("redis", "Redis (no persistence)"), ("always", "Redis (appendfsync always)")]:
    print("%-27s %s %s %s %s" % (label, cell(name, "reads"), cell(name, "deep"), cell(name, "updates"), cell(name, "logins")))
print("%-27s %10.0f" % ("nginx, the top-40 bytes", rate("nginx", "reads") or 0))
print("%-27s %10.1f" % ("Argon2id, one core", rate("hash", "logins") or 0))
# The ratios run.sh prints, for each store, from the medians of the same rounds.
redis, nginx, always, hash = rate("redis", "reads"), rate("nginx", "reads"), rate("always", "updates"), rate("hash", "logins")
print("\nratios (medians of the rounds): top 40 of Redis ZREVRANGE / of nginx; any page of Redis ZREVRANGE;")
print("durable updates of Redis ZADD appendfsync always; logins of %d cores x one core" % cores)
for name, label in stores:
    def ratio(kind, of):
        mine = rate(name, kind)
        return "%5.2f" % (mine / of) if mine is not None and of else "  -  "
    print("%-27s top 40 %s / %s  any page %s  updates %s  logins %s" %
          (label, ratio("reads", redis), ratio("reads", nginx), ratio("deep", redis), ratio("updates", always),
           ratio("logins", cores * hash if hash else None)))
errors = sum(e for found in runs.values() for _, _, e in found)
if errors:
    print("non-2xx answers: %d" % errors)
TABLE
