#!/usr/bin/env bash
# Measures the test run the way CI runs it: a fresh clone of the committed
# tree, an empty compiler cache and two cores.
#
#   tools/ci-time.sh [CORES]     (default: cores 0,1)
#
# Prints the wall-clock time, the CPU time of the whole run and the exit
# status of ./test.sh; the clone and its log stay in a temporary folder.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-0,1}
work=$(mktemp -d "${TMPDIR:-/tmp}/ci-time.XXXXXX")
git clone -q "$src" "$work/clone"
log="$work/test.log"
echo "ci-time: fresh clone of $(git -C "$src" rev-parse --short HEAD) in $work/clone, cores $cores"
start=$(date +%s)
set +e
( cd "$work/clone" && CCACHE_DISABLE=1 /usr/bin/time -f 'cpu: %U s user, %S s system' \
    taskset -c "$cores" ./test.sh ) >"$log" 2>&1
rc=$?
set -e
end=$(date +%s)
secs=$((end - start))
tail -n 3 "$log"
grep '^cpu:' "$log" | tail -n 1 || true
printf 'ci-time: %d min %02d s wall, exit %d, log %s\n' $((secs / 60)) $((secs % 60)) "$rc" "$log"
exit "$rc"
