#!/usr/bin/env bash
# Unpacks the Windows zip and runs one whole submission round with its pregonix-cli.exe under
# Wine and with the native pregonix-cli, each in a fresh folder: the files the two write must
# be byte for byte the same, and so must what they print.
# Usage: zip_round_trip.sh ZIP NATIVE_CLI WINE_RUN
set -euo pipefail
zip="$(realpath "$1")"
native="$2"
wine_run="$3"

work="$(mktemp -d "${TMPDIR:-/tmp}/pregonix-zip-round-trip.XXXXXX")"
trap 'rm -rf "$work"' EXIT

cmake -E chdir "$work" cmake -E tar xf "$zip"
exe="$(find "$work" -name pregonix-cli.exe -print -quit)"
[ -n "$exe" ] || { echo "round trip: no pregonix-cli.exe in $zip" >&2; exit 1; }
for file in README.txt LICENSE.txt; do
    [ -s "$(dirname "$exe")/$file" ] || { echo "round trip: $file missing from $zip" >&2; exit 1; }
done

# One run of each command, the same for both programs. Letters outside ASCII in the names and
# texts check that arguments reach the program as typed and the files get Windows-1252.
round() {
    local cli=("$@")
    "${cli[@]}" --version
    "${cli[@]}" set "Café Tools" 1.2 --create file=cafe12.zip release=2026-12-22 \
        bytes=1048576 kb=1024 mb=1.00 type=Shareware cost=19.95 platform=Win11 \
        "category=Utilities::File" "keywords=café, tools" primary-url=http://example.com/cafe12.zip \
        "desc45=Brews café lists" "desc80=Brews café lists for 5 €" \
        "desc250=Line one
line two"
    "${cli[@]}" company "name=Acme Café" "address1=1 Rue" phone=555 homepage=http://acme.example \
        contact="Jo Doe" email=jo@acme.example
    "${cli[@]}" sites add web http://b.example/submit "Bee Downloads"
    "${cli[@]}" sites add web http://a.example/form "Ay €uro"
    "${cli[@]}" sites add mail news@list.example News
    "${cli[@]}" pending "Café Tools" 1.2 web
    "${cli[@]}" record "Café Tools" 1.2 web http://b.example/submit ok --date 2026-12-22
    "${cli[@]}" record "Café Tools" 1.2 web http://a.example/form failed --date 2026-12-23
    "${cli[@]}" pending "Café Tools" 1.2 web
    "${cli[@]}" history "Café Tools" 1.2
    for layout in own new-releases archive; do
        "${cli[@]}" announce "Café Tools" 1.2 "$layout"
    done
    "${cli[@]}" programs
}

mkdir "$work/native" "$work/windows"
round "$native" --folder "$work/native" >"$work/native.out"
# The folder as Windows names it: Wine's drive Z: is the root of the Linux file system.
round "$wine_run" "$exe" --folder "Z:${work//\//\\}\\windows" >"$work/windows.out"

status=0
if ! diff -r "$work/native" "$work/windows"; then
    echo "round trip: the files differ" >&2
    status=1
fi
if ! cmp "$work/native.out" "$work/windows.out"; then
    diff "$work/native.out" "$work/windows.out" | head -20 >&2
    echo "round trip: the output differs" >&2
    status=1
fi
files="$(cd "$work/native" && ls | wc -l)"
if [ "$files" -lt 5 ]; then
    echo "round trip: only $files files written" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "zip round trip: $files files and $(wc -l <"$work/native.out") lines of output the same on Windows and Linux"
exit "$status"
