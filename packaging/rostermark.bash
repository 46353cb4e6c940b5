# Bash completion for rostermark and rostermark-gui: their options, the words
# keep, history and map with their own options, the values of --format, --eol
# --encoding and --language, folders for --archive and file names for the saved games.

_rostermark() {
    local cur prev words cword split
    _init_completion -s || return

    # "rostermark map ...": the campaign map, with options of its own.
    if [[ $cword -gt 1 && ${words[1]} == map ]]; then
        case $prev in
            --format)
                COMPREPLY=($(compgen -W 'svg png dot' -- "$cur"))
                return
                ;;
            --eol)
                COMPREPLY=($(compgen -W 'lf crlf' -- "$cur"))
                return
                ;;
            --encoding)
                COMPREPLY=($(compgen -W 'windows-1250 windows-1251 windows-1252
                    windows-1253 windows-1254 windows-1257' -- "$cur"))
                return
                ;;
            --language)
                COMPREPLY=($(compgen -W 'en de fr ru pl zh_CN' -- "$cur"))
                return
                ;;
            --archive)
                _filedir -d
                return
                ;;
            -h | --help | --version)
                return
                ;;
        esac
        $split && return
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--archive --format --encoding --eol --language -h --help --version' -- "$cur"))
            return
        fi
        _filedir
        return
    fi

    # The word after rostermark chooses what it does: the report, keep or history.
    local word=
    [[ $cword -gt 1 && ( ${words[1]} == keep || ${words[1]} == history ) ]] && word=${words[1]}

    case $prev in
        --format)
            COMPREPLY=($(compgen -W 'classic aligned bbcode bbcode-code markdown html csv json
                png svg' -- "$cur"))
            return
            ;;
        --width)
            return
            ;;
        --eol)
            COMPREPLY=($(compgen -W 'lf crlf' -- "$cur"))
            return
            ;;
        --encoding)
            # Any iconv name works; these are the code pages games are saved in.
            COMPREPLY=($(compgen -W 'raw windows-1250 windows-1251 windows-1252
                windows-1253 windows-1254 windows-1257' -- "$cur"))
            return
            ;;
        --since)
            _filedir
            return
            ;;
        --language)
            COMPREPLY=($(compgen -W 'en de fr ru pl zh_CN' -- "$cur"))
            return
            ;;
        --archive)
            _filedir -d
            return
            ;;
        -h | --help | --version)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        case $word in
            keep) COMPREPLY=($(compgen -W '--archive --language -h --help --version' -- "$cur")) ;;
            history) COMPREPLY=($(compgen -W '--archive --name --nation --overstr --killed
                --ezboard --format --width --encoding --eol --language -h --help --version' -- "$cur")) ;;
            *) COMPREPLY=($(compgen -W '--name --nation --overstr --killed --ezboard
                --format --width --since --encoding --eol --language -h --help --version' -- "$cur")) ;;
        esac
        return
    fi
    _filedir
    [[ $cword -eq 1 ]] && COMPREPLY+=($(compgen -W 'keep history map' -- "$cur"))
}
complete -F _rostermark rostermark

_rostermark_gui() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --encoding)
            COMPREPLY=($(compgen -W 'windows-1250 windows-1251 windows-1252
                windows-1253 windows-1254 windows-1257' -- "$cur"))
            return
            ;;
        --open)
            _filedir
            return
            ;;
        --language)
            COMPREPLY=($(compgen -W 'en de fr ru pl zh_CN' -- "$cur"))
            return
            ;;
        -h | --help | --help-all | -v | --version)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--encoding --language --open -h --help --help-all
            -v --version' -- "$cur"))
        return
    fi
    _filedir
}
complete -F _rostermark_gui rostermark-gui
