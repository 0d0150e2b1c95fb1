#!/usr/bin/env bash
# The bash completion offers the commands, the keys of the tool's own help, and the program
# names and versions of the data folder. Arguments: the completion script, pregonix-cli.
set -euo pipefail
completion=$1
cli=$(readlink -f "$2")
folder=$(mktemp -d)
bin=$(mktemp -d)
trap 'rm -rf "$folder" "$bin"' EXIT
ln -s "$cli" "$bin/pregonix-cli"
PATH="$bin:$PATH"
pregonix-cli --folder "$folder" set Widget 1.2 --create
pregonix-cli --folder "$folder" set Gadget 2.0 --create
# shellcheck source=/dev/null
source "$completion"

offers() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _pregonix_cli || true
    local got="${COMPREPLY[*]}"
    if [ "$got" != "$expected" ]; then
        echo "completing '${COMP_WORDS[*]}': expected '$expected', got '$got'"
        exit 1
    fi
}

offers "programs show set retire reactivate new-version sizes convert sites pending record past overview history announce notes company pad release installer channel" pregonix-cli ""
offers "programs pending past pad" pregonix-cli p
offers "sites" pregonix-cli sit
offers "list add edit remove" pregonix-cli sites ""
offers "web mail" pregonix-cli sites add ""
offers "import export check" pregonix-cli --json pad ""
offers "export check import" pregonix-cli channel ""
offers "scoop" pregonix-cli --folder "$folder" channel export Widget 1.2 sc
offers "winget web" pregonix-cli channel check Widget 1.2 --strict w
offers "Widget" pregonix-cli --folder "$folder" pad export W
offers "1.2" pregonix-cli --folder "$folder" pad check --pad-version 4.0 Widget ""
offers "cost= category=" pregonix-cli set Widget 1.2 c
offers "homepage=" pregonix-cli company ho
offers "Gadget" pregonix-cli --folder "$folder" show G
offers "1.2" pregonix-cli --folder "$folder" show Widget ""
offers "web mail" pregonix-cli --folder "$folder" pending Widget 1.2 ""
offers "web mail both" pregonix-cli --folder "$folder" overview Widget ""
offers "Widget" pregonix-cli --folder "$folder" overview W
offers "--stale" pregonix-cli overview Widget --sta
offers "ok failed" pregonix-cli record Widget 1.2 web http://a.example/ ""
offers "new-releases" pregonix-cli announce Widget 1.2 n
offers "add list remove" pregonix-cli installer ""
offers "1.2" pregonix-cli --folder "$folder" installer add Widget ""
offers "license= license-url=" pregonix-cli release Widget 1.2 lic
offers "x64 x86" pregonix-cli installer add Widget 1.2 https://a.example/w.exe --arch x
offers "user" pregonix-cli installer add Widget 1.2 https://a.example/w.exe --scope u
echo "completion: all offers as expected"
