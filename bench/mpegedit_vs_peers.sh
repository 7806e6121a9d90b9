#!/bin/sh
# Vantrim's save beside its peers, in one run on one 60-minute file:
#   a gain of +1 step (1.5 dB) over the whole file   vs  mp3gain -g 1
#   a plain copy (no edits)                           vs  cp
# Usage: bench/mpegedit_vs_peers.sh [BUILD_DIR]   (default build/release)
# Needs a release build of mpegedit_bench, and sox, lame and mp3gain.
set -eu
build=${1:-build/release}
bench="$build/bin/bench/mpegedit_bench"
[ -x "$bench" ] || bench=$(find "$build" -name mpegedit_bench -type f -perm -u+x | head -n 1)
[ -n "$bench" ] && [ -x "$bench" ] || { echo "no mpegedit_bench under $build" >&2; exit 1; }
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bench" --benchmark_filter='BM_(SaveGainStep|Mp3gainStep|SavePlainCopy|PlainCp)/' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
def line(ours, peer, label, target):
    if ours not in median or peer not in median:
        print(f"{label}: not measured (a tool is missing)")
        return
    ratio = median[ours] / median[peer]
    verdict = "ok" if ratio <= target else "SLOWER than the target"
    print(f"{label}: {median[ours]:.0f} ms vs {median[peer]:.0f} ms = {ratio:.2f}x (target <= {target}x, {verdict})")
line("BM_SaveGainStep", "BM_Mp3gainStep", "gain +1 step, vantrim vs mp3gain", 1.0)
line("BM_SavePlainCopy", "BM_PlainCp", "plain copy,   vantrim vs cp     ", 1.5)
PY
