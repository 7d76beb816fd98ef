#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package
# build/tessaryn_<version>_<arch>.deb; install it with
#   sudo apt install ./build/tessaryn_*.deb
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake --build build --target package
ls build/tessaryn_*.deb
