#!/usr/bin/env bash
# Fails when a file under src/ includes what its layer may not use: a Qt header outside src/ui,
# or the header of a layer above it. The build's include roots (cmake/PregonixLayers.cmake)
# refuse the same includes; this check names every one at once, file and line, without a build.
#
# Usage: scripts/check-layers.sh [root]   (root: the checkout to check; default this one)
set -euo pipefail
root="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"

# The layers each layer may include, itself first. Only ui may include Qt. The text encodings are
# the ground floor: they use nothing, and everyone may use them.
# A file format is a folder under formats/, a layer of its own. The command line stands beside the
# window, never on it: both sit on the operations.
# Every file format; a release channel stands on the channels' shared folder.
formats="formats/pad formats/channel formats/winget formats/chocolatey formats/scoop"
formats+=" formats/appstream formats/web"
declare -A may_use=(
    [text]="text"
    [store]="store text"
    [compose]="compose text"
    [formats/pad]="formats/pad store text"
    [formats/channel]="formats/channel text"
    [formats/winget]="formats/winget formats/channel text"
    [formats/chocolatey]="formats/chocolatey formats/channel text"
    [formats/scoop]="formats/scoop formats/channel text"
    [formats/appstream]="formats/appstream formats/channel text"
    [formats/web]="formats/web formats/channel text"
    [ops]="ops store compose $formats text"
    [window]="window ops store compose $formats text"
    [cli]="cli ops store compose $formats text"
    [ui]="ui window ops store compose $formats text"
)
layers=(text store compose $formats ops window cli ui)

is_layer() {
    local name="$1" layer
    for layer in "${layers[@]}"; do
        [ "$name" = "$layer" ] && return 0
    done
    return 1
}

# Qt's headers: QString, QtCore/QString, and the old lower-case qglobal.h spelling.
is_qt_header() {
    [[ "$1" =~ ^Q[A-Za-z] ]] || [[ "$1" =~ ^q[a-z0-9_]*\.h$ ]]
}

# The layer a path inside src/ falls in: its first folder, or its first two under formats/.
layer_of() {
    local path="$1" first rest
    first="${path%%/*}"
    [ "$first" = "$path" ] && return 0
    if [ "$first" = formats ]; then
        rest="${path#formats/}"
        [ "${rest%%/*}" = "$rest" ] && return 0
        first="formats/${rest%%/*}"
    fi
    if is_layer "$first"; then echo "$first"; fi
}

# The layer whose folder holds the included file, or nothing for headers outside src/.
# A quoted include is first looked up beside the including file, as the compiler does, so a
# neighbour's header or a "../app/X.h" counts for the folder it lands in.
included_layer() {
    local file="$1" delimiter="$2" path="$3" dir resolved first
    dir="$(dirname "$file")"
    if [ "$delimiter" = '"' ] && { [ -e "$dir/$path" ] || [[ "$path" == *..* ]]; }; then
        resolved="$(realpath -m --relative-to="$root/src" "$dir/$path")"
        layer_of "$resolved"
        return 0
    fi
    while [[ "$path" == ./* || "$path" == ../* ]]; do path="${path#*/}"; done
    layer_of "$path"
}

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
violations=0
report() {
    echo "$*" >&2
    violations=$((violations + 1))
}

for layer in "${layers[@]}"; do
    folder="$root/src/$layer"
    [ -d "$folder" ] || continue  # a layer that does not exist yet has nothing to check
    while IFS= read -r -d '' file; do
        relative="${file#"$root"/}"
        number=0
        while IFS= read -r line || [ -n "$line" ]; do
            number=$((number + 1))
            [[ "$line" =~ $include_line ]] || continue
            delimiter="${BASH_REMATCH[1]}"
            path="${BASH_REMATCH[2]}"
            if [ "$delimiter" = '"' ]; then shown="\"$path\""; else shown="<$path>"; fi
            target="$(included_layer "$file" "$delimiter" "$path")"
            if [ -z "$target" ] && is_qt_header "$path" && [ "$layer" != ui ]; then
                report "$relative:$number: #include $shown: Qt headers belong in src/ui only"
            elif [ -n "$target" ] && [[ " ${may_use[$layer]} " != *" $target "* ]]; then
                report "$relative:$number: #include $shown: $layer may not include $target" \
                    "(it may use: ${may_use[$layer]})"
            fi
        done <"$file"
    done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' \
        -o -name '*.hpp' -o -name '*.inl' -o -name '*.h.in' \) -print0 | sort -z)
done

if [ "$violations" -ne 0 ]; then
    echo "check-layers: $violations include(s) against the layers; dependencies point down only" >&2
    exit 1
fi
echo "check-layers: every include under src/ follows the layers"
