#!/usr/bin/env bash
# A private PostgreSQL cluster for this checkout: start | stop | status | psql [args] | url [db [user]]
#   | standby start|stop|status|url [db [user]]
#
# The cluster lives in .run/pg of the checkout when the system user "postgres" can reach that
# folder, else in /tmp/fluxo-pg-<hash of the checkout path>. It listens on a unix socket in that
# folder only (no TCP port). FLUXO_PG_DIR overrides the folder (scripts/test.sh uses a throw-away
# one); FLUXO_DB_NAME the database name (default fluxo).
#
# "standby" runs a hot-standby replica of that cluster on the same machine, fed by streaming
# replication: a base backup (pg_basebackup -R) in the folder's standby/ with its own socket
# there, read-only, replaying every change of the primary. "standby url" gives its URI; the
# replica is made again from a fresh backup when its folder is removed.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
dbname=${FLUXO_DB_NAME:-fluxo}
pguser=postgres
port=5432

pgbin=""
for d in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
  if [ -x "$d/pg_ctl" ]; then pgbin=$d; break; fi
done
if [ -z "$pgbin" ]; then
  echo "db.sh: PostgreSQL server programs not found; run scripts/setup.sh first" >&2
  exit 2
fi

as_pg() {
  if [ "$(id -un)" = "$pguser" ]; then "$@"; else runuser -u "$pguser" -- "$@"; fi
}

can_reach() {  # can the postgres user create and use this folder?
  local dir=$1
  mkdir -p "$dir" 2>/dev/null || return 1
  if [ "$(id -u)" -eq 0 ]; then chown "$pguser": "$dir" 2>/dev/null || return 1; fi
  as_pg test -w "$dir" -a -x "$dir" 2>/dev/null
}

pick_dir() {
  if [ -n "${FLUXO_PG_DIR:-}" ]; then echo "$FLUXO_PG_DIR"; return; fi
  local local_dir="$top/.run/pg"
  # a unix socket path must stay short (107 bytes); leave room for /.s.PGSQL.5432.lock
  if [ ${#local_dir} -le 80 ] && can_reach "$local_dir"; then
    echo "$local_dir"
  else
    echo "/tmp/fluxo-pg-$(printf '%s' "$top" | sha1sum | cut -c1-12)"
  fi
}

dir=$(pick_dir)
data="$dir/data"
log="$dir/server.log"

ensure_dir() {
  if ! can_reach "$dir"; then
    echo "db.sh: the folder $dir cannot be used by the system user '$pguser'" \
         "(create it or set FLUXO_PG_DIR to a folder that user can write)" >&2
    exit 2
  fi
  if [ ${#dir} -gt 90 ]; then
    echo "db.sh: the folder $dir is too long for a unix socket path; set FLUXO_PG_DIR" >&2
    exit 2
  fi
}

ensure_user() {
  if ! id "$pguser" >/dev/null 2>&1; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "db.sh: the system user '$pguser' does not exist; run as root or install postgresql" >&2
      exit 2
    fi
    useradd --system --home-dir /var/lib/postgresql --shell /bin/bash "$pguser"
  fi
}

# uri_in SOCKET_DIR [database [user]]: the URI of a server of this checkout.
uri_in() {
  local sockdir=$1 name=${2:-$dbname} user=${3:-$pguser}
  echo "postgresql://$user@/$name?host=$sockdir&port=$port"
}
url() { uri_in "$dir" "$@"; }

# server_running DATA: is the server of that data folder up?
server_running() {
  [ -f "$1/postmaster.pid" ] && as_pg "$pgbin/pg_ctl" -D "$1" status >/dev/null 2>&1
}
running() { server_running "$data"; }

# stop_server NAME DATA: stops it when it runs and says which it was.
stop_server() {
  if server_running "$2"; then
    as_pg "$pgbin/pg_ctl" -D "$2" -w -t 60 -m fast stop >/dev/null
    echo "db.sh: $1 stopped"
  else
    echo "db.sh: $1 not running"
  fi
}

# start_server NAME DATA LOG SOCKET_DIR "EXTRA OPTIONS": a server of this checkout, listening on
# its socket folder only, without fsync (a throw-away cluster); its log's end when it fails.
start_server() {
  local name=$1 datadir=$2 logfile=$3 sockdir=$4 extra=$5
  if ! as_pg "$pgbin/pg_ctl" -D "$datadir" -l "$logfile" -w -t 60 start \
      -o "-c listen_addresses='' -k $sockdir -p $port -c fsync=off $extra" >/dev/null; then
    echo "db.sh: the $name did not start; its log says:" >&2
    tail -n 20 "$logfile" >&2
    exit 2
  fi
}

start() {
  ensure_user
  ensure_dir
  if [ ! -f "$data/PG_VERSION" ]; then
    as_pg "$pgbin/initdb" -D "$data" -U "$pguser" --auth=trust -E UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 2; }
  fi
  if running; then
    echo "db.sh: already running in $dir"
  else
    # wal_keep_size: a standby that falls behind for a while still finds the WAL it needs
    start_server server "$data" "$log" "$dir" \
      "-c synchronous_commit=off -c full_page_writes=off -c wal_keep_size=256MB"
    echo "db.sh: started in $dir"
  fi
  if ! as_pg "$pgbin/psql" -h "$dir" -p "$port" -U "$pguser" -d postgres -Atqc \
      "select 1 from pg_database where datname = '$dbname'" | grep -q 1; then
    as_pg "$pgbin/createdb" -h "$dir" -p "$port" -U "$pguser" "$dbname"
  fi
}

stop() { stop_server server "$data"; }

sdir="$dir/standby"
sdata="$sdir/data"
slog="$sdir/server.log"

standby_url() { uri_in "$sdir" "$@"; }
standby_running() { server_running "$sdata"; }

standby() {
  local sub=${1:-status}
  shift || true
  case "$sub" in
    start)
      if ! running; then
        echo "db.sh: the primary is not running; 'db.sh start' first" >&2
        exit 2
      fi
      if standby_running; then
        echo "db.sh: standby already running in $sdir"
        return
      fi
      if [ ! -f "$sdata/PG_VERSION" ]; then
        rm -rf "$sdata"
        mkdir -p "$sdir"
        chown "$pguser": "$sdir" 2>/dev/null || true
        # a base backup that writes its own connection to the primary (-R: standby.signal and
        # primary_conninfo over the primary's socket)
        if ! as_pg "$pgbin/pg_basebackup" -h "$dir" -p "$port" -U "$pguser" -D "$sdata" -R \
            -X stream -c fast >"$sdir/basebackup.log" 2>&1; then
          echo "db.sh: the base backup of the primary failed:" >&2
          cat "$sdir/basebackup.log" >&2
          exit 2
        fi
      fi
      start_server standby "$sdata" "$slog" "$sdir" "-c hot_standby=on -c hot_standby_feedback=on"
      echo "db.sh: standby started in $sdir"
      ;;
    stop) stop_server standby "$sdata" ;;
    status)
      if standby_running; then
        echo "standby running in $sdir; $(standby_url)"
      else
        echo "standby not running ($sdir)"
        exit 3
      fi
      ;;
    url) standby_url "$@" ;;
    *) echo "usage: db.sh standby start|stop|status|url [database [user]]" >&2; exit 2 ;;
  esac
}

cmd=${1:-status}
shift || true
case "$cmd" in
  start) start ;;
  stop)
    if standby_running; then standby stop; fi
    stop ;;
  status)
    if running; then echo "running in $dir; $(url)"; else echo "not running ($dir)"; exit 3; fi ;;
  psql) exec psql "$(url)" "$@" ;;
  url) url "$@" ;;
  dir) echo "$dir" ;;
  standby) standby "$@" ;;
  *) echo "usage: db.sh start|stop|status|psql [args]|url [database [user]]|dir|standby ..." >&2; exit 2 ;;
esac
