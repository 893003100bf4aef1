#!/usr/bin/env bash
# Configures a build folder as Debian builds its own packages: installed into
# /usr, Debian's compiler flags and hardening, no path of this tree in the
# binaries. The tests, the benchmarks, the run command and the package all
# use one such build, so that what is tested is what ships.
#   ./scripts/configura.sh FOLDER [cmake arguments...]
# Debug information is line tables only (-g1 over Debian's -g): backtraces
# keep their lines, compiling takes a quarter less, and the package is
# stripped either way.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
mapa="-ffile-prefix-map=$raiz=. -g1"
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS) $mapa"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $mapa"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" "$@" >/dev/null
