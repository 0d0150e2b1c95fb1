#!/usr/bin/env bash
# scripts/check-layers.sh on throw-away trees: a clean tree passes, and each kind of forbidden
# include is reported with its file, line and include.
# Usage: check_layers_test.sh <path of check-layers.sh>
set -euo pipefail
checker="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# A tree where every layer includes only what it may, with one header per layer to include.
clean_tree() {
    local tree="$1" layer
    for layer in text store compose formats/pad ops window cli ui; do
        mkdir -p "$tree/src/$layer"
        echo '#pragma once' >"$tree/src/$layer/Header.h"
    done
    # Beside its includer a header named like Qt's is the layer's own, not Qt.
    echo '#pragma once' >"$tree/src/store/Queue.h"
    printf '#include "text/Header.h"\n#include <string>\n' >"$tree/src/text/Text.cpp"
    printf '#include "store/Header.h"\n#include "Queue.h"\n#include "text/Header.h"\n#include <string>\n' \
        >"$tree/src/store/Store.cpp"
    printf '#include "compose/Header.h"\n#include <vector>\n' >"$tree/src/compose/Compose.cpp"
    printf '#include "formats/pad/Header.h"\n#include "store/Header.h"\n#include "text/Header.h"\n' \
        >"$tree/src/formats/pad/Pad.cpp"
    printf '#include "ops/Header.h"\n#include "store/Header.h"\n#include "compose/Header.h"\n#include "formats/pad/Header.h"\n' \
        >"$tree/src/ops/Ops.cpp"
    printf '#include "window/Header.h"\n#include "ops/Header.h"\n#include "formats/pad/Header.h"\n' \
        >"$tree/src/window/Window.cpp"
    printf '#include "cli/Header.h"\n#include "ops/Header.h"\n#include "formats/pad/Header.h"\n#include "text/Header.h"\n' \
        >"$tree/src/cli/Cli.cpp"
    printf '#include <QString>\n#include <QtWidgets/QLabel>\n#include "ui/Header.h"\n#include "window/Header.h"\n// #include "cli/Header.h"\n' \
        >"$tree/src/ui/Window.cpp"
}

expect_pass() {
    local name="$1" tree="$2" output
    if ! output="$(bash "$checker" "$tree" 2>&1)"; then
        echo "FAIL $name: the checker refused a clean tree:"
        echo "$output"
        failures=$((failures + 1))
        return
    fi
    echo "ok   $name"
}

# expect_report <name> <file under the tree> <include line> <text the report must hold>
expect_report() {
    local name="$1" file="$2" include="$3" wanted="$4" tree output
    tree="$scratch/$name"
    clean_tree "$tree"
    # The violation goes on line 3, behind two allowed lines, so the line number is checked.
    printf '// a file\n#include <cstddef>\n%s\n' "$include" >"$tree/$file"
    if output="$(bash "$checker" "$tree" 2>&1)"; then
        echo "FAIL $name: the checker passed $file with $include"
        failures=$((failures + 1))
    elif [[ "$output" != *"$file:3: #include ${include#\#include }"*"$wanted"* ]]; then
        echo "FAIL $name: no report of $file:3 ($wanted) in:"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

clean_tree "$scratch/clean"
expect_pass clean-tree "$scratch/clean"
mkdir -p "$scratch/only-store/src/store"
printf '#include "store/Header.h"\n' >"$scratch/only-store/src/store/Store.cpp"
expect_pass missing-layers-are-skipped "$scratch/only-store"

expect_report qt-in-store src/store/Bad.cpp '#include <QString>' 'Qt headers'
expect_report qt-module-path-in-compose src/compose/Bad.h '#include <QtCore/QString>' 'Qt headers'
expect_report quoted-qt-in-cli src/cli/Bad.cpp '#include "QByteArray"' 'Qt headers'
expect_report store-in-text src/text/Bad.cpp '#include "store/Header.h"' \
    'text may not include store'
expect_report relative-pad-in-text src/text/Bad.h '#include "../formats/pad/Header.h"' \
    'text may not include formats/pad'
expect_report ops-in-store src/store/Bad.cpp '#include "ops/Header.h"' 'store may not include ops'
expect_report angled-ops-in-store src/store/Bad.cpp '#include <ops/Header.h>' \
    'store may not include ops'
expect_report relative-ops-in-store src/store/Bad.cpp '#include "../ops/Header.h"' \
    'store may not include ops'
expect_report store-in-compose src/compose/Bad.cpp '#include "store/Header.h"' \
    'compose may not include store'
expect_report ops-in-pad src/formats/pad/Bad.cpp '#include "ops/Header.h"' \
    'formats/pad may not include ops'
expect_report relative-ops-in-pad src/formats/pad/Bad.cpp '#include "../../ops/Header.h"' \
    'formats/pad may not include ops'
expect_report window-in-ops src/ops/Bad.cpp '#include "window/Header.h"' \
    'ops may not include window'
expect_report window-in-cli src/cli/Bad.cpp '#include "window/Header.h"' \
    'cli may not include window'
expect_report ui-in-window src/window/Bad.cpp '#include "ui/Header.h"' 'window may not include ui'
expect_report ui-in-cli src/cli/Bad.cpp '#include "ui/Header.h"' 'cli may not include ui'
expect_report cli-in-ui src/ui/Bad.cpp '#include "cli/Header.h"' 'ui may not include cli'

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
