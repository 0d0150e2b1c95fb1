#!/usr/bin/env bash
# Runs the scale benchmarks one command and size at a time, each in its own process, so that
# the peak memory counter (maximum resident set size) belongs to that command alone.
set -euo pipefail
exe="${1:-build/release/bench/scale_bench}"
for name in BM_ShowPendingWebSites BM_ShowDistributionRecord BM_RefreshProgramFiles BM_PickSite \
    BM_SaveSite; do
    for scale in 1 10 20; do
        "$exe" --benchmark_filter="^$name/$scale\$" 2>/dev/null | grep "^$name" || true
    done
done
