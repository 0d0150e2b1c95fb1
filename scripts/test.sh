#!/usr/bin/env bash
# Builds everything and runs every test headless: unit, window and fault tests, a short run
# of each benchmark as a smoke check, and a bounded run of each fuzz target.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/install-deps.sh"
cd "$top"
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
