#!/usr/bin/env bash
# Shared by run.sh, test.sh and bench.sh: installs the Debian packages that
# are missing, then configures and builds into build/.
set -euo pipefail

PACKAGES=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools
          libsqlite3-dev mdbtools-dev libmdb3 libgl-dev fonts-noto-cjk fcitx5-frontend-qt6
          libxlsxwriter-dev qt6-charts-dev libqt6opengl6-dev poppler-utils unzip xdg-utils
          postgresql postgresql-client libpq-dev libsodium-dev ninja-build mold
          dpkg-dev lintian desktop-file-utils appstream qt6-translations-l10n
          libzint-dev zbar-tools libcpp-httplib-dev chromium chromium-driver python3-selenium)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A build folder first configured by another generator is configured anew;
# only CMake's own files go, never the program folder with its book.
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/CMakeCache.txt; then
  rm -rf build/CMakeCache.txt build/CMakeFiles
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TESSARYN_CMAKE_ARGS:-} >/dev/null
cmake --build build -j "$(nproc)"
