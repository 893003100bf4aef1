#!/usr/bin/env bash
# Creates the embedded demo database and the user data source "dbCentral".
# An existing database is kept (with what was saved in it) unless --recriar
# is given. An existing "dbCentral" is never touched; when it names another
# database, no demo database is made either (nothing would open it).
# The same file runs from the source tree (scripts/) and as installed
# (/usr/share/tarvik/scripts/, by the program on its first run): the SQL
# files are in ../db beside it in both.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
dados=${XDG_DATA_HOME:-$HOME/.local/share}/tarvik
banco=$dados/dbCentral.db

recriar=""
if [ "${1:-}" = "--recriar" ]; then
  recriar=1
fi

# The window and tarvik-cli started together on a first run: one at a time,
# or both would register "dbCentral". The lock is on this file, which every
# run shares and which exists before any folder is made.
exec 9<"$0"
flock 9

registrado=""
if fonte=$(odbcinst -q -s -n dbCentral 2>/dev/null); then
  registrado=1
  alvo=$(sed -n 's/^[Dd][Aa][Tt][Aa][Bb][Aa][Ss][Ee] *= *//p' <<<"$fonte" | head -n 1)
  if [ "$alvo" != "$banco" ] && [ -z "$recriar" ]; then
    exit 0
  fi
fi

if [ -n "$recriar" ]; then
  rm -f "$banco"
fi
mkdir -p "$dados"
if [ ! -f "$banco" ]; then
  tmp=$(mktemp "$dados/novo.XXXXXX")
  trap 'rm -f "$tmp"' EXIT
  cat "$raiz/db/sqlite/schema.sql" "$raiz/db/sqlite/historico.sql" "$raiz/db/demo/dados.sql" "$raiz/db/sqlite/regras.sql" |
    iconv -f UTF-8 -t WINDOWS-1252 | sqlite3 -bail "$tmp"
  mv "$tmp" "$banco"
  trap - EXIT
  echo "Banco de demonstração criado em $banco"
fi

if [ -n "$registrado" ]; then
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
