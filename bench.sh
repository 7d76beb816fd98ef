#!/usr/bin/env bash
# Builds, makes the large stock book if it is missing, and prints the benchmark table.
#   ./bench.sh [--book postgresql://...] [--both] [--runs N] [--only TEXT]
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
both=0
rest=()
while (($#)); do
  case "$1" in
    --book) target="$2"; shift 2 ;;
    --book=*) target="${1#--book=}"; shift ;;
    --both) both=1; shift ;;
    *) rest+=("$1"); shift ;;
  esac
done
# --both: the file book, then the same book on a server of the run's own,
# started here and stopped when the script ends.
if ((both)); then
  run=build/bench-pg-run
  build/tests/pg_fixture start "$run" > /dev/null
  trap 'build/tests/pg_fixture stop "$run" > /dev/null' EXIT
  port=$(sed -n 1p "$run")
  psql -q -h 127.0.0.1 -p "$port" -U tessaryn -d postgres -c 'create database bench'
  echo "## file book"
  QT_QPA_PLATFORM=offscreen build/bench/bench_tessaryn --book "$book" "${rest[@]}"
  echo
  echo "## the same book on a server (PostgreSQL on this machine)"
  target="postgresql://tessaryn@127.0.0.1:$port/bench"
fi
case "$target" in
  postgresql://*|postgres://*)
    if ! build/tools/move_book "$book" "$target" > build/bench-move.log 2>&1; then
      grep -q '已经有数据表' build/bench-move.log || { cat build/bench-move.log; exit 1; }
      echo "The database already holds a book; measuring that one."
    fi ;;
esac
QT_QPA_PLATFORM=offscreen build/bench/bench_tessaryn --book "$target" "${rest[@]}"
