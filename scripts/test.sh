#!/usr/bin/env bash
# Builds everything and runs every test (SQLite, PostgreSQL, the real window).
# Installs missing Debian packages first; starts and always stops its own
# PostgreSQL server.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"

./scripts/install-deps.sh

build=${TARVIK_BUILD:-$raiz/build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TARVIK_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"

pgdir=$(mktemp -d /tmp/tarvik-pg.XXXXXX)
trap '"$raiz/scripts/pg.sh" stop "$pgdir"' EXIT
eval "$(./scripts/pg.sh start "$pgdir")"
./scripts/pg-modelos.sh

export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j2 ${TARVIK_CTEST_ARGS:-}
