#!/usr/bin/env bash
# The SHA-256 of a release file: pregonix-cli installer add --file (which reads the file through
# and records its digest) against sha256sum of the same file, in whole-process wall time.
#
# The file is SIZE_MB megabytes of random bytes (1024 by default: a 1 GiB installer), written
# once, so that both sides read it from the page cache alike. The version's sizes are set
# beforehand, so that every run of installer add writes only the release facts; the facts file
# is removed between runs, outside the timings. The two sides run alternately (A, B, A, B, ...)
# so that a change of machine load hits both alike; it prints both medians and the ratio A/B.
#
# Usage: bench/sha256_bench.sh path/to/pregonix-cli     (RUNS=N runs per side, 5 by default;
#                                                          SIZE_MB=N the file's size)
set -euo pipefail

[[ $# -eq 1 && -x $1 ]] || { echo "usage: $0 path/to/pregonix-cli" >&2; exit 64; }
cli=$(realpath "$1")
runs=${RUNS:-5}
size_mb=${SIZE_MB:-1024}
command -v sha256sum > /dev/null || { echo "sha256sum is not installed" >&2; exit 69; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/data"
"$cli" --folder "$work/data" set Widget 1.2 --create bytes=1 kb=1 mb=1
head -c "$((size_mb * 1024 * 1024))" /dev/urandom > "$work/setup.exe"

add() {
    "$cli" --folder "$work/data" installer add Widget 1.2 https://example.com/setup.exe \
        --file "$work/setup.exe"
}
sum() { sha256sum "$work/setup.exe" > /dev/null; }

# The same digest, or the timings compare nothing.
add
recorded=$("$cli" --folder "$work/data" installer list Widget 1.2 | cut -f 4)
expected=$(sha256sum "$work/setup.exe" | cut -d ' ' -f 1)
[[ $recorded == "$expected" ]] || { echo "FAIL: $recorded is not sha256sum's $expected" >&2; exit 1; }

elapsed_us() {  # runs the function, prints microseconds
    local t0=$EPOCHREALTIME
    "$1"
    local t1=$EPOCHREALTIME
    echo $((${t1/./} - ${t0/./}))
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

a=() b=()
for ((r = 0; r < runs; r++)); do
    rm -f "$work/data/Widget_1.2.release.json"
    a+=("$(elapsed_us add)")
    b+=("$(elapsed_us sum)")
done
echo "A = pregonix-cli installer add --file, B = sha256sum, a file of $size_mb MB (medians)"
awk -v a="$(median "${a[@]}")" -v b="$(median "${b[@]}")" -v n="$runs" -v mb="$size_mb" 'BEGIN {
    printf "sha256   A %8.2f ms  B %8.2f ms  A/B %5.2f  A %7.0f MB/s  (%d runs each)\n",
        a / 1000, b / 1000, a / b, mb / (a / 1e6), n }'
