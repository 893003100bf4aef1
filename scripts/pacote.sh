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

# Hardening as Debian builds its own packages; no path of this tree in the binaries.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
mapa="-ffile-prefix-map=$raiz=."
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS) $mapa"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $mapa"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# Without precompiled headers: every shipped file shows it includes what it uses.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DTARVIK_TESTES=OFF -DTARVIK_PCH=OFF \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/tarvik_*.deb "$build"/libdbvia1_*.deb "$build"/libdbvia-dev_*.deb
