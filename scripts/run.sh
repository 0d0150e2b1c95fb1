#!/usr/bin/env bash
# Builds Pregonix and starts it with the given folder (default: data/ in the checkout) as its
# working directory, where it keeps all its files. pregonix-cli is built beside it.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# A folder named on the command line is taken relative to where the command was given.
folder="${1:-$top/data}"
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
"$top/scripts/install-deps.sh"
cd "$top"
cmake --preset release -DPREGONIX_BUILD_TESTS=OFF -DPREGONIX_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target pregonix pregonix-cli
cd "$folder"
exec "$top/build/release/src/ui/pregonix"
