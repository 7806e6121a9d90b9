#!/usr/bin/env bash
# Starts the suite from a build tree: the notation editor with the demo score
# when it is built, otherwise says so and starts what exists.
# With a display the editor opens the demo score (or the files given); without
# one it prints the demo score to a PDF file and says where.
# usage: tools/start-programs.sh <build-dir> [arguments for the program]
set -euo pipefail
build=${1:?build directory}
shift || true
bin="$build/bin"
demo="$build/share/scorix32/demo/Demo.sx"
have_display() { [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; }
if [ -x "$bin/scorix32" ]; then
  if have_display; then
    if [ $# -eq 0 ] && [ -f "$demo" ]; then
      exec "$bin/scorix32" "$demo"
    fi
    exec "$bin/scorix32" "$@"
  fi
  if [ ! -f "$demo" ]; then
    echo "No display, and the demo score ($demo) is not built: start $bin/scorix32 under a desktop session."
    exit 0
  fi
  # No display: print the demo score (a copy, so the build tree stays as built);
  # the program says where the PDF went.
  work=$(mktemp -d "${TMPDIR:-/tmp}/scorix32-demo.XXXXXX")
  cp "$demo" "$work/Demo.sx"
  echo "No display: printing the demo score to a PDF file."
  QT_QPA_PLATFORM=offscreen "$bin/scorix32" /p "$work/Demo.sx"
  if [ -s "$work/Demo.pdf" ]; then
    echo "The demo score is printed in $work/Demo.pdf"
  else
    echo "The demo score could not be printed (see the messages above)." >&2
    exit 1
  fi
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
