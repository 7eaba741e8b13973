# bash completion for linkmeter-cli                          -*- shell-script -*-
# Installed as share/bash-completion/completions/linkmeter-cli.

_linkmeter_cli()
{
    local cur prev words cword
    _init_completion || return

    local commands="pages links check sizes yo settings fix"
    local common="-h --help --settings --no-recursive --unused-anchors --no-unused-files
        --exclude --encoding --doubtful --natural-order -q --quiet --html5 --max-page-size --site-url --hosting"

    # The command is the first word that is not an option.
    local i command=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done

    case $prev in
        --settings | --save | --ignore-file | --report)
            _filedir
            return ;;
        --exclude | --sources)
            _filedir -d
            return ;;
        --encoding)
            COMPREPLY=($(compgen -W "utf-8 windows-1251" -- "$cur"))
            return ;;
        --format)
            COMPREPLY=($(compgen -W "text json github sarif junit markdown html" -- "$cur"))
            return ;;
        --group-by)
            COMPREPLY=($(compgen -W "target" -- "$cur"))
            return ;;
        --hosting)
            COMPREPLY=($(compgen -W "files server github-pages netlify" -- "$cur"))
            return ;;
        --site-url)
            return ;;
        --ignore | --max-page-size)
            return ;;
        --exclude-url | --max-concurrency | --max-per-host | --timeout | --accept | --external-deadline | --cache-ttl)
            return ;;
    esac

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "-h --help --version" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        local options=$common
        case $command in
            settings) options+=" --save --force" ;;
            check) options+=" --format --report --ignore --ignore-file --external --external-fragments --exclude-url --max-concurrency
                --max-per-host --timeout --accept --external-deadline --cache-ttl --no-cache --group-by --suggest
                --sources" ;;
            fix) options+=" --write" ;;
            yo) options+=" --format --report --ignore --ignore-file" ;;
            sizes) options+=" --format --report" ;;
            *) options+=" --format" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command in
        links) _filedir ;;        # PAGE
        settings) ;;
        *) _filedir -d ;;         # FOLDER
    esac
} &&
    complete -F _linkmeter_cli linkmeter-cli

# ex: filetype=sh
