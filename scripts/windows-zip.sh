#!/usr/bin/env bash
# Builds the release pregonix-cli.exe for 64-bit Windows (MinGW-w64, linked statically: no DLL
# beside it) and packs it with the README and the licence into
# build/package/pregonix-cli-<version>-windows-x64.zip. Prints the zip's path.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"
"$top/scripts/windows-sources.sh" >/dev/null

version="$(sed -n 's/^project(Pregonix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || { echo "windows-zip: no version in CMakeLists.txt" >&2; exit 1; }
name="pregonix-cli-$version-windows-x64"

cmake --preset windows-release >/dev/null
cmake --build --preset windows-release >&2
exe="build/windows-release/src/cli/pregonix-cli.exe"

stage="build/package/$name"
rm -rf "$stage" "build/package/$name.zip"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/pregonix-cli.exe" "$exe"
# Windows' own editors show the texts with their own line ends.
sed 's/$/\r/' README.md >"$stage/README.txt"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"

# It must stand alone: nothing but the system's own DLLs may be imported.
imports="$(x86_64-w64-mingw32-objdump -p "$stage/pregonix-cli.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
for dll in $imports; do
    case "$dll" in
        # bcrypt.dll: the system's SHA-256 (CNG), in every Windows since Vista.
        kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll | bcrypt.dll | api-ms-win-*) ;;
        *) echo "windows-zip: pregonix-cli.exe needs $dll, which Windows does not have" >&2; exit 1 ;;
    esac
done

(cd build/package && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "$top/build/package/$name.zip"
