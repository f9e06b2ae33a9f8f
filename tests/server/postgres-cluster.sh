#!/usr/bin/env bash
# A private PostgreSQL cluster for the server's tests and benchmarks, reached only
# through its socket in its own folder (no TCP port that another process could take).
#   postgres-cluster.sh DIR PORT [durable|standby]
# DIR is an empty folder of the caller's (removed at the end), PORT the number in the
# socket's name (any will do: the folder is the cluster's own); "durable" keeps fsync
# on (for benchmarks), otherwise commits never wait for the disk. "standby" also
# makes a synchronous streaming standby of it (pg_basebackup with a replication
# slot, in DIR/standby, its socket in DIR/standby-socket, replicating through the
# primary's socket): a commit on the primary returns once the standby has it.
# Prints one line, "ready postgresql://USER:PASSWORD@%2FDIR:PORT" (the folder
# percent-encoded, as libpq reads a socket folder in a URL; with "standby" the
# standby's URL follows, space apart) or "failed: why", keeps the cluster running
# until its standard input closes (the caller ended, however it ended), then
# stops the clusters and removes DIR. The primary's postmaster writes its process
# id in DIR/data/postmaster.pid, as always.
# Run as root, the cluster runs as the postgres system user (or nobody).
set -uo pipefail
dir=$1 port=$2 mode=${3:-}
pid= standby_pid=

stop_postgres() { # PID
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill -INT "$1" 2>/dev/null # fast shutdown
    for _ in $(seq 1 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
  fi
}
finish() {
  stop_postgres "$standby_pid"
  stop_postgres "$pid"
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP
fail() {
  echo "failed: $*"
  exit 1
}

bindir=
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r) "$(pg_config --bindir 2>/dev/null)"; do
  if [ -x "$candidate/initdb" ] && [ -x "$candidate/postgres" ] && [ -x "$candidate/pg_isready" ]; then
    bindir=$candidate
    break
  fi
done
[ -n "$bindir" ] || fail "PostgreSQL is not installed: apt-get install postgresql"

# The server refuses to run as root: give the folder to an unprivileged user.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=postgres
  id -u "$user" >/dev/null 2>&1 || user=nobody
  chown "$user:$(id -gn "$user")" "$dir" || fail "cannot give $dir to $user"
  as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups --)
  "${as_user[@]}" test -w "$dir" -a -x "$bindir/postgres" ||
    fail "$user cannot reach $dir or run $bindir/postgres (is a parent folder closed to other users?)"
fi
chmod 700 "$dir"
cd "$dir" || fail "cannot enter $dir"
# The caller's PostgreSQL settings must not leak into this cluster.
unset PGDATA PGHOST PGPORT PGUSER PGDATABASE PGPASSWORD PGSERVICE PGOPTIONS

password=$(head -c 18 /dev/urandom | base64 | tr '+/' '-_')
(umask 077 && printf '%s\n' "$password" >"$dir/password") || fail "cannot write in $dir"
[ ${#as_user[@]} -eq 0 ] || chown "$user" "$dir/password"
"${as_user[@]}" "$bindir/initdb" -D "$dir/data" -U touchline --pwfile="$dir/password" -A scram-sha-256 \
  -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1 ||
  fail "initdb: $(tail -n 5 "$dir/initdb.log" | tr '\n' ' ')"
[ "$mode" = standby ] || rm -f "$dir/password"

settings=(-c listen_addresses='' -c max_connections=400 -c shared_buffers=128MB -c log_min_messages=warning)
# Durability is not what the tests check: no fsync, no full-page images.
[ "$mode" = durable ] || [ "$mode" = standby ] || settings+=(-c fsync=off -c full_page_writes=off)
# The standby's commits count: a commit waits until the standby has flushed it.
# The standby runs as the primary does but waits for no standby of its own
# (once promoted, it takes writes alone).
standby_settings=("${settings[@]}" -c fsync=off)
[ "$mode" = standby ] && settings+=(-c wal_level=replica -c max_wal_senders=4 -c max_replication_slots=4
  -c synchronous_standby_names=standby1 -c fsync=off)
"${as_user[@]}" "$bindir/postgres" -D "$dir/data" -p "$port" -k "$dir" "${settings[@]}" \
  >"$dir/postgres.log" 2>&1 </dev/null &
pid=$!
for _ in $(seq 1 300); do
  "$bindir/pg_isready" -q -h "$dir" -p "$port" && break
  kill -0 "$pid" 2>/dev/null || fail "postgres stopped: $(tail -n 5 "$dir/postgres.log" | tr '\n' ' ')"
  sleep 0.1
done
"$bindir/pg_isready" -q -h "$dir" -p "$port" || fail "postgres did not start within 30 s in $dir"

encode() { printf '%s' "$1" | sed -e 's/%/%25/g' -e 's|/|%2F|g' -e 's/ /%20/g' -e 's/@/%40/g' -e 's/:/%3A/g'; }
host=$(encode "$dir")
standby_url=
if [ "$mode" = standby ]; then
  # The standby as an operator makes one: a base backup over the replication
  # protocol with a slot of its own, then recovery that streams from the primary.
  mkdir -p "$dir/standby-socket" && chmod 700 "$dir/standby-socket"
  [ ${#as_user[@]} -eq 0 ] || chown "$user" "$dir/standby-socket"
  PGPASSWORD=$(cat "$dir/password") "${as_user[@]}" "$bindir/pg_basebackup" -h "$dir" -p "$port" -U touchline \
    -D "$dir/standby" -X stream -C -S standby1 --no-sync >"$dir/basebackup.log" 2>&1 ||
    fail "pg_basebackup: $(tail -n 5 "$dir/basebackup.log" | tr '\n' ' ')"
  "${as_user[@]}" touch "$dir/standby/standby.signal"
  printf "primary_conninfo = 'host=%s port=%s user=touchline password=%s application_name=standby1'\nprimary_slot_name = 'standby1'\n" \
    "$dir" "$port" "$(cat "$dir/password")" | "${as_user[@]}" tee -a "$dir/standby/postgresql.auto.conf" >/dev/null
  rm -f "$dir/password"
  "${as_user[@]}" "$bindir/postgres" -D "$dir/standby" -p "$port" -k "$dir/standby-socket" "${standby_settings[@]}" \
    >"$dir/standby.log" 2>&1 </dev/null &
  standby_pid=$!
  for _ in $(seq 1 300); do
    "$bindir/pg_isready" -q -h "$dir/standby-socket" -p "$port" && break
    kill -0 "$standby_pid" 2>/dev/null || fail "the standby stopped: $(tail -n 5 "$dir/standby.log" | tr '\n' ' ')"
    sleep 0.1
  done
  "$bindir/pg_isready" -q -h "$dir/standby-socket" -p "$port" || fail "the standby did not start within 30 s"
  standby_url=" postgresql://touchline:$password@$(encode "$dir/standby-socket"):$port"
fi
echo "ready postgresql://touchline:$password@$host:$port$standby_url"
exec >/dev/null
cat >/dev/null # until the caller closes our standard input
