#!/usr/bin/env bash
# Builds one libFuzzer harness with the "fuzz" preset and runs it.
#
#   tools/fuzz.sh TARGET SECONDS [extra libFuzzer options]
#   tools/fuzz.sh list
#
# TARGET is a harness of fuzz/ (midiimport, midiopen, playin,
# midilib_parsers, score, datafiles, mpegedit_frames, mpegedit_files,
# pictures). midiopen (File > Open of a MIDI file: the import, then the
# score building, formatting and layout) reads the MIDI import's seeds,
# dictionary and regressions as well as its own.
# The inputs of fuzz/regressions/TARGET are replayed first, every one of
# them, each in a process of its own (they are the big stall inputs: as seeds
# they would slow every mutation down to a crawl). An input that runs past
# the time limit is reported as slow with its time and the replay goes on;
# one that crashes, leaks or runs out of memory is reported too, and the run
# then stops after the replay (exit status 1) instead of fuzzing.
# The fuzzing run is one process: it starts from the small seeds of
# fuzz/corpus/TARGET, keeps what it finds in build/fuzz/corpus/TARGET (the
# committed seeds stay small), writes crashes, hangs and leaks to
# build/fuzz/artifacts/TARGET/ and its log to build/fuzz/logs/TARGET.log.
# An input that runs longer than 10 s counts as a hang; inputs are at most
# 8 KB (16 KB for the MPEG frames, whose frame search needs a few frames).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
targets="midiimport midiopen playin midilib_parsers score datafiles mpegedit_frames mpegedit_files pictures"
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
# The targets whose seeds, dictionary and regressions this one reads.
sources="$target"
[ "$target" = midiopen ] && sources="midiimport midiopen"
maxlen=8192
[ "$target" = mpegedit_frames ] && maxlen=16384
timeout=10
options=(-max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len="$maxlen"
  -print_final_stats=1 -artifact_prefix="$work/artifacts/$target/")
seeds=()
for source in $sources; do
  [ -f "fuzz/dict/$source.dict" ] && options+=(-dict="$root/fuzz/dict/$source.dict")
  [ -d "fuzz/corpus/$source" ] && seeds+=("$root/fuzz/corpus/$source")
done

# Every regression input once, each in its own run, so that a slow or failing
# one does not keep the others from being replayed.
regressions=()
for source in $sources; do
  [ -d "fuzz/regressions/$source" ] && regressions+=("$root"/fuzz/regressions/"$source"/*)
done
if [ ${#regressions[@]} -gt 0 ]; then
  log="$work/logs/$target-regressions.log"
  one="$work/logs/$target-replay.log"
  : >"$log"
  echo "replaying ${#regressions[@]} regression inputs of $target (limit $timeout s each); log: $log"
  slow=()
  failed=()
  for input in "${regressions[@]}"; do
    [ -f "$input" ] || continue
    name=${input#"$root"/}
    start=$(date +%s%N)
    set +e
    "$root/build/fuzz/bin/fuzz/fuzz_$target" -timeout="$timeout" -rss_limit_mb=2048 \
      -artifact_prefix="$work/artifacts/$target/regression-" "$input" >"$one" 2>&1
    status=$?
    set -e
    took=$((($(date +%s%N) - start) / 1000000))
    { echo "== $name: exit $status, $took ms"; cat "$one"; } >>"$log"
    if [ $status -eq 0 ]; then
      continue
    elif grep -q "ERROR: libFuzzer: timeout" "$one"; then
      slow+=("$name (stopped after $took ms)")
    else
      failed+=("$name ($(grep -m1 -oE "ERROR: [A-Za-z]+: [a-z-]+" "$one" || echo "exit status $status"))")
    fi
  done
  rm -f "$one"
  for s in "${slow[@]}"; do echo "slow regression input: $s" >&2; done
  for f in "${failed[@]}"; do echo "failed regression input: $f" >&2; done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "${#failed[@]} regression inputs failed; see $log" >&2
    exit 1
  fi
  echo "regression inputs replayed: ${#regressions[@]}, slow ${#slow[@]}"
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
