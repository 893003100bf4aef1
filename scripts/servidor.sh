#!/usr/bin/env bash
# Builds tarvik-servidor and serves the embedded demo database on
# 127.0.0.1 (port 8088 unless TARVIK_SERVIDOR_PORTA says otherwise), with
# the web page of web/; it prints the address to open, with a one-time
# entry token.
#   ./scripts/servidor.sh [--recriar]
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"
recriar=""
if [ "${1:-}" = "--recriar" ]; then
  recriar="--recriar"
  shift
fi

./scripts/install-deps.sh
build=${TARVIK_BUILD:-$raiz/build}
./scripts/configura.sh "$build"
cmake --build "$build" -j"$(nproc)" --target tarvik-servidor
./scripts/demo-db.sh $recriar
export TARVIK_SERVIDOR_PAGINA=${TARVIK_SERVIDOR_PAGINA:-$raiz/web}
exec "$build/tarvik/tarvik-servidor" "$@"
