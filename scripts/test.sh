#!/usr/bin/env bash
# Checks the layers and the formatting of the sources, then builds everything and runs every
# test headless: unit, window and fault tests, a short run of the benchmarks against their peers,
# a bounded run of each fuzz target, the whole suite again under the sanitizers, and then the
# Qt-free layers cross-built for Windows with their tests run under Wine, and the Windows zip.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/install-deps.sh"
cd "$top"
# Source checks first: they take seconds and name the file and line.
"$top/scripts/check-layers.sh"
"$top/scripts/check-format.sh"
export QT_QPA_PLATFORM=offscreen

cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug
"$top/scripts/package-check.sh"
# CONTRIBUTING's benchmark build: the tests and benchmarks compiled at -O3, where GCC warns of
# things the debug build never sees. Built only; the suite has run above.
cmake --preset release -DPREGONIX_BUILD_BENCH=ON -DPREGONIX_BUILD_TESTS=ON >/dev/null
cmake --build --preset release

# A short run of the benchmarks that measure against a peer (pugixml alone, grep, ls, xmllint,
# sha256sum on a small file), so that they keep working; the debug build's figures are not the
# ones to quote.
"$top/build/debug/bench/pad_bench" --benchmark_min_time=0.01 >/dev/null
RUNS=3 "$top/bench/cli_bench.sh" "$top/build/debug/src/cli/pregonix-cli"
SIZE_MB=8 RUNS=3 "$top/bench/sha256_bench.sh" "$top/build/debug/src/cli/pregonix-cli"

if [ -x "$top/scripts/fuzz.sh" ]; then
    "$top/scripts/fuzz.sh"
fi
if [ -x "$top/scripts/sanitize.sh" ]; then
    "$top/scripts/sanitize.sh"
fi
# Windows: every layer below the window, its tests and pregonix-cli.exe, built with MinGW-w64
# and run under Wine in a prefix of the build folder's own; then the zip users download, whose
# program must write the same bytes as the native one.
"$top/scripts/windows-sources.sh" >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows
zip="$("$top/scripts/windows-zip.sh")"
"$top/tests/windows/zip_round_trip.sh" "$zip" "$top/build/debug/src/cli/pregonix-cli" \
    "$top/build/windows/wine-run"
# Wine's server would otherwise linger for a minute after the last test.
WINEPREFIX="$top/build/windows/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
echo "All tests passed."
