#!/usr/bin/env bash
# Remakes the pictures of the README (docs/*.png): the real window under Xvfb
# on a fresh demo database, in a throw-away home — a vehicle loaded, a rule's
# message, the profile mode.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"
./scripts/install-deps.sh
build=${TARVIK_BUILD:-$raiz/build}
./scripts/configura.sh "$build"
cmake --build "$build" -j"$(nproc)" --target Capturas
tmp=$(mktemp -d /tmp/tarvik-capturas.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/casa" "$tmp/fotos"
(cd "$tmp/casa" && env -u QT_QPA_PLATFORM HOME="$tmp/casa" XDG_DATA_HOME="$tmp/casa/dados" XDG_CONFIG_HOME="$tmp/casa/config" \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/Capturas" "$tmp/fotos" >/dev/null)
mkdir -p docs
for foto in janela regra perfil; do
  cp "$tmp/fotos/$foto.png" "docs/$foto.png"
  echo "docs/$foto.png"
done
