#!/usr/bin/env bash
# Builds, makes the large stock book if it is missing, and prints the benchmark table.
#   ./bench.sh [--runs N] [--only TEXT]
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
book=build/bench-book/data/wupinku.mdb
if [ ! -f "$book" ]; then
  echo "Making the large book (about half a minute)..."
  build/tools/make_large_book "$book"
fi
QT_QPA_PLATFORM=offscreen build/bench/bench_tessaryn --book "$book" "$@"
