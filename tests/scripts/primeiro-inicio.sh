#!/usr/bin/env bash
# The first start of an installed Tarvik, as the programs themselves run it:
# a copy laid out as installed (bin/ with the defaults file, share/tarvik/
# with the demo script and db/), each operator in a fresh home.
#   primeiro-inicio.sh TARVIK-CLI TARVIK
# As root, what needs another user runs as a throw-away one (removed at the end).
set -euo pipefail
# A sanitizer build's programs keep their settings (suppressions) through env -i.
# The first connection's driver allocates through a library that the driver
# manager unloads before exit: only a full unwind at allocation time records
# the driver's own frames, which the suppressions name.
san=()
for v in ASAN_OPTIONS UBSAN_OPTIONS; do if [ -n "${!v:-}" ]; then san+=("$v=${!v}"); fi; done
if [ -n "${LSAN_OPTIONS:-}" ]; then san+=("LSAN_OPTIONS=$LSAN_OPTIONS:fast_unwind_on_malloc=0"); fi
raiz=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d /tmp/tarvik-inicio.XXXXXX)
chmod 755 "$tmp"
segura=""
operador=""
limpa() {
  [ -z "$segura" ] || kill "$segura" 2>/dev/null || true
  [ -z "$operador" ] || userdel "$operador" 2>/dev/null || true
  rm -rf "$tmp"
}
trap limpa EXIT
falha() { echo "FALHOU: $*" >&2; exit 1; }

inst=$tmp/usr
mkdir -p "$inst/bin" "$inst/share/tarvik/scripts"
cp "$1" "$2" "$raiz/tarvik/Tarvik.padrao.ini" "$inst/bin/"
cp "$raiz/scripts/demo-db.sh" "$inst/share/tarvik/scripts/"
cp -r "$raiz/db" "$inst/share/tarvik/db"
script=$inst/share/tarvik/scripts/demo-db.sh
chmod -R a+rX "$tmp"

# A home of its own; the driver manager reads the user's data sources from ODBCINI.
nova_casa() {
  local casa=$tmp/$1
  mkdir -p "$casa"
  echo "$casa"
}
roda() { # home, command... (no TARVIK_CONEXAO: the shipped defaults)
  local casa=$1
  shift
  (cd "$casa" && env -i "${san[@]}" PATH=/usr/bin:/bin HOME="$casa" ODBCINI="$casa/.odbc.ini" LANG=C.UTF-8 \
    ${ODBCSYSINI:+ODBCSYSINI=$ODBCSYSINI} ${CONEXAO:+TARVIK_CONEXAO=$CONEXAO} "$@")
}
veiculos() { # home, stdout file, stderr file
  local status=0
  roda "$1" "$inst/bin/tarvik-cli" veiculos >"$2" 2>"$3" || status=$?
  return $status
}

echo "-- primeira vez: o banco e a fonte de dados da demonstração, com o seu nome"
a=$(nova_casa a)
veiculos "$a" "$tmp/saida" "$tmp/erro" || falha "primeira vez: $(cat "$tmp/erro")"
[ "$(grep -c '^[0-9]\+ ' "$tmp/saida")" = 24 ] || falha "os 24 veículos: $(cat "$tmp/saida")"
grep -q "Banco de demonstração criado" "$tmp/erro" || falha "a criação não foi dita: $(cat "$tmp/erro")"
grep -q '^\[TarvikDemo\]' "$a/.odbc.ini" || falha "TarvikDemo não registrada: $(cat "$a/.odbc.ini")"
! grep -q '^\[dbCentral\]' "$a/.odbc.ini" || falha "a demonstração registrou dbCentral"
roda "$a" "$inst/bin/tarvik-cli" conexao >"$tmp/saida" 2>"$tmp/erro" || falha "conexao: $(cat "$tmp/erro")"
for linha in "Fonte de dados: TarvikDemo" "  Database: $a/.local/share/tarvik/dbCentral.db" \
  "Banco de demonstração: sim (nenhuma fonte de dados dbCentral configurada)" "SGBD: SQLite"; do
  grep -qxF "$linha" "$tmp/saida" || falha "conexao não disse \"$linha\": $(cat "$tmp/saida")"
done

echo "-- depois: o script não roda mais"
cp "$script" "$tmp/demo-db.sh"
printf '#!/bin/sh\necho rodou >>%s/rodou\nexit 1\n' "$tmp" >"$script"
veiculos "$a" "$tmp/saida" "$tmp/erro" || falha "segunda vez: $(cat "$tmp/erro")"
[ ! -e "$tmp/rodou" ] || falha "o script rodou de novo com o banco pronto"
[ ! -s "$tmp/erro" ] || falha "a segunda vez disse: $(cat "$tmp/erro")"
cp "$tmp/demo-db.sh" "$script"

echo "-- uma trava no script instalado, que todos podem ler, não segura ninguém"
(exec 8<"$script" && flock 8 && exec sleep 300) &
segura=$!
b=$(nova_casa b)
roda "$b" timeout 60 "$inst/bin/tarvik-cli" veiculos >"$tmp/saida" 2>"$tmp/erro" ||
  falha "primeira vez com o script travado: $(cat "$tmp/erro")"
[ "$(grep -c '^[0-9]\+ ' "$tmp/saida")" = 24 ] || falha "com o script travado: $(cat "$tmp/saida")"
kill "$segura"
segura=""

echo "-- o banco está lá: não se diz que não pôde ser criado"
c=$(nova_casa c)
veiculos "$c" /dev/null /dev/null || falha "primeira vez de c"
mkdir "$tmp/ini-so-leitura" && chmod 555 "$tmp/ini-so-leitura"
status=0
(ODBCINI_C=$tmp/ini-so-leitura/naopode/.odbc.ini && cd "$c" &&
  env -i "${san[@]}" PATH=/usr/bin:/bin HOME="$c" ODBCINI="$ODBCINI_C" LANG=C.UTF-8 "$inst/bin/tarvik-cli" veiculos) \
  >/dev/null 2>"$tmp/erro" || status=$?
! grep -q "não pôde ser criado" "$tmp/erro" || falha "disse que não pôde criar o banco que existe: $(cat "$tmp/erro")"
grep -q "A fonte de dados TarvikDemo não pôde ser registrada" "$tmp/erro" || falha "não disse o que falhou: $(cat "$tmp/erro")"

echo "-- a dbCentral do sistema, atrás de uma dbCentral que a demonstração antiga registrou"
export ODBCSYSINI=$tmp/sistema
mkdir -p "$ODBCSYSINI"
cp /etc/odbcinst.ini "$ODBCSYSINI/"
cp "$a/.local/share/tarvik/dbCentral.db" "$tmp/producao.db"
sqlite3 "$tmp/producao.db" "update tVeiculo set Veiculo = 'Frota de Producao' where IdTerminal = 100000"
printf '[dbCentral]\nDriver=SQLite3\nDatabase=%s\n' "$tmp/producao.db" >"$ODBCSYSINI/odbc.ini"
d=$(nova_casa d)
mkdir -p "$d/.local/share/tarvik"
cp "$a/.local/share/tarvik/dbCentral.db" "$d/.local/share/tarvik/"
printf '[dbCentral]\nDescription=Tarvik - banco de demonstração (SQLite)\nDriver=SQLite3\nDatabase=%s\n' \
  "$d/.local/share/tarvik/dbCentral.db" >"$d/.odbc.ini"
veiculos "$d" "$tmp/saida" "$tmp/erro" || falha "com a dbCentral do sistema: $(cat "$tmp/erro")"
grep -q "^100000 .*Frota de Producao" "$tmp/saida" || falha "não abriu a dbCentral do sistema: $(head -3 "$tmp/saida")"
grep -q "passou a se chamar TarvikDemo" "$tmp/erro" || falha "a renomeação não foi dita: $(cat "$tmp/erro")"
grep -q '^\[TarvikDemo\]' "$d/.odbc.ini" || falha "a demonstração antiga perdeu a sua fonte de dados"
roda "$d" "$inst/bin/tarvik-cli" conexao >"$tmp/saida" 2>&1 || falha "conexao: $(cat "$tmp/saida")"
! grep -q "demonstração" "$tmp/saida" || falha "conexao diz demonstração na dbCentral do sistema: $(cat "$tmp/saida")"
grep -qxF "  Database: $tmp/producao.db" "$tmp/saida" || falha "conexao não disse onde: $(cat "$tmp/saida")"
# A new operator: no demo made at all.
e=$(nova_casa e)
veiculos "$e" "$tmp/saida" "$tmp/erro" || falha "operador novo com a dbCentral do sistema: $(cat "$tmp/erro")"
[ ! -s "$tmp/erro" ] && [ ! -e "$e/.local/share/tarvik" ] || falha "demonstração feita com a dbCentral do sistema"
unset ODBCSYSINI

echo "-- sem HOME"
cp "$a/.local/share/tarvik/dbCentral.db" "$tmp/configurado.db"
status=0
(cd "$tmp" && env -i "${san[@]}" PATH=/usr/bin:/bin LANG=C.UTF-8 ODBCINI="$tmp/f/.odbc.ini" "$inst/bin/tarvik-cli" veiculos) \
  >/dev/null 2>"$tmp/erro" || status=$?
[ $status = 3 ] || falha "sem HOME nem banco configurado: status $status"
grep -q "HOME não está definida" "$tmp/erro" || falha "sem HOME: $(cat "$tmp/erro")"
! grep -qi "unbound\|mkdir" "$tmp/erro" || falha "sem HOME, ruído: $(cat "$tmp/erro")"
(cd "$tmp" && env -i "${san[@]}" PATH=/usr/bin:/bin LANG=C.UTF-8 TARVIK_CONEXAO="Driver=SQLite3;Database=$tmp/configurado.db" \
  "$inst/bin/tarvik-cli" veiculos) >"$tmp/saida" 2>"$tmp/erro" || falha "sem HOME, banco configurado: $(cat "$tmp/erro")"
[ "$(grep -c '^[0-9]\+ ' "$tmp/saida")" = 24 ] && [ ! -s "$tmp/erro" ] || falha "sem HOME, banco configurado: $(cat "$tmp/erro")"
# The window too: up and connected to the configured database.
(cd "$tmp" && exec env -i "${san[@]}" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen TMPDIR="$tmp" \
  TARVIK_CONEXAO="Driver=SQLite3;Database=$tmp/configurado.db" "$inst/bin/tarvik" 100000) >/dev/null 2>"$tmp/erro-janela" &
janela=$!
# The window may open the file more than once while it starts: the verdict
# is the sample that saw it open, not a second look.
conectou=
for _ in $(seq 480); do
  kill -0 $janela 2>/dev/null || break
  if ls -l /proc/$janela/fd 2>/dev/null | grep -q "$tmp/configurado.db"; then conectou=1; break; fi
  sleep 0.5
done
if [ -z "$conectou" ]; then
  if kill -0 $janela 2>/dev/null; then
    kill $janela
    falha "a janela sem HOME não abriu o banco em 240 s: $(cat "$tmp/erro-janela")"
  fi
  status=0
  wait $janela || status=$?
  falha "a janela sem HOME terminou (status $status) sem abrir o banco: $(cat "$tmp/erro-janela")"
fi
kill $janela
wait $janela 2>/dev/null || true

# What needs an operator who is not root: a home that cannot be written,
# a current folder that cannot be written, a lock another user cannot take.
if [ "$(id -u)" = 0 ]; then
  operador=tarvikini$$
  useradd --no-create-home --home-dir "$tmp/op" --shell /bin/sh "$operador"
  como() { runuser -u "$operador" -- "$@"; }
else
  como() { "$@"; }
fi
mkdir -p "$tmp/op" "$tmp/semescrita"
chmod 555 "$tmp/semescrita"
chown "$(como id -u):$(como id -g)" "$tmp/op" "$tmp/configurado.db"
chmod 555 "$tmp/op"
configurado="Driver=SQLite3;Database=$tmp/configurado.db"
cli_de() { # folder, connection text or "", command...
  local pasta=$1 conexao=$2
  shift 2
  (cd "$pasta" && como env -i "${san[@]}" PATH=/usr/bin:/bin HOME="$tmp/op" ODBCINI="$tmp/op/.odbc.ini" LANG=C.UTF-8 \
    ${conexao:+TARVIK_CONEXAO=$conexao} "$@")
}

echo "-- home somente leitura"
status=0
cli_de "$tmp" "" "$inst/bin/tarvik-cli" veiculos >/dev/null 2>"$tmp/erro" || status=$?
[ $status = 3 ] || falha "home somente leitura: status $status"
grep -q "Banco de demonstração não criado: a pasta $tmp/op/.local/share/tarvik não pôde ser criada ($tmp/op não aceita escrita)" "$tmp/erro" ||
  falha "home somente leitura: $(cat "$tmp/erro")"
! grep -qi "mkdir\|permission denied\|read-only" "$tmp/erro" || falha "home somente leitura, ruído: $(cat "$tmp/erro")"
cli_de "$tmp" "$configurado" "$inst/bin/tarvik-cli" veiculos >"$tmp/saida" 2>"$tmp/erro" ||
  falha "home somente leitura, banco configurado: $(cat "$tmp/erro")"
[ "$(grep -c '^[0-9]\+ ' "$tmp/saida")" = 24 ] || falha "home somente leitura, banco configurado: $(cat "$tmp/saida")"

echo "-- pasta atual sem escrita: o Dbvia1.log que não foi escrito não é citado"
status=0
cli_de "$tmp/semescrita" "DSN=naoexiste_tarvik" "$inst/bin/tarvik-cli" veiculos >/dev/null 2>"$tmp/erro" || status=$?
[ $status = 3 ] || falha "sem banco: status $status"
[ ! -e "$tmp/semescrita/Dbvia1.log" ] || falha "Dbvia1.log escrito numa pasta sem escrita?"
! grep -q "está em.*Dbvia1.log" "$tmp/erro" || falha "citou um Dbvia1.log que não existe: $(cat "$tmp/erro")"
grep -q "a pasta atual ($tmp/semescrita) não aceita o arquivo Dbvia1.log" "$tmp/erro" || falha "pasta sem escrita: $(cat "$tmp/erro")"
mkdir "$tmp/gravavel" && chown "$(como id -u)" "$tmp/gravavel"
cli_de "$tmp/gravavel" "DSN=naoexiste_tarvik" "$inst/bin/tarvik-cli" veiculos >/dev/null 2>"$tmp/erro" || true
grep -q "o diagnóstico está em $tmp/gravavel/Dbvia1.log" "$tmp/erro" && [ -s "$tmp/gravavel/Dbvia1.log" ] ||
  falha "pasta gravável: $(cat "$tmp/erro")"

if [ -n "$operador" ]; then
  echo "-- a trava da demonstração: outro usuário não a abre"
  ! como flock -n "$a/.local/share/tarvik" true 2>/dev/null || falha "outro usuário travou a pasta da demonstração"
fi
echo "ok"
