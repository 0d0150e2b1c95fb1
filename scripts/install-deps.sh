#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Pregonix needs.
# Quick when everything is already there: it only asks dpkg.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config          # build
    qt6-base-dev qt6-qpa-plugins libgl-dev     # the window toolkit and its X11 platform plugin
    fonts-dejavu-core fonts-liberation fontconfig   # fonts; Liberation Mono stands in for Courier New
    libcli11-dev nlohmann-json3-dev            # pregonix-cli: arguments and JSON
    libpugixml-dev                             # PAD files' XML
    libyaml-cpp-dev                            # winget manifests' YAML
    python3-jsonschema python3-yaml            # JSON Schema and YAML for the manifest checks
    libssl-dev                                 # SHA-256 of release files (libcrypto)
    libgtest-dev libgmock-dev                  # unit tests
    libbenchmark-dev libxml2-utils             # benchmarks (xmllint is a peer they measure against)
    chromium                                   # the product page opened in a real browser, headless
    clang libclang-rt-14-dev                   # libFuzzer targets and sanitizers
    clang-format                               # the formatting check
    xvfb xauth                                 # headless display for screenshots
    dpkg-dev file groff-base gzip              # the Debian package: dpkg-shlibdeps, its checks
    desktop-file-utils appstream lintian       # validators of the desktop entry, metadata, package
    python3                                    # the JSON Schema checks of winget and Scoop manifests
    g++-mingw-w64-x86-64 googletest            # the Windows cross build and its GoogleTest sources
    wine64 util-linux                          # its tests run under Wine (flock starts Wine's server once)
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
