#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build and runs every test.
# Extra arguments go to ctest (for example -L notation_model).
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan
cmake --build --preset asan -j "$jobs"
results=build/asan/test-results
rm -rf "$results"
status=0
ctest --preset asan -j "$jobs" "$@" || status=$?
# The number of test cases run (each CTest test labelled gtest is a shard of a
# module's suite).
if [ $# -eq 0 ]; then
  shards=$(ctest --preset asan -N -L gtest 2>/dev/null | sed -n 's/^Total Tests: //p')
  ./tools/test-summary.py "$results" "${shards:-0}" || status=1
else
  ./tools/test-summary.py "$results" || true
fi
exit "$status"
