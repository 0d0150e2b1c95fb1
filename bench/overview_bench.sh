#!/usr/bin/env bash
# Whole-process timing of pregonix-cli overview against the floor of reading its files once.
#
#   A program of 20 versions, a web list of SITES sites (10,000 by default) and 20 histories of
#   SITES lines each (every version names each site once or twice, successes and failures
#   mixed, a few sites no longer listed); `overview --json` of it against `cat` of the list and
#   the 20 histories to /dev/null in one process. Then the same with the sites and the lines
#   doubled, to see that the time grows in proportion.
#
# Each pair runs alternately (A, B, A, B, ...) so that a change of machine load hits both alike;
# it prints both medians and the ratio A/B.
#
# Usage: bench/overview_bench.sh path/to/pregonix-cli     (RUNS=N to change the 11 runs per side)
# shellcheck disable=SC2016  # the commands are kept as text, expanded when each run starts
set -euo pipefail

[[ $# -eq 1 && -x $1 ]] || { echo "usage: $0 path/to/pregonix-cli" >&2; exit 64; }
cli=$(realpath "$1")
runs=${RUNS:-11}
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_folder() {  # folder, sites
    local folder=$1 sites=$2
    mkdir "$folder"
    awk -v n="$sites" 'BEGIN {
        for (i = 1; i <= n; i++) printf "%-100s%-100s", sprintf("http://site%06d.example/form", i), "Site " i
    }' > "$folder/web.lst"
    for ((v = 1; v <= 20; v++)); do
        "$cli" --folder "$folder" set Widget "1.$v" --create
        # SITES lines: most sites once, every 50th twice (a failure, then a success), every
        # 997th a site the list no longer holds.
        awk -v n="$sites" -v v="$v" 'BEGIN {
            for (i = 1; i <= n; i++) {
                s = (i * 7 + v * 131) % n + 1
                if (i % 997 == 0) s = n + i
                outcome = ((i + v) % 4 == 0) ? "NO" : "OK"
                if (i % 50 == 0) outcome = "NO"
                printf "%s W %02d/%02d/24: http://site%06d.example/form \r\n", outcome, v % 12 + 1, i % 28 + 1, s
            }
        }' > "$folder/Widget 1.$v.hst"
    done
}

elapsed_us() {
    local t0=$EPOCHREALTIME
    eval "$1" > /dev/null
    local t1=$EPOCHREALTIME
    echo $((${t1/./} - ${t0/./}))
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

compare() {  # label, command A, command B; prints the line and leaves A's median in $last_a
    local a=() b=()
    for ((r = 0; r < runs; r++)); do
        a+=("$(elapsed_us "$2")")
        b+=("$(elapsed_us "$3")")
    done
    last_a=$(median "${a[@]}")
    awk -v l="$1" -v a="$last_a" -v b="$(median "${b[@]}")" -v n="$runs" 'BEGIN {
        printf "%-22s A %8.2f ms  B %8.2f ms  A/B %5.2f  (%d runs each)\n", l, a / 1000, b / 1000, a / b, n }'
}

echo "A = pregonix-cli --json overview Widget web, B = cat web.lst and the 20 histories  (medians)"
declare -A took
for sites in 10000 20000; do
    folder="$work/s$sites"
    make_folder "$folder" "$sites"
    cli_side="\"$cli\" --folder \"$folder\" --json overview Widget web"
    cat_side="cat \"$folder/web.lst\" \"$folder\"/*.hst"
    rows=$(eval "$cli_side" | grep -c '"site"')
    ((rows > sites)) || { echo "FAIL: $rows rows for $sites sites" >&2; exit 1; }
    compare "$sites sites x 20" "$cli_side" "$cat_side"
    took[$sites]=$last_a
done
awk -v a="${took[10000]}" -v b="${took[20000]}" 'BEGIN {
    printf "doubled: A took %.2f times as long (2.00 is linear)\n", b / a }'
