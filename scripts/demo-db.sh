#!/usr/bin/env bash
# Creates the embedded demo database and the user data source "dbCentral".
# An existing database is kept (with what was saved in it) unless --recriar
# is given; an existing "dbCentral" data source is never touched.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
dados=${XDG_DATA_HOME:-$HOME/.local/share}/tarvik
banco=$dados/dbCentral.db

if [ "${1:-}" = "--recriar" ]; then
  rm -f "$banco"
fi
mkdir -p "$dados"
if [ ! -f "$banco" ]; then
  tmp=$(mktemp "$dados/novo.XXXXXX")
  cat "$raiz/db/sqlite/schema.sql" "$raiz/db/sqlite/historico.sql" "$raiz/db/demo/dados.sql" "$raiz/db/sqlite/regras.sql" |
    iconv -f UTF-8 -t WINDOWS-1252 | sqlite3 -bail "$tmp"
  mv "$tmp" "$banco"
  echo "Banco de demonstração criado em $banco"
fi

if odbcinst -q -s -n dbCentral >/dev/null 2>&1; then
  exit 0
fi
# The user's data source file, as the driver manager itself names it.
ini=$(odbcinst -j | sed -n 's/^USER DATA SOURCES\.*: *//p')
ini=${ini:-$HOME/.odbc.ini}
{
  echo ""
  echo "[dbCentral]"
  echo "Description=Tarvik - banco de demonstração (SQLite)"
  echo "Driver=SQLite3"
  echo "Database=$banco"
} >>"$ini"
echo "Fonte de dados dbCentral registrada em $ini"
