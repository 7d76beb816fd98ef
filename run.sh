#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
# The help file is opened from the current folder, so start in the program's own.
cd build/program
exec ./tessaryn "$@"
