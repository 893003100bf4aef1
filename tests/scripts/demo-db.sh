#!/usr/bin/env bash
# The embedded demo database: created with its data source, kept by a second
# run, recreated on request, and an existing "dbCentral" is never touched.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
casa=$(mktemp -d)
trap 'rm -rf "$casa"' EXIT
export HOME=$casa XDG_DATA_HOME=$casa/dados ODBCINI=$casa/.odbc.ini
banco=$XDG_DATA_HOME/tarvik/dbCentral.db
falha() { echo "FALHOU: $*" >&2; exit 1; }
conta() { sqlite3 "$banco" "$1"; }

"$raiz/scripts/demo-db.sh" >/dev/null
[ -f "$banco" ] || falha "banco não criado"
grep -q "^\[dbCentral\]" "$ODBCINI" || falha "fonte de dados não registrada"
[ "$(conta 'select count(*) from tVeiculoConfig where Secao in (14,15,16,17,18,25)')" = 68 ] || falha "catálogo"
[ "$(conta "select hex(Nome) from tPadrao where IdPadrao = -1")" = "50616472E36F20557262616E6F" ] || falha "texto em Windows-1252"

conta "insert into tPadrao (IdPadrao, Nome) values (-9, 'gravado')"
"$raiz/scripts/demo-db.sh" >/dev/null
[ "$(conta 'select count(*) from tPadrao where IdPadrao = -9')" = 1 ] || falha "a segunda execução perdeu o que foi gravado"
[ "$(grep -c '^\[dbCentral\]' "$ODBCINI")" = 1 ] || falha "fonte de dados registrada duas vezes"

"$raiz/scripts/demo-db.sh" --recriar >/dev/null
[ "$(conta 'select count(*) from tPadrao where IdPadrao = -9')" = 0 ] || falha "--recriar não recriou"

printf '[dbCentral]\nDriver=PostgreSQL ANSI\nServername=producao\n' >"$ODBCINI"
"$raiz/scripts/demo-db.sh" >/dev/null
grep -q "Servername=producao" "$ODBCINI" || falha "um dbCentral existente foi alterado"
[ "$(grep -c '^\[dbCentral\]' "$ODBCINI")" = 1 ] || falha "um dbCentral existente ganhou outro"

# The default connection text reaches the demo database through the data source.
printf '[dbCentral]\nDriver=SQLite3\nDatabase=%s\n' "$banco" >"$ODBCINI"
resposta=$(echo "select count(*) from tVeiculo" | isql -b -v dbCentral ruruz ruruz)
grep -q 24 <<<"$resposta" || falha "dbCentral não responde: $resposta"
echo "ok"
