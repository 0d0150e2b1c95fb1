#!/usr/bin/env bash
# Checks the layers and the formatting of the sources, then builds everything and runs every
# test headless: unit, window and fault tests (the benchmarks are built with them, so that they
# keep compiling; they are run by hand), a bounded run of each fuzz target, and the whole suite
# again under the sanitizers.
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

if [ -x "$top/scripts/fuzz.sh" ]; then
    "$top/scripts/fuzz.sh"
fi
if [ -x "$top/scripts/sanitize.sh" ]; then
    "$top/scripts/sanitize.sh"
fi
echo "All tests passed."
