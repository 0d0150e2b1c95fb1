#!/usr/bin/env bash
# Fails, listing the files, when a C++ source or header under src, tests, bench or fuzz is not
# as clang-format leaves it with the project's .clang-format. `clang-format -i <file>` fixes one.
#
# Usage: scripts/check-format.sh [root]   (root: the checkout to check; default this one)
set -euo pipefail
root="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
clang_format="${CLANG_FORMAT:-clang-format}"
style="$root/.clang-format"

if ! command -v "$clang_format" >/dev/null; then
    echo "check-format: $clang_format not found (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
if [ ! -f "$style" ]; then
    echo "check-format: no .clang-format in $root" >&2
    exit 1
fi

cd "$root"
folders=()
for folder in src tests bench fuzz; do
    [ -d "$folder" ] && folders+=("$folder")
done
files=()
if [ ${#folders[@]} -ne 0 ]; then
    mapfile -d '' files < <(find "${folders[@]}" -type f \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' \) -print0 | sort -z)
fi

unformatted=()
broken=0
for file in "${files[@]}"; do
    # The style file is named, so a stray .clang-format in a subfolder cannot change the rule.
    if ! errors="$("$clang_format" --dry-run -Werror --style="file:$style" "$file" 2>&1)"; then
        if [[ "$errors" == *clang-format-violations* ]]; then
            unformatted+=("$file")
        else
            # Not a formatting difference: clang-format could not read the file or the style.
            echo "check-format: clang-format failed on $file:" >&2
            echo "$errors" >&2
            broken=$((broken + 1))
        fi
    fi
done

if [ ${#unformatted[@]} -ne 0 ]; then
    echo "check-format: ${#unformatted[@]} file(s) not formatted with .clang-format:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "fix with: clang-format -i <file>" >&2
fi
if [ ${#unformatted[@]} -ne 0 ] || [ "$broken" -ne 0 ]; then exit 1; fi
echo "check-format: ${#files[@]} files formatted"
