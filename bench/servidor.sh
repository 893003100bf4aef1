#!/usr/bin/env bash
# tarvik-servidor on the test PostgreSQL (TARVIK_PG_* set, template
# databases made by scripts/pg-modelos.sh): 50 sessions loading and saving
# over loopback, then the same load and save through the core alone.
#   bench/servidor.sh BUILD [SESSOES=50] [RODADAS=20]
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$1
sessoes=${2:-50}
rodadas=${3:-20}
banco=bench_servidor_$$
psql_pg() { psql -q -X -v ON_ERROR_STOP=1 -h "$TARVIK_PG_HOST" -p "$TARVIK_PG_PORT" -U "$TARVIK_PG_USER" "$@"; }
psql_pg -d postgres -c "CREATE DATABASE $banco TEMPLATE modelo_demo"
# A login holds at most 16 sessions: four logins of the bench's own.
logins=""
for i in 1 2 3 4; do
  psql_pg -d postgres -c "DO \$\$ BEGIN CREATE ROLE bench_op$i LOGIN SUPERUSER; EXCEPTION WHEN duplicate_object THEN NULL; END \$\$"
  logins="$logins${logins:+,}bench_op$i"
done
saida=$(mktemp)
dir=$(mktemp -d)
trap 'kill "$servidor" 2>/dev/null || true; wait "$servidor" 2>/dev/null || true; psql_pg -d postgres -c "DROP DATABASE IF EXISTS $banco" || true; rm -rf "$saida" "$dir"' EXIT
XDG_CONFIG_HOME=$dir TARVIK_SERVIDOR_PORTA=0 TARVIK_SERVIDOR_LINHAS=64 \
  TARVIK_CONEXAO="Driver={PostgreSQL ANSI};Servername=$TARVIK_PG_HOST;Port=$TARVIK_PG_PORT;Database=$banco;UID=$TARVIK_PG_USER;ConnSettings=SET client_encoding TO 'WIN1252'" \
  "$build/tarvik/tarvik-servidor" >"$saida" 2>/dev/null &
servidor=$!
for _ in $(seq 100); do grep -q "tarvik-servidor em" "$saida" && break; sleep 0.1; done
porta=$(grep -o 'em http://[0-9.]*:[0-9]*' "$saida" | sed 's/.*://')
echo "== tarvik-servidor, $sessoes sessões em paralelo (carga média: $(cut -d' ' -f1-3 /proc/loadavg))"
python3 "$raiz/bench/servidor.py" "$porta" "$logins" "$sessoes" "$rodadas"
echo "== o núcleo sozinho, uma conexão, o mesmo trabalho"
TARVIK_BANCO=postgresql "$build/bench/bench_consulta_gravacao" | grep -i "núcleo" || true
