#!/usr/bin/env bash
# Fetches the source package of pugixml from Debian for the Windows cross build (Debian ships it
# compiled for Linux only) into build/sources/, and prints the unpacked folder. apt checks the
# download against Debian's signed index; its lists and cache stay in build/sources/apt, so the
# machine's own apt state is not touched. Quick when the sources are already there.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="$top/build/sources"
package=pugixml
version=1.13

unpacked="$dest/$package-$version"
if [ -f "$unpacked/src/pugixml.cpp" ]; then
    echo "$unpacked"
    exit 0
fi

apt_dir="$dest/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
# The mirror the machine's apt already uses (a local mirror or proxy keeps working), else
# Debian's own.
mirror="$({
    sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null || true
    sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null || true
} | grep -v -e security -e '^$' | head -n 1 || true)"
mirror="${mirror:-http://deb.debian.org/debian}"
suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
cat >"$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main
LIST
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=$(id -un)" -qq
)
apt-get "${apt_options[@]}" update >&2
(cd "$dest" && apt-get "${apt_options[@]}" source --download-only "$package=$version-0.2" >&2)
rm -rf "$unpacked"
(cd "$dest" && dpkg-source -x "${package}_$version-0.2.dsc" "$unpacked" >&2)
[ -f "$unpacked/src/pugixml.cpp" ] || { echo "windows-sources: $unpacked has no src/pugixml.cpp" >&2; exit 1; }
echo "$unpacked"
