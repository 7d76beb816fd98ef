#!/usr/bin/env bash
# Builds, makes the large stock book if it is missing, and prints the benchmark table.
#   ./bench.sh [--book postgresql://...] [--runs N] [--only TEXT]
# With a server address, the large book is first copied into that database
# when it holds no tables yet, and the listings and saves run there.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
book=build/bench-book/data/wupinku.mdb
if [ ! -f "$book" ]; then
  echo "Making the large book (about half a minute)..."
  build/tools/make_large_book "$book"
fi
target="$book"
rest=()
while (($#)); do
  case "$1" in
    --book) target="$2"; shift 2 ;;
    --book=*) target="${1#--book=}"; shift ;;
    *) rest+=("$1"); shift ;;
  esac
done
case "$target" in
  postgresql://*|postgres://*)
    if ! build/tools/move_book "$book" "$target" > build/bench-move.log 2>&1; then
      grep -q '已经有数据表' build/bench-move.log || { cat build/bench-move.log; exit 1; }
      echo "The database already holds a book; measuring that one."
    fi ;;
esac
QT_QPA_PLATFORM=offscreen build/bench/bench_tessaryn --book "$target" "${rest[@]}"
