#!/usr/bin/env bash
# Checks the Debian packages that scripts/pacote.sh made, then installs them
# on this machine and uses them as an operator would, in a fresh home:
#   ./scripts/verifica-pacote.sh [FOLDER]   (default: build-pacote/)
# - lintian with no errors, desktop-file-validate, appstreamcli validate;
#   no RPATH and no path of the build tree in what ships;
# - dpkg -i (apt-get -f install for what is missing), then, with nothing else
#   done: tarvik-cli veiculos on the demo database that it makes on first use,
#   a second run that keeps it, a "dbCentral" of another database opened and
#   left as it was, the window under Xvfb connected to the demo database, and a program
#   built against libdbvia-dev;
# - the packages removed again if they were not installed before.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
pasta=${1:-${TARVIK_BUILD_PACOTE:-$raiz/build-pacote}}
pasta=$(cd "$pasta" && pwd)
debs=("$pasta"/tarvik_*.deb "$pasta"/libdbvia1_*.deb "$pasta"/libdbvia-dev_*.deb)
for d in "${debs[@]}"; do [ -f "$d" ] || { echo "Pacote não encontrado: $d (rode ./scripts/pacote.sh)" >&2; exit 1; }; done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Instalar o pacote precisa de root ou de sudo." >&2; exit 1; }
  SUDO="sudo"
fi
tmp=$(mktemp -d /tmp/tarvik-pacote.XXXXXX)
chmod 755 "$tmp"
operadores=()
instalado_antes=$(dpkg-query -W -f='${Status}' tarvik 2>/dev/null || true)
limpa() {
  for u in "${operadores[@]}"; do $SUDO userdel "$u" 2>/dev/null || true; done
  if [ "$instalado_antes" != "install ok installed" ] && [ "${instalou:-}" = 1 ]; then
    $SUDO dpkg --purge libdbvia-dev tarvik libdbvia1 >/dev/null || true
  fi
  $SUDO rm -rf "$tmp"
}
trap limpa EXIT
falha() { echo "FALHOU: $*" >&2; exit 1; }

echo "-- lintian"
lintian --fail-on error --display-info --tag-display-limit 0 --show-overrides "${debs[@]}" || falha "lintian achou erros"

echo "-- o que vai no pacote"
conteudo=$tmp/conteudo
for d in "${debs[@]}"; do dpkg-deb -x "$d" "$conteudo"; done
desktop-file-validate "$conteudo"/usr/share/applications/*.desktop || falha "desktop-file-validate"
appstreamcli validate --no-net "$conteudo"/usr/share/metainfo/*.metainfo.xml || falha "appstreamcli validate"
icone=$(sed -n 's/^Icon=//p' "$conteudo"/usr/share/applications/*.desktop)
[ -f "$conteudo/usr/share/icons/hicolor/scalable/apps/$icone.svg" ] || falha "ícone $icone.svg"
[ -f "$conteudo/usr/share/icons/hicolor/48x48/apps/$icone.png" ] || falha "ícone $icone.png 48x48"
for f in "$conteudo"/usr/bin/* "$conteudo"/usr/lib/*/libdbvia.so.*.*; do
  [ -L "$f" ] && continue
  if readelf -d "$f" | grep -Eq 'RPATH|RUNPATH'; then falha "$f tem RPATH: $(readelf -d "$f" | grep -E 'RPATH|RUNPATH')"; fi
done
if grep -rlF -e "$raiz" -e "$pasta" "$conteudo"; then falha "caminhos da árvore de construção nos arquivos acima"; fi

echo "-- instalação"
instalou=1
if ! $SUDO dpkg -i "${debs[@]}"; then
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -f install -y -qq --no-install-recommends
fi
[ "$(dpkg-query -W -f='${Status}' tarvik)" = "install ok installed" ] || falha "tarvik não ficou instalado"

# Operators: throw-away users of this machine, each with a fresh home and
# nothing else done (the driver manager finds ~/.odbc.ini from the user, not
# from $HOME), so that what an operator cannot read or run shows too.
novo_operador() { # name: a user whose home is $tmp/name
  local nome=tarvik$1$$
  $SUDO useradd --create-home --home-dir "$tmp/$1" --shell /bin/sh "$nome"
  operadores+=("$nome")
}
operador() { # home, command...
  local casa=$1
  shift
  (cd "$casa" && $SUDO runuser -u "$(stat -c %U "$casa")" -- env -i HOME="$casa" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@")
}
novo_operador a
casa=$tmp/a
banco=$casa/.local/share/tarvik/dbCentral.db

echo "-- tarvik-cli veiculos, primeira vez"
operador "$casa" tarvik-cli veiculos >"$tmp/saida1" 2>"$tmp/erro1" || falha "tarvik-cli veiculos: status $? — $(cat "$tmp/erro1")"
cat "$tmp/erro1"
[ -f "$banco" ] || falha "banco de demonstração não criado em $banco"
veiculos=$(sqlite3 "$banco" "select count(*) from tVeiculo")
[ "$(grep -c '^[0-9]\+ ' "$tmp/saida1")" = "$veiculos" ] || falha "os $veiculos veículos da demonstração: $(cat "$tmp/saida1")"
grep -q "^100000 .*Scania" "$tmp/saida1" || falha "veículo 100000: $(head -3 "$tmp/saida1")"
grep -q "^\[TarvikDemo\]" "$casa/.odbc.ini" && grep -q "^Database=$banco\$" "$casa/.odbc.ini" ||
  falha "fonte de dados TarvikDemo: $(cat "$casa/.odbc.ini")"
! grep -q "^\[dbCentral\]" "$casa/.odbc.ini" || falha "a demonstração registrou dbCentral"
# Whole, not into grep -q: a reader that leaves early is a failed write (status 4).
operador "$casa" tarvik-cli conexao >"$tmp/conexao" 2>&1 || falha "conexao: $(cat "$tmp/conexao")"
grep -q "^Banco de demonstração: sim" "$tmp/conexao" || falha "conexao não diz que é a demonstração"
grep -q "Banco de demonstração criado" "$tmp/erro1" || falha "a criação não foi dita"

echo "-- de novo: o banco fica, com o que foi gravado"
operador "$casa" tarvik-cli exportar 100000 --saida scania.json >/dev/null 2>&1
operador "$casa" tarvik-cli gravar 100022 --arquivo scania.json --secoes 16 >/dev/null 2>&1 || falha "gravar"
operador "$casa" tarvik-cli veiculos >"$tmp/saida2" 2>"$tmp/erro2" || falha "segunda execução: $(cat "$tmp/erro2")"
[ ! -s "$tmp/erro2" ] || falha "a segunda execução disse: $(cat "$tmp/erro2")"
cmp -s "$tmp/saida1" "$tmp/saida2" || falha "a segunda execução listou outra coisa"
[ "$(operador "$casa" tarvik-cli historico 100022 --formato csv | tail -n +2 | wc -l)" -ge 1 ] || falha "a gravação se perdeu"
[ "$(grep -c '^\[TarvikDemo\]' "$casa/.odbc.ini")" = 1 ] || falha "TarvikDemo registrada duas vezes"

echo "-- uma dbCentral de outro banco não é tocada"
novo_operador b
outra=$tmp/b
printf '[dbCentral]\nDriver=PostgreSQL ANSI\nServername=127.0.0.1\nPort=1\nDatabase=producao\n' |
  operador "$outra" sh -c 'cat >"$HOME/.odbc.ini"'
cp "$outra/.odbc.ini" "$tmp/odbc.antes"
status=0
operador "$outra" tarvik-cli veiculos >/dev/null 2>"$tmp/erro3" || status=$?
[ "$status" = 3 ] || falha "banco inacessível deveria dar status 3, deu $status: $(cat "$tmp/erro3")"
cmp -s "$outra/.odbc.ini" "$tmp/odbc.antes" || falha "a dbCentral existente foi alterada"
[ ! -e "$outra/.local/share/tarvik" ] || falha "banco de demonstração criado para uma dbCentral de outro banco"

echo "-- a janela, sob Xvfb, num home novo"
novo_operador c
janelas=$tmp/c
# Connected while the SQLite driver holds the database file open: waited
# for up to 30 s, then the window must still be running.
cat >"$tmp/janela.sh" <<'FIM'
tarvik 100000 &
p=$!
for _ in $(seq 60); do
  kill -0 $p || exit 9
  ls -l /proc/$p/fd | grep -q "$HOME/.local/share/tarvik/dbCentral.db" && break
  sleep 0.5
done
sleep 1
kill -0 $p || exit 9
ls -l /proc/$p/fd >"$HOME/fd"
import -window root "$HOME/tela.png"
kill $p
FIM
operador "$janelas" xvfb-run -a -s "-screen 0 1024x768x24" sh "$tmp/janela.sh" >"$tmp/saida4" 2>&1 ||
  falha "a janela terminou sozinha ou não abriu: $(cat "$tmp/saida4")"
grep -qF "$janelas/.local/share/tarvik/dbCentral.db" "$janelas/fd" || falha "a janela não está ligada ao banco de demonstração: $(cat "$tmp/saida4")"
cp "$janelas/tela.png" "$pasta/janela-instalada.png"
echo "A janela instalada: $pasta/janela-instalada.png"

echo "-- um programa construído com libdbvia-dev"
cat >"$tmp/uso.c" <<'FIM'
#include <dbvia/dbvia.h>
#include <stdio.h>
int main(void) {
    TConexaoSql c = {0};
    char nome[64];
    if (ConectarSql(&c, "DSN=TarvikDemo") != 0) return 1;
    if (NomeSgbd(&c, nome, sizeof nome) != 0) return 2;
    printf("%s\n", nome);
    DesConectar(&c);
    return 0;
}
FIM
cc -o "$tmp/uso" "$tmp/uso.c" $(pkg-config --cflags --libs dbvia) || falha "compilar com libdbvia-dev"
resposta=$(operador "$casa" "$tmp/uso") || falha "programa com libdbvia: status $?"
[ "$resposta" = SQLite ] || falha "programa com libdbvia leu \"$resposta\""
echo "pacote ok"
