#!/usr/bin/env bash
# scripts/check-format.sh on a throw-away tree: formatted files pass, and each unformatted source
# or header under the checked folders is listed while files elsewhere are left alone.
# Usage: check_format_test.sh <path of check-format.sh> <the project's .clang-format>
set -euo pipefail
checker="$1"
style="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

tree="$scratch/tree"
mkdir -p "$tree"/{src/store,tests/store,bench,fuzz,build,scripts}
cp "$style" "$tree/.clang-format"
formatted='int Twice(int x) {\n    return 2 * x;\n}\n'
unformatted='int  Twice( int x ){return 2*x;}\n'
for file in src/store/A.cpp src/store/A.h src/store/Settings.h.in tests/store/test_a.cpp \
    bench/a_bench.cpp fuzz/a_fuzz.cpp; do
    printf "$formatted" >"$tree/$file"
done
# Outside the checked folders, or not C++: never looked at.
printf "$unformatted" >"$tree/build/generated.cpp"
printf "$unformatted" >"$tree/scripts/notes.txt"

if ! output="$(bash "$checker" "$tree" 2>&1)"; then
    fail "formatted tree refused:"
    echo "$output"
fi

misformatted=(src/store/A.cpp src/store/A.h src/store/Settings.h.in tests/store/test_a.cpp
    bench/a_bench.cpp fuzz/a_fuzz.cpp)
for file in "${misformatted[@]}"; do
    printf "$unformatted" >"$tree/$file"
done
printf "$formatted" >"$tree/src/store/A.h"  # one stays formatted and must not be listed
if output="$(bash "$checker" "$tree" 2>&1)"; then
    fail "unformatted files passed"
else
    for file in "${misformatted[@]}"; do
        if [ "$file" = src/store/A.h ]; then
            [[ "$output" != *"  $file"* ]] || fail "formatted $file listed"
        else
            [[ "$output" == *"  $file"* ]] || fail "$file not listed"
        fi
    done
    [[ "$output" != *generated.cpp* && "$output" != *notes.txt* ]] ||
        fail "a file outside the checked sources was listed"
fi

if [ "$failures" -ne 0 ]; then
    echo "output of the last run:"
    echo "$output"
    exit 1
fi
echo "ok   check-format lists exactly the unformatted sources"
