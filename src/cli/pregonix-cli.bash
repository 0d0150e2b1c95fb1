# Bash completion for pregonix-cli: commands, lists, layouts, keys, and the program names and
# versions of the data folder. Commands and keys are read from pregonix-cli's own help and the
# names from the folder, asked of pregonix-cli itself, so they are always its own.

_pregonix_cli_words() {
    # The words of the command line without the program, the options and their values.
    local i word
    _pregonix_cli_args=()
    _pregonix_cli_folder=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            --folder) _pregonix_cli_folder=(--folder "${COMP_WORDS[i + 1]:-}"); ((i++)) ;;
            --field | --date | --set | --file | --pad-version | -o | --output | --arch | --type | --sha256 | --silent | --scope | --name | --version) ((i++)) ;;
            -*) ;;
            *) _pregonix_cli_args+=("$word") ;;
        esac
    done
}

_pregonix_cli_commands() {
    # The commands of the help's Subcommands section: two blanks, then the command's name.
    pregonix-cli "$@" --help 2>/dev/null | awk '/^Subcommands:/ {on = 1; next} on && /^$/ {exit} on && /^  [a-z]/ {print $1}'
}

_pregonix_cli_keys() {
    # The KEYs lines of a command's help: two blanks, the key, then the window field's name.
    pregonix-cli "$1" --help 2>/dev/null | awk '/^KEYs:/ {keys = 1; next} keys && /^  [a-z]/ {print $1 "="} keys && /^$/ {exit}'
}

_pregonix_cli() {
    local current=${COMP_WORDS[COMP_CWORD]}
    _pregonix_cli_words
    local command=${_pregonix_cli_args[0]:-}
    local position=${#_pregonix_cli_args[@]}
    if [[ $current == -* ]]; then
        COMPREPLY=($(compgen -W "--help --folder --json --version --raw --all --create --duplicate --field --date --set --dry-run --company --replace-unstorable --file --pad-version --output --arch --type --sha256 --silent --scope --force --strict --name --stale --never --retry" -- "$current"))
        return
    fi
    case ${COMP_WORDS[COMP_CWORD - 1]} in
        --folder) COMPREPLY=($(compgen -d -- "$current")); return ;;
        --arch) COMPREPLY=($(compgen -W "x64 x86 arm64 neutral" -- "$current")); return ;;
        --type) COMPREPLY=($(compgen -W "exe msi msix inno nullsoft wix burn zip portable" -- "$current")); return ;;
        --scope) COMPREPLY=($(compgen -W "user machine" -- "$current")); return ;;
    esac
    if ((position == 0)); then
        COMPREPLY=($(compgen -W "$(_pregonix_cli_commands)" -- "$current"))
        return
    fi
    # A command of two words (sites list, pad check): its second word, then its arguments
    # counted from there.
    local offset=0
    case $command in
        sites | pad | installer | channel)
            if ((position == 1)); then
                COMPREPLY=($(compgen -W "$(_pregonix_cli_commands "$command")" -- "$current"))
                return
            fi
            command="$command ${_pregonix_cli_args[1]}"
            offset=1 ;;
    esac
    ((position -= offset))
    local programs
    case $command in
        sites\ *)
            ((position == 1)) && COMPREPLY=($(compgen -W "web mail" -- "$current"))
            return ;;
        company)
            COMPREPLY=($(compgen -W "$(_pregonix_cli_keys company)" -- "$current"))
            return ;;
        notes | programs | "pad import") return ;;
        overview)
            if ((position == 2)); then
                COMPREPLY=($(compgen -W "web mail both" -- "$current"))
                return
            fi ;;
        "channel import")
            COMPREPLY=($(compgen -f -- "$current"))
            return ;;
    esac
    case $position in
        1)
            programs=$(pregonix-cli "${_pregonix_cli_folder[@]}" programs --all 2>/dev/null | cut -f1 | sort -u)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$programs" -- "$current"))
            ;;
        2)
            programs=$(pregonix-cli "${_pregonix_cli_folder[@]}" programs --all 2>/dev/null | awk -F'\t' -v name="${_pregonix_cli_args[offset + 1]:-}" '$1 == name {print $2}')
            COMPREPLY=($(compgen -W "$programs" -- "$current"))
            ;;
        *)
            case $command in
                set) COMPREPLY=($(compgen -W "$(_pregonix_cli_keys set)" -- "$current")) ;;
                sizes) COMPREPLY=($(compgen -f -- "$current")) ;;
                release) COMPREPLY=($(compgen -W "$(_pregonix_cli_keys release)" -- "$current")) ;;
                pending | record) ((position == 3)) && COMPREPLY=($(compgen -W "web mail" -- "$current"))
                    ((position == 5)) && COMPREPLY=($(compgen -W "ok failed" -- "$current")) ;;
                announce) COMPREPLY=($(compgen -W "own new-releases archive" -- "$current")) ;;
                "channel export" | "channel check")
                    COMPREPLY=($(compgen -W "winget chocolatey scoop appstream web" -- "$current")) ;;
            esac
            ;;
    esac
    return 0
}

complete -o default -F _pregonix_cli pregonix-cli
