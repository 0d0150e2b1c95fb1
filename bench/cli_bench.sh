#!/usr/bin/env bash
# Whole-process timings of pregonix-cli against what a shell user would run for the same answer.
#
#   pending:  pregonix-cli pending over a 10,000-site web.lst and a 10,000-line history naming
#             half of them, against cut/fold/sed feeding grep -vxFf.
#   programs: pregonix-cli programs over 10,000 program files, against ls of the same folder.
#   pad:      pregonix-cli pad check --file on a 100 KB PAD file, against xmllint --noout on it.
#
# Each pair runs alternately (A, B, A, B, ...) so that a change of machine load hits both alike;
# it prints both medians, the ratio A/B and the peak resident memory of each (max over the runs).
# Wall time is taken with bash's EPOCHREALTIME around plain runs; memory comes from separate
# runs under GNU time (or, without it, an equivalent few lines of C built with cc), so that the
# wrapper's own start-up never lands in the timings. For the pipeline the memory figure is that
# of its largest process (grep), not the sum of the stages.
#
# Usage: bench/cli_bench.sh path/to/pregonix-cli      (RUNS=N to change the 15 runs per side)
# shellcheck disable=SC2016  # the commands are kept as text, expanded when each run starts
set -euo pipefail

[[ $# -eq 1 && -x $1 ]] || { echo "usage: $0 path/to/pregonix-cli" >&2; exit 64; }
cli=$(realpath "$1")
runs=${RUNS:-15}
export LC_ALL=C  # the files are Windows-1252 bytes: no locale decoding, for the peers too
work=$(mktemp -d)
export cli work  # the memory runs go through bash -c
trap 'rm -rf "$work"' EXIT

# --- Data -----------------------------------------------------------------------------------
mkdir "$work/sites" "$work/programs"
for ((i = 1; i <= 10000; i++)); do
    printf -v n '%05d' "$i"
    printf '%-100s%-100s' "http://site$n.example/form" "Site $n"
done > "$work/sites/web.lst"
# Every even site twice: a failure, newest first, then a success, oldest first.
{
    printf 'NO W 03/01/00: http://site%05d.example/form \r\n' $(seq 10000 -2 2)
    printf 'OK W 03/02/00: http://site%05d.example/form \r\n' $(seq 2 2 10000)
} > "$work/sites/Widget 1.2.hst"
"$cli" --folder "$work/sites" set Widget 1.2 --create
"$cli" --folder "$work/programs" set P00001 1.0 --create
(cd "$work/programs" && tee $(seq -f 'P%05g_1.0._PI' 2 10000) < P00001_1.0._PI > /dev/null)

# A 100 KB PAD file: the complete sample with 160 more language blocks of its descriptions.
pad_sample="$(dirname "${BASH_SOURCE[0]}")/../tests/pad/fixtures/full-3.11.xml"
block=$(sed -n '/<French>/,/<\/French>/p' "$pad_sample")
{
    sed -n '1,/<\/English>/p' "$pad_sample"
    for ((i = 0; i < 160; i++)); do printf '%s\n' "${block//French/Language$i}"; done
    sed -n '/<French>/,$p' "$pad_sample"
} > "$work/pad.xml"

# --- The two sides of each pair ---------------------------------------------------------------
pending_cli='"$cli" --folder "$work/sites" pending Widget 1.2 web'
# The history's site texts become fixed whole-line patterns that drop the recorded addresses
# from the list's (each 200-byte record's first 100 bytes, trailing blanks removed).
pending_shell='fold -b -w 200 "$work/sites/web.lst" | cut -b 1-100 | sed "s/ *\$//" |
    grep -vxFf <(cut -c 16- "$work/sites/Widget 1.2.hst" | tr -d "\r" | sed "s/ *\$//")'
programs_cli='"$cli" --folder "$work/programs" programs'
programs_shell='ls "$work/programs"'
# The check exits 1 on the sample's own error (a two-line 450-character description).
pad_cli='"$cli" pad check --file "$work/pad.xml" || true'
pad_shell='xmllint --noout "$work/pad.xml"'

# The same answer, or the timings compare nothing.
diff <(eval "$pending_cli" | cut -f 1 | sort) <(eval "$pending_shell" | sort) > /dev/null ||
    { echo "FAIL: pending and the grep pipeline disagree" >&2; exit 1; }
[[ $(eval "$pending_cli" | wc -l) -eq 5000 ]] || { echo "FAIL: pending is not 5000 sites" >&2; exit 1; }
[[ $(eval "$programs_cli" | wc -l) -eq 10000 ]] || { echo "FAIL: programs is not 10000 lines" >&2; exit 1; }

# --- Measuring --------------------------------------------------------------------------------
if command -v /usr/bin/time > /dev/null; then
    peak_kb() { /usr/bin/time -f %M -o "$work/mem" bash -c "$1" > /dev/null && cat "$work/mem"; }
else
    # Without GNU time, a few lines of C do what it does: fork, exec, wait4 for ru_maxrss. Not a
    # python3 wrapper: a child forked from python keeps python's high-water mark across exec, so
    # every figure would read as python's own ~14 MB.
    "${CC:-cc}" -O2 -x c -o "$work/peak" - <<'C'
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int argc, char** argv) {
    (void)argc;
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return 1;
    printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
C
    peak_kb() { "$work/peak" bash -c "$1"; }
fi

elapsed_us() {  # runs the command with no wrapper process around it, prints microseconds
    local t0=$EPOCHREALTIME
    eval "$1" > /dev/null
    local t1=$EPOCHREALTIME
    echo $((${t1/./} - ${t0/./}))
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

compare() {  # label, command A, command B
    local a=() b=() mem_a=0 mem_b=0 kb
    for ((r = 0; r < runs; r++)); do
        a+=("$(elapsed_us "$2")")
        b+=("$(elapsed_us "$3")")
    done
    for ((r = 0; r < runs; r++)); do
        kb=$(peak_kb "$2"); ((kb > mem_a)) && mem_a=$kb
        kb=$(peak_kb "$3"); ((kb > mem_b)) && mem_b=$kb
    done
    awk -v l="$1" -v a="$(median "${a[@]}")" -v b="$(median "${b[@]}")" -v ma="$mem_a" \
        -v mb="$mem_b" -v n="$runs" 'BEGIN {
        printf "%-9s A %8.2f ms  B %8.2f ms  A/B %5.2f  peak RSS A %6d KB  B %6d KB  (%d runs each)\n",
            l, a / 1000, b / 1000, a / b, ma, mb, n }'
}

echo "A = pregonix-cli, B = pending: fold|cut|sed|grep -vxFf, programs: ls, pad: xmllint  (medians)"
echo "pad.xml: $(wc -c < "$work/pad.xml") bytes"
compare pending "$pending_cli" "$pending_shell"
compare programs "$programs_cli" "$programs_shell"
command -v xmllint > /dev/null && compare pad "$pad_cli" "$pad_shell"
