# Bash completion of Vesperton's five commands: bash-completion loads this file the first time
# one of them is completed (it is installed as vsprtnsm, the other four names link to it).
# Bulletin names, dates, minutes and SAUCE fields are the sysop's own words: nothing is offered
# for them. Only bbsview and the --output of bbsreport name a file.
# Each function declares the variables _init_completion sets, split among them, so that none
# leaks into the shell. The options are split into COMPREPLY as words: they hold no blank or
# wildcard, and a process substitution would need /dev/fd, which a bare chroot lacks.
# shellcheck disable=SC2034,SC2207

# vsprtnsm, vesprton, suncours: options come only before the bulletin name, and --date takes
# its day either as --date=DAY or as the next word.
_vesperton_bulletin() {
  local cur prev words cword split
  _init_completion -s || return

  local i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      --) return ;;
      --date) ((i++)) ;;
      --*) ;;
      *) return ;;  # the bulletin name has begun; the rest of the line is its own
    esac
  done
  [[ $prev == --date ]] && return

  if [[ $cur == -* ]]; then
    local options='--date= --follow --quiet --help --version --'
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    # The day is typed right after "=". compopt speaks up only when called outside a completion.
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace 2> /dev/null
  fi
}

# bbsview: one bulletin file, and options in any order around it.
_vesperton_bbsview() {
  local cur prev words cword split
  _init_completion -s || return

  case $prev in
    --author | --group) return ;;
    --output)
      _filedir
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    local options='--ansi --author --group --html --text --output --help --version'
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  _filedir bbs
}

# bbsreport: options only; the report is of ACTIVITY.LOG in the current directory, and only
# --output names a file.
_vesperton_bbsreport() {
  local cur prev words cword split
  _init_completion -s || return

  case $prev in
    --from | --to | --minutes-available | --title) return ;;
    --output)
      _filedir
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    local options='--from --to --minutes-available --title --html --csv --output --follow --help --version'
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  fi
}

complete -F _vesperton_bulletin vsprtnsm vesprton suncours
complete -F _vesperton_bbsview bbsview
complete -F _vesperton_bbsreport bbsreport
