# Bash completion for pregonix-cli: commands, lists, layouts, keys, and the program names and
# versions of the data folder (asked of pregonix-cli itself, so they are always its own).

_pregonix_cli_words() {
    # The words of the command line without the program and the global options.
    local i word
    _pregonix_cli_args=()
    _pregonix_cli_folder=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            --folder) _pregonix_cli_folder=(--folder "${COMP_WORDS[i + 1]:-}"); ((i++)) ;;
            --json | --raw | --all | --create) ;;
            *) _pregonix_cli_args+=("$word") ;;
        esac
    done
}

_pregonix_cli_keys() {
    # The KEYs lines of a command's help: two blanks, the key, then the window field's name.
    pregonix-cli "$1" --help 2>/dev/null | awk '/^KEYs:/ {keys = 1; next} keys && /^  [a-z]/ {print $1 "="} keys && /^$/ {exit}'
}

_pregonix_cli() {
    local current=${COMP_WORDS[COMP_CWORD]}
    local commands="programs show set retire reactivate new-version sizes convert company sites pending record past history announce notes"
    _pregonix_cli_words
    local command=${_pregonix_cli_args[0]:-}
    local position=${#_pregonix_cli_args[@]}
    if [[ $current == -* ]]; then
        COMPREPLY=($(compgen -W "--help --folder --json --version --raw --all --create --field --date --set" -- "$current"))
        return
    fi
    if [[ ${COMP_WORDS[COMP_CWORD - 1]} == --folder ]]; then
        COMPREPLY=($(compgen -d -- "$current"))
        return
    fi
    if ((position == 0)); then
        COMPREPLY=($(compgen -W "$commands" -- "$current"))
        return
    fi
    local programs
    case $command in
        sites)
            case $position in
                1) COMPREPLY=($(compgen -W "list add edit remove" -- "$current")) ;;
                2) COMPREPLY=($(compgen -W "web mail" -- "$current")) ;;
            esac
            return ;;
        company)
            COMPREPLY=($(compgen -W "$(_pregonix_cli_keys company)" -- "$current"))
            return ;;
        notes | programs) return ;;
    esac
    case $position in
        1)
            programs=$(pregonix-cli "${_pregonix_cli_folder[@]}" programs --all 2>/dev/null | cut -f1 | sort -u)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$programs" -- "$current"))
            ;;
        2)
            programs=$(pregonix-cli "${_pregonix_cli_folder[@]}" programs --all 2>/dev/null | awk -F'\t' -v name="${_pregonix_cli_args[1]:-}" '$1 == name {print $2}')
            COMPREPLY=($(compgen -W "$programs" -- "$current"))
            ;;
        *)
            case $command in
                set) COMPREPLY=($(compgen -W "$(_pregonix_cli_keys set)" -- "$current")) ;;
                show) ;;
                sizes) COMPREPLY=($(compgen -f -- "$current")) ;;
                pending | record) ((position == 3)) && COMPREPLY=($(compgen -W "web mail" -- "$current"))
                    ((position == 5)) && COMPREPLY=($(compgen -W "ok failed" -- "$current")) ;;
                announce) COMPREPLY=($(compgen -W "own new-releases archive" -- "$current")) ;;
            esac
            ;;
    esac
    return 0
}

complete -o default -F _pregonix_cli pregonix-cli
