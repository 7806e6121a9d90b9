#!/usr/bin/env bash
# Builds one libFuzzer harness with the "fuzz" preset and runs it.
#
#   tools/fuzz.sh TARGET SECONDS [extra libFuzzer options]
#   tools/fuzz.sh list
#
# TARGET is a harness of fuzz/ (midiimport, playin, midilib_parsers, score,
# datafiles, mpegedit_frames, mpegedit_files, pictures). The inputs of
# fuzz/regressions/TARGET are replayed first, once each (they are the big
# stall inputs: as seeds they would slow every mutation down to a crawl).
# The fuzzing run is one process: it starts from the small seeds of
# fuzz/corpus/TARGET, keeps what it finds in build/fuzz/corpus/TARGET (the
# committed seeds stay small), writes crashes, hangs and leaks to
# build/fuzz/artifacts/TARGET/ and its log to build/fuzz/logs/TARGET.log.
# An input that runs longer than 10 s counts as a hang; inputs are at most
# 8 KB (16 KB for the MPEG frames, whose frame search needs a few frames).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
targets="midiimport playin midilib_parsers score datafiles mpegedit_frames mpegedit_files pictures"
if [ "${1:-}" = "list" ]; then
  echo "$targets"
  exit 0
fi
if [ $# -lt 2 ]; then
  echo "usage: tools/fuzz.sh TARGET SECONDS [libFuzzer options]   (targets: $targets)" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
case " $targets " in *" $target "*) ;; *) echo "unknown target: $target (targets: $targets)" >&2; exit 2 ;; esac

./tools/install-deps.sh
# clang and its run-time libraries (libFuzzer, the sanitizers) from Debian.
need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  ver=$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
  need+=("libclang-rt-${ver:-14}-dev")
fi
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target" -j "$jobs"

work="$root/build/fuzz"
mkdir -p "$work/corpus/$target" "$work/artifacts/$target" "$work/logs"
maxlen=8192
[ "$target" = mpegedit_frames ] && maxlen=16384
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen"
  -print_final_stats=1 -artifact_prefix="$work/artifacts/$target/")
[ -f "fuzz/dict/$target.dict" ] && options+=(-dict="$root/fuzz/dict/$target.dict")
seeds=("$root/fuzz/corpus/$target")
if [ -d "fuzz/regressions/$target" ]; then
  echo "replaying fuzz/regressions/$target"
  "$root/build/fuzz/bin/fuzz/fuzz_$target" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/artifacts/$target/regression-" "$root"/fuzz/regressions/"$target"/* \
    >"$work/logs/$target-regressions.log" 2>&1 || {
    echo "a regression input failed; see $work/logs/$target-regressions.log" >&2
    exit 1
  }
fi
echo "fuzzing $target for $seconds s; log: $work/logs/$target.log"
set +e
"$root/build/fuzz/bin/fuzz/fuzz_$target" "${options[@]}" "$@" "$work/corpus/$target" "${seeds[@]}" \
  >"$work/logs/$target.log" 2>&1
status=$?
set -e
# The last progress line (executions, coverage, findings) and any findings.
grep -E "^#[0-9]+|^stat::|ERROR|SUMMARY|Test unit written" "$work/logs/$target.log" | tail -20 || true
exit $status
