#!/usr/bin/env bash
# Builds everything and runs every test: the ordinary build on SQLite and
# PostgreSQL with the real window (offscreen), the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the connection-thread
# tests under ThreadSanitizer, each fuzzer for a bounded time and the random
# operator for one fresh seed; between
# the first two, the Debian packages are built, checked, installed and used.
# Installs missing Debian packages first; starts and always stops its own
# PostgreSQL server. TARVIK_RAPIDO=1 runs only the ordinary build.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"

./scripts/install-deps.sh

pgdir=$(mktemp -d /tmp/tarvik-pg.XXXXXX)
trap '"$raiz/scripts/pg.sh" stop "$pgdir"' EXIT
eval "$(./scripts/pg.sh start "$pgdir")"
./scripts/pg-modelos.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$raiz/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$raiz/tests/tsan.supp

constroi() { # source dir, build dir, cmake arguments...
  local fonte=$1 dir=$2
  shift 2
  cmake -S "$fonte" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

testa() { # build dir, ctest arguments...
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure -j2 "$@")
}

echo "== ordinary build"
constroi . "${TARVIK_BUILD:-$raiz/build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TARVIK_CMAKE_ARGS:-}
if [ "${TARVIK_RAPIDO:-0}" = 1 ]; then
  testa "${TARVIK_BUILD:-$raiz/build}" ${TARVIK_CTEST_ARGS:-}
  exit 0
fi
testa "${TARVIK_BUILD:-$raiz/build}"

echo "== package"
./scripts/pacote.sh
./scripts/verifica-pacote.sh

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
constroi . "$raiz/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTARVIK_ASAN=ON
testa "$raiz/build-asan"

echo "== ThreadSanitizer: connecting, loading the catalogue, reconnecting while the window works"
constroi . "$raiz/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_TSAN=ON
testa "$raiz/build-tsan" -R "JanelaTeste|ConsultaTeste|FalhasTeste|LogTeste"

echo "== fuzzers"
constroi fuzz "$raiz/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DSEGUNDOS="${TARVIK_FUZZ_SEGUNDOS:-20}"
testa "$raiz/build-fuzz"

echo "== random operator: one fresh seed per database, bounded"
semente=${TARVIK_SEMENTE:-$RANDOM}
for banco in sqlite postgresql; do
  echo "semente $semente em $banco (repetir: TARVIK_SEMENTE=$semente TARVIK_PASSOS=300 TARVIK_BANCO=$banco build/tests/OperadorAleatorioTeste)"
  if ! saida=$(TARVIK_BANCO=$banco TARVIK_SEMENTE=$semente TARVIK_PASSOS=${TARVIK_PASSOS:-300} \
    timeout 900 "${TARVIK_BUILD:-$raiz/build}/tests/OperadorAleatorioTeste" 2>&1); then
    grep -v QWARN <<<"$saida"
    exit 1
  fi
done
