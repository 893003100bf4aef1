#!/usr/bin/env bash
# The embedded demo database: created with its data source "TarvikDemo", kept
# by a second run, recreated on request, and an existing "dbCentral" is never
# touched, except the one an older Tarvik registered for the demo.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
casa=$(mktemp -d)
segura=""
trap '[ -z "$segura" ] || kill "$segura" 2>/dev/null; rm -rf "$casa"' EXIT
export HOME=$casa XDG_DATA_HOME=$casa/dados ODBCINI=$casa/.odbc.ini
banco=$XDG_DATA_HOME/tarvik/dbCentral.db
falha() { echo "FALHOU: $*" >&2; exit 1; }
conta() { sqlite3 "$banco" "$1"; }

"$raiz/scripts/demo-db.sh" >/dev/null
[ -f "$banco" ] || falha "banco não criado"
grep -q "^\[TarvikDemo\]" "$ODBCINI" || falha "fonte de dados não registrada"
! grep -q "^\[dbCentral\]" "$ODBCINI" || falha "a demonstração registrou dbCentral"
[ "$(conta 'select count(*) from tVeiculoConfig where Secao in (14,15,16,17,18,25)')" = 68 ] || falha "catálogo"
[ "$(conta "select hex(Nome) from tPadrao where IdPadrao = -1")" = "50616472E36F20557262616E6F" ] || falha "texto em Windows-1252"

conta "insert into tPadrao (IdPadrao, Nome) values (-9, 'gravado')"
"$raiz/scripts/demo-db.sh" >/dev/null
[ "$(conta 'select count(*) from tPadrao where IdPadrao = -9')" = 1 ] || falha "a segunda execução perdeu o que foi gravado"
[ "$(grep -c '^\[TarvikDemo\]' "$ODBCINI")" = 1 ] || falha "fonte de dados registrada duas vezes"

"$raiz/scripts/demo-db.sh" --recriar >/dev/null
[ "$(conta 'select count(*) from tPadrao where IdPadrao = -9')" = 0 ] || falha "--recriar não recriou"

# The demo's own data source whose file was deleted: made again.
rm "$banco"
"$raiz/scripts/demo-db.sh" >/dev/null
[ "$(conta 'select count(*) from tVeiculo')" = 24 ] || falha "banco apagado não foi recriado"
[ "$(grep -c '^\[TarvikDemo\]' "$ODBCINI")" = 1 ] || falha "fonte de dados registrada duas vezes"

# Another database's "dbCentral", with or without a demo database made before.
for antes in com sem; do
  [ $antes = com ] || rm -f "$banco"
  printf '[dbCentral]\nDriver=PostgreSQL ANSI\nServername=producao\n' >"$ODBCINI"
  "$raiz/scripts/demo-db.sh" >/dev/null
  grep -q "Servername=producao" "$ODBCINI" || falha "um dbCentral existente foi alterado ($antes banco)"
  [ "$(grep -c '^\[dbCentral\]' "$ODBCINI")" = 1 ] || falha "um dbCentral existente ganhou outro ($antes banco)"
done
[ ! -e "$banco" ] || falha "banco de demonstração criado para um dbCentral que não o usa"
[ -z "$(ls -A "$XDG_DATA_HOME/tarvik")" ] || falha "sobras na pasta de dados: $(ls "$XDG_DATA_HOME/tarvik")"
"$raiz/scripts/demo-db.sh" --recriar >/dev/null
[ -f "$banco" ] || falha "--recriar não criou o banco"
grep -q "Servername=producao" "$ODBCINI" || falha "--recriar alterou um dbCentral existente"

# A copy laid out as installed (scripts/ beside db/), whose SQL breaks
# half-way: no database is left behind, and once mended the next run makes it.
copia=$casa/copia
mkdir -p "$copia/scripts"
cp -r "$raiz/db" "$copia/db"
cp "$raiz/scripts/demo-db.sh" "$copia/scripts/"
rm -f "$banco" "$ODBCINI"
echo "insert into tabela_que_nao_existe values (1);" >>"$copia/db/sqlite/historico.sql"
if "$copia/scripts/demo-db.sh" >/dev/null 2>&1; then falha "SQL com erro não falhou"; fi
[ -z "$(ls -A "$XDG_DATA_HOME/tarvik")" ] || falha "sobras de uma criação que falhou: $(ls "$XDG_DATA_HOME/tarvik")"
! grep -qs "^\[TarvikDemo\]" "$ODBCINI" || falha "fonte de dados registrada para um banco que não foi criado"
cp "$raiz/db/sqlite/historico.sql" "$copia/db/sqlite/"
"$copia/scripts/demo-db.sh" >/dev/null
[ "$(conta 'select count(*) from tVeiculo')" = 24 ] || falha "banco não criado depois de corrigido"

# Several first runs at once (the window and tarvik-cli started together):
# one database, one data source.
rm -f "$banco" "$ODBCINI"
for _ in 1 2 3 4; do "$raiz/scripts/demo-db.sh" >/dev/null & done
wait
[ "$(grep -c '^\[TarvikDemo\]' "$ODBCINI")" = 1 ] || falha "primeiras execuções simultâneas: $(grep -c '^\[TarvikDemo\]' "$ODBCINI") fontes de dados"
[ "$(conta 'select count(*) from tVeiculo')" = 24 ] || falha "primeiras execuções simultâneas: banco"

# The demo's data source reaches the demo database.
resposta=$(echo "select count(*) from tVeiculo" | isql -b -v TarvikDemo ruruz ruruz)
grep -q 24 <<<"$resposta" || falha "TarvikDemo não responde: $resposta"

# A "dbCentral" that an older Tarvik registered for the demo (its mark in
# Description) is renamed, with what was saved in the database kept; any
# other section of the file stays as it was.
conta "insert into tPadrao (IdPadrao, Nome) values (-9, 'gravado')"
printf '[outra]\nDriver=SQLite3\nDatabase=/x.db\n\n[dbCentral]\nDescription=Tarvik - banco de demonstração (SQLite)\nDriver=SQLite3\nDatabase=%s\n' "$banco" >"$ODBCINI"
"$raiz/scripts/demo-db.sh" >"$casa/dito"
grep -q "passou a se chamar TarvikDemo" "$casa/dito" || falha "a renomeação não foi dita: $(cat "$casa/dito")"
! grep -q "^\[dbCentral\]" "$ODBCINI" || falha "a dbCentral da demonstração antiga ficou"
[ "$(grep -c '^\[TarvikDemo\]' "$ODBCINI")" = 1 ] || falha "a dbCentral antiga não virou TarvikDemo: $(cat "$ODBCINI")"
grep -qx "Database=/x.db" "$ODBCINI" || falha "outra fonte de dados alterada"
[ "$(conta 'select count(*) from tPadrao where IdPadrao = -9')" = 1 ] || falha "a renomeação perdeu o que foi gravado"

# Someone holding a lock on the script (installed, anyone can read it) does
# not hold up the user's run.
rm -f "$banco" "$ODBCINI"
(exec 8<"$raiz/scripts/demo-db.sh" && flock 8 && exec sleep 300) &
segura=$!
timeout 60 "$raiz/scripts/demo-db.sh" >/dev/null || falha "esperou pela trava que outro pôs no script"
kill "$segura"
segura=""
[ "$(conta 'select count(*) from tVeiculo')" = 24 ] || falha "banco não criado com o script travado"

# Without HOME: one clear line, no shell noise, nothing made.
status=0
env -u HOME -u XDG_DATA_HOME "$raiz/scripts/demo-db.sh" >"$casa/dito" 2>&1 || status=$?
[ $status = 1 ] || falha "sem HOME: status $status"
[ "$(cat "$casa/dito")" = "Banco de demonstração não criado: HOME não está definida, e sem ela não há pasta para o banco. Defina HOME, ou aponte TARVIK_CONEXAO para um banco de dados." ] ||
  falha "sem HOME disse: $(cat "$casa/dito")"
echo "ok"
