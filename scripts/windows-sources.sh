#!/usr/bin/env bash
# Fetches the source packages of pugixml and yaml-cpp from Debian for the Windows cross build
# (Debian ships them compiled for Linux only) into build/sources/, and prints the unpacked
# folders, one a line. apt checks the downloads against Debian's signed index; its lists and
# cache stay in build/sources/apt, so the machine's own apt state is not touched. Quick when the
# sources are already there.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="$top/build/sources"

# package, upstream version, Debian revision, a file the unpacked sources must hold
sources=(
    "pugixml 1.13 0.2 src/pugixml.cpp"
    "yaml-cpp 0.7.0+dfsg 8 src/parser.cpp"
)

apt_ready=false
apt_dir="$dest/apt"
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=$(id -un)" -qq
)
apt_update() {
    $apt_ready && return
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    # The mirror the machine's apt already uses (a local mirror or proxy keeps working), else
    # Debian's own.
    local mirror suite
    mirror="$({
        sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null || true
        sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null || true
    } | grep -v -e security -e '^$' | head -n 1 || true)"
    mirror="${mirror:-http://deb.debian.org/debian}"
    suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
    cat >"$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main
LIST
    apt-get "${apt_options[@]}" update >&2
    apt_ready=true
}

for entry in "${sources[@]}"; do
    read -r package version revision marker <<<"$entry"
    unpacked="$dest/$package-$version"
    if [ ! -f "$unpacked/$marker" ]; then
        apt_update
        (cd "$dest" && apt-get "${apt_options[@]}" source --download-only \
            "$package=$version-$revision" >&2)
        rm -rf "$unpacked"
        (cd "$dest" && dpkg-source -x "${package}_$version-$revision.dsc" "$unpacked" >&2)
        [ -f "$unpacked/$marker" ] || {
            echo "windows-sources: $unpacked has no $marker" >&2
            exit 1
        }
    fi
    echo "$unpacked"
done
