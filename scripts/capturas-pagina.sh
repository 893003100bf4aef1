#!/usr/bin/env bash
# Remakes the README's pictures of the web page (docs/pagina-*.png): headless
# Chromium on tarvik-servidor and a fresh demo database with a generated
# fleet — a vehicle, a rule's message beside its field, a fleet dry run.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"
./scripts/install-deps.sh
build=${TARVIK_BUILD:-$raiz/build}
./scripts/configura.sh "$build"
cmake --build "$build" -j"$(nproc)" --target tarvik-servidor
tmp=$(mktemp -d /tmp/tarvik-capturas-pagina.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
TARVIK_BANCO=sqlite TARVIK_SERVIDOR="$build/tarvik/tarvik-servidor" /usr/bin/python3 tests/pagina/capturas.py "$tmp" >/dev/null
mkdir -p docs
for foto in "$tmp"/pagina-*.png; do
  cp "$foto" docs/
  echo "docs/$(basename "$foto")"
done
