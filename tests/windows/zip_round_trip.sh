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
# texts check that arguments reach the program as typed and the files get Windows-1252. The
# release round ends in the five channels' files, exported below the data folder, and the
# digest of a release file computed by each system's own SHA-256.
round() {
    local release_file="$1" out="$2"
    shift 2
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
    "${cli[@]}" release "Café Tools" 1.2 package-id=Acme.CafeTools app-id=example.acme.CafeTools \
        license=MIT "copyright=© 2026 Acme Café" "release-notes=Brews €uro lists: \"fast\" & <safe>"
    "${cli[@]}" set "Café Tools" 1.2 info-url=http://example.com/cafe/ \
        pad-xml-url=http://example.com/cafe/cafe.xml "desc2000=Brews café lists for 5 €.
- One: \"quoted\" & <tagged>
- Two: #hash"
    "${cli[@]}" installer add "Café Tools" 1.2 http://example.com/cafe12.exe --arch x64 \
        --type inno --file "$release_file"
    "${cli[@]}" installer list "Café Tools" 1.2
    "${cli[@]}" channel check "Café Tools" 1.2 || true
    for channel in winget chocolatey scoop appstream web; do
        "${cli[@]}" channel export "Café Tools" 1.2 "$channel" -o "$out$channel" || true
    done
}

mkdir "$work/native" "$work/windows"
head -c 300000 /dev/zero | tr '\0' 'x' >"$work/cafe12.exe"
round "$work/cafe12.exe" "$work/native/release/" "$native" --folder "$work/native" \
    >"$work/native.out"
# The folder as Windows names it: Wine's drive Z: is the root of the Linux file system.
windows="Z:${work//\//\\}"
round "$windows\\cafe12.exe" "$windows\\windows\\release\\" "$wine_run" "$exe" \
    --folder "$windows\\windows" >"$work/windows.out"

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
files="$(cd "$work/native" && find . -type f | wc -l)"
if [ "$files" -lt 15 ] || [ ! -f "$work/native/release/web/index.html" ]; then
    echo "round trip: only $files files written" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "zip round trip: $files files and $(wc -l <"$work/native.out") lines of output the same on Windows and Linux"
exit "$status"
