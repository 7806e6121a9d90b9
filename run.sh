#!/usr/bin/env bash
# Installs what is missing, builds the programs of the release build (with their
# libraries, plug-ins and data; tests and benchmarks are left to test.sh and the
# release preset) and starts them.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset programs >/dev/null
cmake --build --preset programs -j "$jobs"
exec ./tools/start-programs.sh build/release "$@"
