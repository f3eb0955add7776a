#!/bin/sh
# A throw-away PostgreSQL server for the tests.
#
#   test-postgres.sh start DIR   makes a new cluster in a temporary folder,
#                                starts it on a free port of 127.0.0.1 and
#                                writes DIR/server.env
#   test-postgres.sh stop DIR    stops it and removes the cluster and DIR
#
# The cluster lives under /tmp, not in DIR, because the server user must be
# able to reach it (a build folder below /root is closed to it).
# The server trusts local connections of the user "quillora" and listens on
# loopback only. initdb refuses to run as root, so as root the cluster is run
# by the system user "postgres". Where no server is installed, start says so
# and writes no server.env: the tests then skip their server cases, except
# under CI (CI=true), where that is a failure.
set -eu

action=${1:-}
dir=${2:-}
if [ -z "$action" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  if [ -f "$dir/cluster" ]; then
    cluster=$(cat "$dir/cluster")
    if [ -n "$bindir" ] && [ -d "$cluster/data" ]; then
      as_server_user "$bindir/pg_ctl" -D "$cluster/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$cluster"
  fi
  rm -rf "$dir"
}

case "$action" in
start)
  stop_cluster
  mkdir -p "$dir"
  if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
    echo "no PostgreSQL server installed (Debian package postgresql): server tests are skipped"
    if [ "${CI:-}" = "true" ]; then exit 1; fi
    exit 0
  fi
  cluster=$(mktemp -d /tmp/quillora-pg.XXXXXX)
  echo "$cluster" >"$dir/cluster"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$cluster"
  fi
  as_server_user "$bindir/initdb" -D "$cluster/data" -U quillora -A trust -E UTF8 --no-locale >"$cluster/initdb.log" 2>&1 \
    || { cat "$cluster/initdb.log" >&2; exit 1; }
  # A port from a range that depends on this process, tried until one is free.
  port=$((20000 + $$ % 20000))
  tries=0
  while :; do
    if as_server_user "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 30 \
         -o "-p $port -k $cluster -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null 2>&1; then
      break
    fi
    tries=$((tries + 1))
    if [ "$tries" -ge 20 ]; then
      cat "$cluster/server.log" >&2 || true
      echo "could not start the test server" >&2
      exit 1
    fi
    port=$((port + 7))
  done
  printf 'host=127.0.0.1\nport=%s\nuser=quillora\n' "$port" >"$dir/server.env"
  echo "test server on 127.0.0.1:$port"
  ;;
stop)
  stop_cluster
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
