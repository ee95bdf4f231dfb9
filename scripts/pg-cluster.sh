#!/usr/bin/env bash
# The private PostgreSQL 15 cluster of this checkout: start | stop | status.
# It listens on 127.0.0.1 only; its socket folder is inside its data folder.
set -euo pipefail
. "$(dirname "$0")/env.sh"
jvr_load_credentials

data=$JVR_PG_DIR/data
log=$JVR_PG_DIR/server.log

init_cluster() {
  mkdir -p "$JVR_PG_DIR/run"
  chown -R "$JVR_PG_OS_USER:" "$JVR_PG_DIR"
  chmod 0700 "$JVR_PG_DIR"
  local pwfile=$JVR_PG_DIR/superpass
  (umask 077; printf '%s\n' "$JVR_PG_SUPERPASSWORD" > "$pwfile")
  chown "$JVR_PG_OS_USER:" "$pwfile"
  jvr_as_pg "$JVR_PG_BIN/initdb" -D "$data" -U postgres --pwfile="$pwfile" \
    --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 --lc-messages=C >/dev/null
  rm -f "$pwfile"
  cat >> "$data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $JVR_PG_PORT
unix_socket_directories = '$JVR_PG_DIR/run'
max_connections = 200
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 256MB
lc_messages = 'C'
timezone = 'UTC'
log_min_messages = warning
CONF
}

running() {
  jvr_as_pg "$JVR_PG_BIN/pg_ctl" -D "$data" status >/dev/null 2>&1
}

case "${1:-}" in
  start)
    [ -f "$data/PG_VERSION" ] || init_cluster
    if ! running; then
      jvr_as_pg "$JVR_PG_BIN/pg_ctl" -D "$data" -l "$log" -o "-p $JVR_PG_PORT" -w -t 60 start >/dev/null
    fi
    echo "pg-cluster: running on $JVR_PG_HOST:$JVR_PG_PORT ($JVR_PG_DIR)"
    ;;
  stop)
    if [ -f "$data/PG_VERSION" ] && running; then
      jvr_as_pg "$JVR_PG_BIN/pg_ctl" -D "$data" -m fast -w stop >/dev/null
    fi
    echo "pg-cluster: stopped"
    ;;
  status)
    if [ -f "$data/PG_VERSION" ] && running; then echo "running on $JVR_PG_HOST:$JVR_PG_PORT"; else echo "stopped"; exit 3; fi
    ;;
  *)
    echo "usage: $0 start|stop|status" >&2; exit 2 ;;
esac
