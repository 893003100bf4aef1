#!/usr/bin/env bash
# Builds Tarvik and opens it on the embedded demo database.
#   ./scripts/run.sh [--recriar] [Veiculo] [Secao]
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
cmake --build "$build" -j"$(nproc)" --target tarvik
./scripts/demo-db.sh $recriar
exec "$build/tarvik/tarvik" "$@"
