#!/bin/sh
# Sets up the shared database of a shop on this computer (Debian or Ubuntu),
# the one that every counter's Quillora connects to. Run it once, as root:
#
#   sudo scripts/setup-postgres-server.sh -n 192.168.1.0/24
#
#   -n NETWORK   the shop's network, whose computers may connect
#                (default 192.168.1.0/24; see `ip -4 addr` on a counter)
#   -d DATABASE  the database to make (default quillora)
#   -u USER      the account the counters log in with (default quillora);
#                it owns the database, so the program can lay down its tables
#
# The password of the account is asked for (or taken from the environment
# variable QUILLORA_DB_PASSWORD). The script installs PostgreSQL when it is
# missing, makes the account and the database (or sets the password and the
# owner again when they exist), lets the server listen on the network, and
# adds one line to pg_hba.conf that lets the shop's network in with a
# password (scram-sha-256) to this database only. Running it again changes
# nothing that is already so.
set -eu

network=192.168.1.0/24
database=quillora
user=quillora
while getopts n:d:u:h option; do
  case "$option" in
  n) network=$OPTARG ;;
  d) database=$OPTARG ;;
  u) user=$OPTARG ;;
  *)
    sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
  esac
done

if [ "$(id -u)" -ne 0 ]; then
  echo "Run it as root: sudo $0 $*" >&2
  exit 1
fi
case "$network" in
*/*) ;;
*)
  echo "The network is written like 192.168.1.0/24 (address/prefix length)." >&2
  exit 2
  ;;
esac

if ! command -v psql >/dev/null 2>&1 || ! ls /usr/lib/postgresql/*/bin/postgres >/dev/null 2>&1; then
  echo "Installing PostgreSQL ..."
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q postgresql
fi

if [ -z "${QUILLORA_DB_PASSWORD:-}" ]; then
  printf 'Password for the account %s: ' "$user"
  stty -echo 2>/dev/null || true
  read -r QUILLORA_DB_PASSWORD
  stty echo 2>/dev/null || true
  echo
fi
if [ -z "$QUILLORA_DB_PASSWORD" ]; then
  echo "An empty password is not accepted over the network." >&2
  exit 1
fi

# Every statement as the server's own administrator, through its socket
# (PGHOST and PGPORT name another server when set).
as_postgres() {
  runuser -u postgres -- psql -X -q -v ON_ERROR_STOP=1 "$@"
}

# The account (passwords as scram-sha-256) and the database it owns. Its
# name and password go in as psql variables, quoted by the server.
PGPASSWORD_FOR_ROLE=$QUILLORA_DB_PASSWORD
export PGPASSWORD_FOR_ROLE
as_postgres -d postgres -v role="$user" -v db="$database" <<'SQL'
\getenv password PGPASSWORD_FOR_ROLE
SET password_encryption = 'scram-sha-256';
SELECT format('CREATE ROLE %I LOGIN', :'role')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') \gexec
SELECT format('ALTER ROLE %I LOGIN PASSWORD %L', :'role', :'password') \gexec
SELECT format('CREATE DATABASE %I OWNER %I ENCODING %L TEMPLATE template0', :'db', :'role', 'UTF8')
 WHERE NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = :'db') \gexec
SELECT format('ALTER DATABASE %I OWNER TO %I', :'db', :'role') \gexec
SQL
# The tables go into the schema public, which the owner of the database
# may use (PostgreSQL 15 and later give it to the database owner).
as_postgres -d "$database" -v role="$user" <<'SQL'
SELECT format('ALTER SCHEMA public OWNER TO %I', :'role') \gexec
SQL

# Listen on the network, not only on this computer.
as_postgres -d postgres -c "ALTER SYSTEM SET listen_addresses = '*'"

# One line for the shop's network, before the lines that could refuse it.
hba=$(as_postgres -d postgres -A -t -c 'SHOW hba_file')
line="host    $database    $user    $network    scram-sha-256"
if grep -Eq "^host[[:space:]]+$database[[:space:]]+$user[[:space:]]+$network[[:space:]]" "$hba"; then
  echo "pg_hba.conf already lets $network in."
else
  cp -p "$hba" "$hba.before-quillora"
  {
    echo "# Quillora: the counters of the shop ($network), with a password"
    echo "$line"
    cat "$hba.before-quillora"
  } >"$hba"
  echo "Added to $hba: $line"
fi

# listen_addresses takes effect at a restart; pg_hba.conf at a reload.
if [ "${QUILLORA_SETUP_NO_RESTART:-}" = "1" ]; then
  as_postgres -d postgres -c 'SELECT pg_reload_conf()' >/dev/null
elif command -v systemctl >/dev/null 2>&1 && systemctl is-system-running >/dev/null 2>&1; then
  systemctl restart postgresql
else
  pg_ctlcluster "$(as_postgres -d postgres -A -t -c 'SHOW server_version' | cut -d. -f1)" main restart
fi

address=$(hostname -I 2>/dev/null | cut -d' ' -f1)
port=$(as_postgres -d postgres -A -t -c 'SHOW port')
cat <<EOF

Done. On every counter, in Quillora's 远程连接 window:
  服务器名  ${address:-(this computer's address)}
  服务端口  $port
  数据库名  $database
  用户名    $user
  密码      (the password you typed)
then 测试, tick 使用远程数据库（多台电脑共用） and 保存.

Firewall: if a firewall runs on this computer, let the shop's network reach
TCP port $port, for example with ufw:
  ufw allow from $network to any port $port proto tcp
EOF
