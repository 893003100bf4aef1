#!/usr/bin/env bash
# Builds the Debian packages with CPack and prints their paths:
# tarvik_3.08-1_amd64.deb (the window, tarvik-cli, the schemas and the demo),
# libdbvia1_3.08-1_amd64.deb (the library) and libdbvia-dev_3.08-1_amd64.deb.
# A build folder of its own (TARVIK_BUILD_PACOTE, else build-pacote/): only
# what ships, installed into /usr, with Debian's compiler flags.
# ./scripts/verifica-pacote.sh checks and installs what this makes.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"
./scripts/install-deps.sh
build=${TARVIK_BUILD_PACOTE:-$raiz/build-pacote}

# TARVIK_PACOTE_DA_CONSTRUCAO=1: the folder is a build already made by
# ./scripts/configura.sh and built (the tests' own); only packed.
if [ "${TARVIK_PACOTE_DA_CONSTRUCAO:-0}" != 1 ]; then
  ./scripts/configura.sh "$build" -DTARVIK_TESTES=OFF
  cmake --build "$build" -j"$(nproc)" >/dev/null
fi
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/tarvik_*.deb "$build"/libdbvia1_*.deb "$build"/libdbvia-dev_*.deb
