#!/usr/bin/env bash
# Runs every fuzz_NAME in the build folder for a bounded time on a copy of its seed
# corpus (fuzz/corpus/NAME), so that the committed seeds never change.
set -euo pipefail
build=$1; seconds=$2
status=0; ran=0
for fuzzer in "$build"/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=${fuzzer##*/fuzz_}
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  echo "== fuzzing $name for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=0 "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 \
       -timeout=10 -artifact_prefix="$work/crash-" "$work" > "$work.log" 2>&1; then
    tail -n 60 "$work.log"; echo "fuzz_$name FAILED"; status=1
  else
    grep -E '^(#[0-9]+ *DONE|Done [0-9]+ runs)' "$work.log" | tail -n 1 || true
  fi
  ran=$((ran + 1)); rm -rf "$work" "$work.log"
done
echo "$ran fuzzers run"
exit $status
