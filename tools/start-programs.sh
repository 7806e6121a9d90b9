#!/usr/bin/env bash
# Starts the suite from a build tree: the notation editor when it is built,
# otherwise says so and starts what exists.
# usage: tools/start-programs.sh <build-dir> [arguments for the program]
set -euo pipefail
build=${1:?build directory}
shift || true
bin="$build/bin"
have_display() { [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; }
if [ -x "$bin/scorix32" ]; then
  if have_display; then
    exec "$bin/scorix32" "$@"
  fi
  echo "No display: the notation editor cannot draw scores to a file yet; start $bin/scorix32 under a desktop session."
  exit 0
fi
echo "The notation editor (scorix32) is not built yet."
programs=()
for p in vantrim lumidia zudivada dvt2; do
  [ -x "$bin/$p" ] && programs+=("$p")
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "No program is built yet; the libraries and their tests are in $build."
  exit 0
fi
echo "Built programs: ${programs[*]} (in $bin)"
if ! have_display; then
  echo "No display: start one of them under a desktop session, for example: $bin/${programs[0]}"
  exit 0
fi
echo "Starting $bin/${programs[0]}"
exec "$bin/${programs[0]}" "$@"
