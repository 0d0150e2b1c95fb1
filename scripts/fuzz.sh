#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded number of runs: first over every
# input that ever crashed it (fuzz/regressions/<target>/), then from the committed seed corpus.
# New inputs go to a scratch folder, never into the checkout.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${PREGONIX_FUZZ_RUNS:-20000}"
cd "$top"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# Every target of fuzz/ (one <target>_fuzz.cpp each).
for source in "$top"/fuzz/*_fuzz.cpp; do
    target="$(basename "$source" _fuzz.cpp)"
    exe="$top/build/fuzz/fuzz/${target}_fuzz"
    regressions="$top/fuzz/regressions/$target"
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
        "$exe" "$regressions"/* >"$scratch/$target.regressions.log" 2>&1 ||
            { cat "$scratch/$target.regressions.log"; echo "fuzz regression failed: $target"; exit 1; }
    fi
    mkdir -p "$scratch/$target"
    # The command line's target runs whole commands on a folder on disk: a quarter of the runs
    # takes as long as the others.
    target_runs=$runs
    [ "$target" = cli_args ] && target_runs=$((runs / 4))
    start=$(date +%s)
    corpus=("$scratch/$target")
    [ -d "$top/fuzz/corpus/$target" ] && corpus+=("$top/fuzz/corpus/$target")
    if ! "$exe" -runs="$target_runs" -max_len=8192 -artifact_prefix="$scratch/" \
            "${corpus[@]}" >"$scratch/$target.log" 2>&1; then
        tail -n 40 "$scratch/$target.log"
        echo "fuzz target $target found a failure; the input is in $scratch (keep it under fuzz/regressions/$target/)"
        trap - EXIT
        exit 1
    fi
    echo "fuzz $target: $target_runs runs in $(( $(date +%s) - start ))s, no failure"
done
