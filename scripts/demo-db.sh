#!/usr/bin/env bash
# Creates the embedded demo database and its user data source "TarvikDemo".
# An existing database is kept (with what was saved in it) unless --recriar
# is given. The demo is for an operator with no "dbCentral": where one exists
# (the user's or the system's), nothing is made, unless --recriar asks for
# it, and that "dbCentral" is never touched. A "dbCentral" that an older
# Tarvik registered for the demo is renamed "TarvikDemo", so that it no
# longer stands in front of the system's.
# The same file runs from the source tree (scripts/) and as installed
# (/usr/share/tarvik/scripts/, by the program when it opens the demo): the
# SQL files are in ../db beside it in both.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
fonte=TarvikDemo
descricao="Tarvik - banco de demonstração (SQLite)"

falha() {
  echo "$*" >&2
  exit 1
}

if [ -n "${XDG_DATA_HOME:-}" ]; then
  dados=$XDG_DATA_HOME/tarvik
elif [ -n "${HOME:-}" ]; then
  dados=$HOME/.local/share/tarvik
else
  falha "Banco de demonstração não criado: HOME não está definida, e sem ela não há pasta para o banco. Defina HOME, ou aponte TARVIK_CONEXAO para um banco de dados."
fi
banco=$dados/dbCentral.db

recriar=""
if [ "${1:-}" = "--recriar" ]; then
  recriar=1
fi

# The section [NAME] of an ini file (names without case, as the driver
# manager reads them), with its header.
secao() {
  awk -v nome="$1" '
    /^[ \t]*\[/ { dentro = (tolower($0) ~ "^[ \t]*\\[" tolower(nome) "\\][ \t]*$") }
    dentro' "$2"
}

# The user's data source file, as the driver manager itself names it.
ini=$(odbcinst -j | sed -n 's/^USER DATA SOURCES\.*: *//p')
[ -n "$ini" ] || falha "Banco de demonstração não criado: o gerenciador ODBC (odbcinst) não disse onde fica o arquivo de fontes de dados do usuário."

demo_antiga() {
  [ -f "$ini" ] && secao dbCentral "$ini" | grep -qxF "Description=$descricao"
}

if [ -z "$recriar" ] && ! demo_antiga && odbcinst -q -s -n dbCentral >/dev/null 2>&1; then
  exit 0 # another database's dbCentral: the program opens that one
fi

# The folder: created for the user alone, or refused when it is not theirs.
primeira_existente=$dados
while [ ! -e "$primeira_existente" ]; do primeira_existente=$(dirname "$primeira_existente"); done
if ! mkdir -p "$dados" 2>/dev/null; then
  falha "Banco de demonstração não criado: a pasta $dados não pôde ser criada ($primeira_existente não aceita escrita)."
fi
if [ -L "$dados" ] || [ ! -d "$dados" ] || [ ! -O "$dados" ]; then
  falha "Banco de demonstração não criado: a pasta $dados não é uma pasta sua."
fi
chmod 700 "$dados" 2>/dev/null || falha "Banco de demonstração não criado: a pasta $dados não aceita escrita."

# The window and tarvik-cli started together on a first run: one at a time,
# or both would register the data source. The lock is on the folder, which
# no other user can open.
exec 9<"$dados"
flock 9

escreve_ini() { # new content, on stdin: the file is rewritten in place (it may be a link)
  local novo
  novo=$(mktemp "$dados/odbc.XXXXXX")
  cat >"$novo"
  { cat "$novo" >"$ini"; } 2>/dev/null || {
    rm -f "$novo"
    falha "A fonte de dados dbCentral do banco de demonstração não pôde ser renomeada: o arquivo $ini não aceita escrita."
  }
  rm -f "$novo"
}

if demo_antiga; then
  if odbcinst -q -s -n "$fonte" >/dev/null 2>&1; then
    awk -v nome=dbcentral '/^[ \t]*\[/ { fora = (tolower($0) ~ "^[ \t]*\\[" nome "\\]") } !fora' "$ini" | escreve_ini
  else
    awk -v novo="$fonte" 'tolower($0) ~ /^[ \t]*\[dbcentral\][ \t]*$/ { print "[" novo "]"; next } 1' "$ini" | escreve_ini
  fi
  echo "A fonte de dados dbCentral do banco de demonstração passou a se chamar $fonte (em $ini): dbCentral fica para o banco de produção."
fi

if [ -n "$recriar" ]; then
  rm -f "$banco"
fi
if [ ! -f "$banco" ]; then
  tmp=$(mktemp "$dados/novo.XXXXXX")
  trap 'rm -f "$tmp"' EXIT
  cat "$raiz/db/sqlite/schema.sql" "$raiz/db/sqlite/historico.sql" "$raiz/db/demo/dados.sql" "$raiz/db/sqlite/regras.sql" |
    iconv -f UTF-8 -t WINDOWS-1252 | sqlite3 -bail "$tmp" >/dev/null
  mv "$tmp" "$banco"
  trap - EXIT
  echo "Banco de demonstração criado em $banco"
fi

if odbcinst -q -s -n "$fonte" >/dev/null 2>&1; then
  exit 0
fi
{
  {
    echo ""
    echo "[$fonte]"
    echo "Description=$descricao"
    echo "Driver=SQLite3"
    echo "Database=$banco"
  } >>"$ini"
} 2>/dev/null || falha "A fonte de dados $fonte não pôde ser registrada: o arquivo $ini não aceita escrita. O banco de demonstração está em $banco."
echo "Fonte de dados $fonte registrada em $ini"
