#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL server on 127.0.0.1 for the tests.
#   pg.sh start DIR   -> prints "export ..." lines for the tests' environment
#   pg.sh stop DIR
#   pg.sh parar DIR / pg.sh retomar DIR   (stops and restarts it, same data and port)
set -euo pipefail
acao=$1
dir=$2
BIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

como_pg() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# A port on which nothing answers on 127.0.0.1.
porta_livre() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return
    fi
  done
  echo "nenhuma porta livre encontrada" >&2
  return 1
}

# A small lock table (10 per connection, the least PostgreSQL takes), so that a test shows with a few
# thousand vehicles what filling it would take.
inicia() {
  como_pg "$BIN/pg_ctl" -D "$dir/dados" -l "$dir/servidor.log" -w -t 60 \
    -o "-h 127.0.0.1 -p $1 -k $dir -c fsync=off -c full_page_writes=off -c max_connections=200 -c max_locks_per_transaction=10" start >/dev/null
}

case "$acao" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  usuario=$( [ "$(id -u)" -eq 0 ] && echo postgres || id -un )
  como_pg "$BIN/initdb" -D "$dir/dados" -U "$usuario" --auth=trust --locale=C -E UTF8 >"$dir/initdb.log" 2>&1
  # Everyone else comes in on trust; the members of tarvik_com_senha (the
  # tests' operator logins) must give their password, as on a real server.
  hba="$dir/dados/pg_hba.conf"
  { printf 'host all +tarvik_com_senha 127.0.0.1/32 scram-sha-256\nhost all +tarvik_com_senha ::1/128 scram-sha-256\n'
    cat "$hba"; } >"$hba.novo"
  como_pg cp "$hba.novo" "$hba" && rm -f "$hba.novo"
  # Tarvik's operators (members of its roles) log in with their passwords.
  como_pg sed -i "0,/^host /s||host    all             +tarvik_leitura 127.0.0.1/32            scram-sha-256\nhost |" "$dir/dados/pg_hba.conf"
  porta=$(porta_livre)
  echo "$porta" >"$dir/porta"
  inicia "$porta"
  PGCLIENTENCODING=UTF8 psql -q -X -h 127.0.0.1 -p "$porta" -U "$usuario" -d postgres \
    -c "CREATE ROLE tarvik_com_senha NOLOGIN" >/dev/null
  echo "export TARVIK_PG_HOST=127.0.0.1 TARVIK_PG_PORT=$porta TARVIK_PG_USER=$usuario TARVIK_PG_DIR=$dir"
  ;;
parar)
  como_pg "$BIN/pg_ctl" -D "$dir/dados" -m fast -w stop >/dev/null
  ;;
retomar)
  inicia "$(cat "$dir/porta")"
  ;;
stop)
  if [ -d "$dir/dados" ]; then
    como_pg "$BIN/pg_ctl" -D "$dir/dados" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
esac
