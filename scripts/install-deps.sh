#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing and packaging need.
# Installs only what is missing; safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev
  unixodbc unixodbc-dev libsqliteodbc sqlite3 libsqlite3-dev
  postgresql odbc-postgresql tdsodbc
  libcpp-httplib-dev
  chromium chromium-driver python3-selenium openssl
  googletest libgtest-dev
  xvfb xauth imagemagick fonts-liberation fonts-dejavu-core
  clang libclang-rt-14-dev
  locales
  dpkg-dev fakeroot file lintian desktop-file-utils appstream librsvg2-bin man-db
)

missing=()
for p in "${PACKAGES[@]}"; do
  estado=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$estado" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Faltam pacotes (${missing[*]}) e não há sudo: rode como root." >&2; exit 1; }
  SUDO="sudo"
fi
echo "Instalando: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
