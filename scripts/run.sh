#!/usr/bin/env bash
# Builds Pregonix and starts it on the given folder (default: data/ in the checkout, created
# here), where it keeps all its files. pregonix-cli is built beside it.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -gt 0 ]; then
    # Taken relative to where the command was given, and left to pregonix to check, so that a
    # mistyped name is refused rather than created.
    case "$1" in
        /*) folder="$1" ;;
        *) folder="$PWD/$1" ;;
    esac
else
    folder="$top/data"
    mkdir -p "$folder"
fi
"$top/scripts/install-deps.sh"
cd "$top"
cmake --preset release -DPREGONIX_BUILD_TESTS=OFF -DPREGONIX_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target pregonix pregonix-cli
exec "$top/build/release/src/ui/pregonix" "$folder"
