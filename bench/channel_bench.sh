#!/usr/bin/env bash
# Whole-process timing of `pregonix-cli channel check NAME VERSION` (all five channels of one
# version: each channel's files made from the record and checked) against `pregonix-cli
# --version` (the process start alone), so that the figure says what the channels cost on top.
#
# The version is the channels' worked example, Northwind Software's Widget 1.3 with two
# installers, set up through the command line itself, its release facts in their file beside
# it. The two commands run alternately (A, B, A, B, ...) so that a change of machine load hits
# both alike; it prints both medians, their difference and the ratio A/B. Wall time is taken
# with bash's EPOCHREALTIME around plain runs, as bench/cli_bench.sh takes it.
#
# Usage: bench/channel_bench.sh path/to/pregonix-cli      (RUNS=N to change the 51 runs per side)
# shellcheck disable=SC2016  # the commands are kept as text, expanded when each run starts
set -euo pipefail

[[ $# -eq 1 && -x $1 ]] || { echo "usage: $0 path/to/pregonix-cli" >&2; exit 64; }
cli=$(realpath "$1")
runs=${RUNS:-51}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- Data -----------------------------------------------------------------------------------
description='Widget keeps the files on your PC in order. Drag files into one small window, give them tags such as "invoices" or "holiday 2024", and find them again in seconds by name, tag or date.

Main features:
- Tags for any file or folder, with colours
- Search as you type, by name, tag or date
- Works on local folders and network drives

Widget 1.3 is shareware: try it free for 30 days, then buy a licence for $19.95 & keep your tags.'
"$cli" --folder "$work" set Widget 1.3 --create file=widget13-x64.exe release=2024-05-14 \
    replaces=widget12-x64.exe bytes=2457600 kb=2400 mb=2.34 type=Shareware cost=19.95 \
    "platform=Win10, Win11" "category=System Utilities::File & Disk Management" \
    "keywords=file organizer, tags, file search, desktop" "requirements=50 MB free disk space" \
    primary-url=https://northwind.example/download/widget13-x64.exe \
    secondary-url=https://mirror.northwind.example/widget13-x64.exe \
    info-url=https://northwind.example/widget/ pad-html-url=https://northwind.example/widget/ \
    screenshot-url=https://northwind.example/widget/main-window.png \
    pad-xml-url=https://northwind.example/widget/widget.xml \
    "desc45=Sort, tag and find your files" \
    "desc80=Widget sorts, tags and finds your files from one small, fast window." \
    "desc250=Widget keeps the files on your PC in order: drag them into one small window, give them tags, and find them again in seconds by name, tag or date." \
    "desc450=Widget keeps the files on your PC in order: drag them into one small window, give them tags, and find them again in seconds by name, tag or date." \
    "desc2000=$description"
"$cli" --folder "$work" company "name=Northwind Software" "address1=12 Harbour Road" \
    address2=Springfield "phone=+1 555 0100" fax= homepage=https://northwind.example/ \
    "contact=Jane Doe" email=sales@northwind.example
cat > "$work/Widget_1.3.release.json" <<'JSON'
{
  "app-id": "example.northwind.Widget",
  "package-id": "Northwind.Widget",
  "license-url": "https://northwind.example/widget/license.html",
  "copyright": "Copyright (c) 2024 Northwind Software",
  "support-url": "https://northwind.example/support/",
  "privacy-url": "https://northwind.example/privacy/",
  "icon-url": "https://northwind.example/widget/icon-128.png",
  "release-notes": "Adds coloured tags and a search index that is twice as fast.",
  "release-notes-url": "https://northwind.example/widget/changes.html#v1.3",
  "locale": "en-US",
  "installers": [
    {"url": "https://northwind.example/download/widget13-x64.exe", "arch": "x64", "type": "inno",
     "sha256": "d3996d4e4e9ac6fd612d52343d34d95d264d2baa77212cab1bc5a87ebff1b759",
     "scope": "machine"},
    {"url": "https://northwind.example/download/widget13-x86.exe", "arch": "x86", "type": "inno",
     "sha256": "3d563c55fdcfdee53ebc60501f0c6bf1068a7e9bd82a5a1c1f312f5791ddc790",
     "scope": "machine"}
  ]
}
JSON

check='"$cli" --folder "$work" channel check Widget 1.3'
start='"$cli" --version'
# What the check says of the version, once: the example passes, bar a warning or two.
echo "channel check of Widget 1.3:"
eval "$check" | sed 's/^/  /' || true

# --- Measuring --------------------------------------------------------------------------------
elapsed_us() {  # runs the command with no wrapper process around it, prints microseconds
    local t0=$EPOCHREALTIME
    eval "$1" > /dev/null || true  # a finding exits 1; the time is the same
    local t1=$EPOCHREALTIME
    echo $((${t1/./} - ${t0/./}))
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

a=() b=()
for ((r = 0; r < runs; r++)); do
    a+=("$(elapsed_us "$check")")
    b+=("$(elapsed_us "$start")")
done
awk -v a="$(median "${a[@]}")" -v b="$(median "${b[@]}")" -v n="$runs" 'BEGIN {
    printf "A channel check (5 channels) %7.2f ms  B --version %7.2f ms  A-B %6.2f ms  A/B %5.2f  (%d runs each, medians)\n",
        a / 1000, b / 1000, (a - b) / 1000, a / b, n }'
