#!/usr/bin/env bash
# Long monkey runs by hand: random keys, menu entries and mouse actions on
# the editor's real window (tools/monkey/, run by the window test
# MonkeyTests), in the sanitizer build.
#
#   tools/monkey.sh SEEDS STEPS [PRESET]
#
# SEEDS: "7", "1-50" or "1,4,9"; STEPS: steps per seed; PRESET: asan (the
# default) or debug. Each seed's log (one line a step and a dialog answer)
# goes to build/PRESET/monkey-logs/monkey-SEED.log; a failing seed is
# replayed by running it again with the same SEEDS and STEPS. Everything the
# runs write stays in the test's private temporary folders.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: tools/monkey.sh SEEDS STEPS [PRESET]" >&2
  exit 2
fi
preset=${3:-asan}
logs="$(pwd)/build/$preset/monkey-logs"
mkdir -p "$logs"
cmake --build --preset "$preset" --target notation_shell_tests -j 3
SX_MONKEY_SEEDS="$1" SX_MONKEY_STEPS="$2" SX_MONKEY_LOGS="$logs" QT_QPA_PLATFORM=offscreen \
  "build/$preset/tests/notation_shell_tests" --gtest_filter='Seeds/MonkeyTests.*'
