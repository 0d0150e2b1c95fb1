#!/usr/bin/env bash
# Builds the Debian package in build/package and checks it as a user would get it: the files it
# holds, both programs run from an unpacked copy, the desktop entry, the AppStream metadata, the
# manual pages and lintian. Prints the package's path at the end.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/install-deps.sh"
cd "$top"
build="$top/build/package"
id=io.github.pregonix.Pregonix

# Hardened as Debian builds its own packages. The folder is kept, so a second run only rebuilds
# what changed.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPREGONIX_BUILD_TESTS=OFF -DPREGONIX_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=-fstack-protector-strong -D_FORTIFY_SOURCE=2" \
    "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro,-z,now" >/dev/null
cmake --build "$build"
rm -f "$build"/pregonix_*.deb
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
debs=("$build"/pregonix_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || { echo "package-check: cpack made no package" >&2; exit 1; }

fail() {
    echo "package-check: $*" >&2
    exit 1
}

echo "== $deb"
dpkg-deb -f "$deb" Package Version Depends Suggests
[ "$(dpkg-deb -f "$deb" Suggests)" = "bash-completion" ] || fail "the package does not suggest bash-completion"
contents="$(dpkg-deb -c "$deb")"
echo "$contents"
version="$(dpkg-deb -f "$deb" Version)"

# Every file a desktop user relies on, at the place the desktop looks for it.
expected=(
    usr/bin/pregonix usr/bin/pregonix-cli
    "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
    usr/share/man/man1/pregonix.1.gz usr/share/man/man1/pregonix-cli.1.gz
    usr/share/doc/pregonix/copyright usr/share/doc/pregonix/changelog.gz
    usr/share/doc/pregonix/LICENSE usr/share/bash-completion/completions/pregonix-cli
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for path in "${expected[@]}"; do
    grep -q " \./$path\$" <<<"$contents" || fail "the package lacks /$path"
done

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
mkdir "$root/cwd"

# The unpacked programs must start with the libraries the package's Depends names.
cli_version="$("$root/usr/bin/pregonix-cli" --version)"
[ "$cli_version" = "pregonix-cli $version" ] || fail "pregonix-cli --version says '$cli_version', the package is $version"
# --version is answered before Qt starts, so no display is needed. The window is started in a
# scratch folder: were it to open, it would write its files there.
if window_version="$(cd "$root/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    timeout 10 "$root/usr/bin/pregonix" --version 2>/dev/null)"; then
    [ "$window_version" = "pregonix $version" ] || fail "pregonix --version says '$window_version', the package is $version"
else
    # A build whose window knows no --version: it must at least start, on the offscreen
    # platform, and still be running when stopped.
    echo "package-check: pregonix --version needed a display; starting it offscreen instead"
    rc=0
    (cd "$root/cwd" && QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/bin/pregonix" --version) || rc=$?
    [ "$rc" -eq 124 ] || fail "pregonix did not start offscreen (exit $rc)"
fi
echo "$cli_version; ${window_version:-pregonix started}"

# desktop-file-validate prints hints and warnings yet exits 0: any output fails.
out="$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1)" || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
# The tree check also finds the desktop entry the metadata launches and the icon it names.
appstreamcli validate-tree --no-net "$root"

for size in 16 22 24 32 48 64 128 256; do
    file "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "PNG image data, $size x $size," ||
        fail "the ${size}x${size} icon is not a $size by $size PNG"
done

for page in pregonix pregonix-cli; do
    out="$(gzip -dc "$root/usr/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)"
    [ -z "$out" ] || fail "$page.1: $out"
done

# Errors fail the check; warnings and notes (-I) are printed for whoever reads the log.
rc=0
out="$(lintian -I --fail-on error "$deb" 2>&1)" || rc=$?
grep -v '^running with root privileges' <<<"$out" || true
[ "$rc" -eq 0 ] || fail "lintian found errors in $deb"

echo "Package checked: $deb"
