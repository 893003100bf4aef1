#!/usr/bin/env bash
# Creates the template databases that the tests copy: "modelo_vazio" (schema
# only) and "modelo_demo" (schema and demo data), both in Windows-1252.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
psql_pg() { PGCLIENTENCODING=UTF8 psql -q -v ON_ERROR_STOP=1 -h "$TARVIK_PG_HOST" -p "$TARVIK_PG_PORT" -U "$TARVIK_PG_USER" "$@"; }

for modelo in modelo_vazio modelo_demo; do
  psql_pg -d postgres -c "CREATE DATABASE $modelo TEMPLATE template0 ENCODING 'WIN1252' LC_COLLATE 'C' LC_CTYPE 'C'"
  psql_pg -d "$modelo" -f "$raiz/db/postgresql/schema.sql" >/dev/null
  psql_pg -d "$modelo" -f "$raiz/db/postgresql/historico.sql" >/dev/null
done
psql_pg -d modelo_demo -f "$raiz/db/demo/dados.sql" >/dev/null
psql_pg -d modelo_demo -f "$raiz/db/postgresql/regras.sql" >/dev/null
