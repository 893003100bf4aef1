#!/usr/bin/env bash
# Builds everything and runs every test: the ordinary build on SQLite and
# PostgreSQL with the real window (offscreen), the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the connection-thread
# tests under ThreadSanitizer, each fuzzer for a bounded time and the random
# operator for one fresh seed; between
# the first two, the Debian packages are built, checked, installed and used.
# Installs missing Debian packages first; starts and always stops its own
# PostgreSQL server. Prints each phase's wall time at its end, and all of
# them with the total when it stops. TARVIK_RAPIDO=1 runs only the ordinary
# build; TARVIK_CTEST_J sets how many tests run at once (4: most of a test's
# time is spent waiting for a database, a process or a browser).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"

# -- phases and their times
inicio_total=$SECONDS
fase_nome="" fase_inicio=0
tempos=()
duracao() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
fecha_fase() {
  [ -n "$fase_nome" ] || return 0
  local t=$((SECONDS - fase_inicio))
  tempos+=("$(printf '%-68s %s' "$fase_nome" "$(duracao "$t")")")
  echo "== $fase_nome: $(duracao "$t")"
  fase_nome=""
}
fase() {
  fecha_fase
  fase_nome=$1 fase_inicio=$SECONDS
  echo "== $1"
}
resumo() {
  local status=$?
  fecha_fase
  echo "== tempos"
  printf '   %s\n' "${tempos[@]}"
  printf '   %-68s %s%s\n' "total" "$(duracao $((SECONDS - inicio_total)))" \
    "$([ "$status" -eq 0 ] || echo "  (falhou)")"
}

fase "dependências"
./scripts/install-deps.sh

pgdir=$(mktemp -d /tmp/tarvik-pg.XXXXXX)
lado_pid=""
para_o_lado() { [ -z "$lado_pid" ] || { pkill -TERM -P "$lado_pid" 2>/dev/null; kill "$lado_pid" 2>/dev/null; } || true; }
trap 'resumo; para_o_lado; "$raiz/scripts/pg.sh" stop "$pgdir"' EXIT
eval "$(./scripts/pg.sh start "$pgdir")"
./scripts/pg-modelos.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$raiz/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$raiz/tests/tsan.supp

constroi() { # source dir, build dir, cmake arguments... [-- targets...]
  local fonte=$1 dir=$2 alvos=()
  shift 2
  local args=()
  while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then shift; alvos=("$@"); break; fi
    args+=("$1"); shift
  done
  cmake -S "$fonte" -B "$dir" "${args[@]}" >/dev/null
  if [ ${#alvos[@]} -gt 0 ]; then
    cmake --build "$dir" -j"$(nproc)" --target "${alvos[@]}"
  else
    cmake --build "$dir" -j"$(nproc)"
  fi
}

# A build beside a test phase, whose time is mostly spent waiting: nice'd, so
# the tests keep the cores they ask for; its output kept for a failure.
ao_lado() { # name, command...
  lado_nome=$1
  shift
  lado_log=$(mktemp /tmp/tarvik-ao-lado.XXXXXX)
  (renice -n 10 "$BASHPID" >/dev/null && "$@") >"$lado_log" 2>&1 &
  lado_pid=$!
}
espera_o_lado() {
  if ! wait "$lado_pid"; then
    cat "$lado_log"
    echo "falhou ao lado dos testes: $lado_nome" >&2
    exit 1
  fi
  rm -f "$lado_log"
  lado_pid=""
}

testa() { # build dir, ctest arguments...
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure -j"${TARVIK_CTEST_J:-4}" "$@")
}

build=${TARVIK_BUILD:-$raiz/build}
fase "construção comum (a do pacote)"
./scripts/configura.sh "$build" ${TARVIK_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
fase "testes comuns"
if [ "${TARVIK_RAPIDO:-0}" = 1 ]; then
  testa "$build" ${TARVIK_CTEST_ARGS:-}
  exit 0
fi
# Debug information as line tables only (-g1): enough for the sanitizers'
# reports and backtraces, and a quarter less compile time than -g. The
# sanitizer builds compile eight files as one (half the time: Qt's and
# GoogleTest's headers are read once per eight); the ordinary build compiles
# each file alone, so a missing include still shows there.
juntos=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8)
asan() {
  constroi . "$raiz/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DTARVIK_ASAN=ON -DTARVIK_BENCH=OFF "${juntos[@]}"
}
ao_lado "construção AddressSanitizer e UndefinedBehaviorSanitizer" asan
testa "$build"

fase "pacote, da construção comum"
TARVIK_BUILD_PACOTE=$build TARVIK_PACOTE_DA_CONSTRUCAO=1 ./scripts/pacote.sh
./scripts/verifica-pacote.sh "$build"

fase "construção AddressSanitizer e UndefinedBehaviorSanitizer (o resto)"
espera_o_lado

# ThreadSanitizer builds only the programs of the threaded parts: connecting,
# loading the catalogue, reconnecting while the window works, the fleet
# dialog's worker, asking whether a lost commit landed, the log. It and the
# fuzzers are built beside these tests.
constroi_ao_lado() {
  constroi . "$raiz/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_TSAN=ON "${juntos[@]}" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -- \
    teste_dbvia_interno JanelaTeste ConsultaTeste FrotaJanelaTeste DireitosJanelaTeste SemRespostaJanelaTeste \
    FalhasTeste
  constroi fuzz "$raiz/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DSEGUNDOS="${TARVIK_FUZZ_SEGUNDOS:-20}"
}
fase "testes AddressSanitizer e UndefinedBehaviorSanitizer"
ao_lado "construções ThreadSanitizer e dos fuzzers" constroi_ao_lado
testa "$raiz/build-asan"
fase "construções ThreadSanitizer e dos fuzzers (o resto)"
espera_o_lado
fase "testes ThreadSanitizer"
testa "$raiz/build-tsan" -R '[.](Janela|Consulta|FrotaJanela|DireitosJanela|SemRespostaJanela)Teste$|^FalhasTeste$|^LogTeste[.]'

fase "fuzzers"
# Each fuzzer keeps a core busy for its whole time: one per core.
TARVIK_CTEST_J=$(nproc) testa "$raiz/build-fuzz"

fase "operador aleatório"
semente=${TARVIK_SEMENTE:-$RANDOM}
for banco in sqlite postgresql; do
  repete="TARVIK_SEMENTE=$semente TARVIK_PASSOS=${TARVIK_PASSOS:-300} TARVIK_BANCO=$banco $build/tests/OperadorAleatorioTeste"
  echo "semente $semente em $banco (repetir: $repete)"
  if ! saida=$(TARVIK_BANCO=$banco TARVIK_SEMENTE=$semente TARVIK_PASSOS=${TARVIK_PASSOS:-300} \
    QTEST_FUNCTION_TIMEOUT=900000 timeout 900 "$build/tests/OperadorAleatorioTeste" 2>&1); then
    grep -v QWARN <<<"$saida"
    echo "A semente $semente falhou em $banco. Repita com:"
    echo "  $repete"
    echo "e acrescente-a às sementes fixas de tests/gui/OperadorAleatorioTeste.cpp depois de corrigir a falha."
    exit 1
  fi
done
