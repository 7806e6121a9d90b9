#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the programs.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
exec ./tools/start-programs.sh build/release "$@"
