#!/usr/bin/env bash
# Builds and runs the benchmarks on SQLite and on a throw-away PostgreSQL.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"
./scripts/install-deps.sh
build=${TARVIK_BUILD:-$raiz/build}
./scripts/configura.sh "$build"
cmake --build "$build" -j"$(nproc)" --target bench_leitura_dbvia bench_consulta_gravacao bench_ida_e_volta bench_frota tarvik-servidor
pgdir=$(mktemp -d /tmp/tarvik-pg.XXXXXX)
trap '"$raiz/scripts/pg.sh" stop "$pgdir"' EXIT
eval "$(./scripts/pg.sh start "$pgdir")"
./scripts/pg-modelos.sh
"$build/bench/bench_leitura_dbvia"
"$build/bench/bench_consulta_gravacao"
"$build/bench/bench_ida_e_volta"
"$build/bench/bench_frota"
# The web page in headless Chromium: fields shown and bytes downloaded.
for banco in sqlite postgresql; do
  TARVIK_BANCO=$banco TARVIK_SERVIDOR="$build/tarvik/tarvik-servidor" /usr/bin/python3 bench/pagina.py
done
# The server under 50 sessions at once, and the core alone on the same work.
bench/servidor.sh "$build"
