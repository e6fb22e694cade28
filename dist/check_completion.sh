#!/usr/bin/env bash
# check_completion.sh BUILD_DIR
# Installs the build into a scratch DESTDIR and has bash-completion load the five commands'
# completion from there, as it does on the first Tab; then completes a table of command lines
# and compares what is offered with what each program takes, and with the options each
# installed manual page names.
set -euo pipefail

build=${1:?usage: check_completion.sh BUILD_DIR}
bash_completion=/usr/share/bash-completion/bash_completion
if [[ ! -f $bash_completion ]]; then
  echo "bash-completion is not installed (Debian package bash-completion)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch/root cmake --install "$build" > /dev/null
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
# Only the scratch tree is searched: not the user's own completions, nor the machine's.
export XDG_DATA_DIRS=$scratch/root$prefix/share BASH_COMPLETION_USER_DIR=$scratch/none

# The board's directory, with files that a bulletin name must not be completed to.
board=$scratch/board
mkdir -p "$board/sub"
touch "$board/ACTIVITY.LOG" "$board/BULL5.BBS" "$board/bull6.bbs" "$board/notes.txt"
cd "$board"

failed=0

# Each name loads the file through its own link, and the completion is a function alone: an
# empty answer must offer nothing, not fall back to file names.
for command in vsprtnsm vesprton suncours bbsview bbsreport; do
  case $command in
    bbsview) function=_vesperton_bbsview ;;
    bbsreport) function=_vesperton_bbsreport ;;
    *) function=_vesperton_bulletin ;;
  esac
  spec=$(bash -c '. "$1" && { _completion_loader "$2"; complete -p "$2"; }' _ \
    "$bash_completion" "$command" 2>&1) || true
  if [[ $spec != "complete -F $function $command" ]]; then
    echo "$command: bash-completion loads \"$spec\", not complete -F $function $command"
    failed=1
  fi
done

# Completes each line with the cursor at its end and prints the candidates, sorted, on one line.
# Words are split at blanks and around "=" as bash splits them by default (COMP_WORDBREAKS).
# shellcheck disable=SC2016
complete_lines='
  . "$1"
  shift
  for line in "$@"; do
    read -ra COMP_WORDS <<< "${line//=/ = }"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _completion_loader "${COMP_WORDS[0]}"
    function=$(complete -p "${COMP_WORDS[0]}" | sed "s/.* -F \([^ ]*\) .*/\1/")
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "
  done'

# Each line, "|", and what is offered there.
cases=(
  'vsprtnsm --|-- --date= --follow --help --quiet --version'
  'vsprtnsm --q|--quiet'
  'suncours --f|--follow'
  'vesprton --follow --date=2026-03-14 --q|--quiet'
  'suncours --follow T|'
  'vesprton --quiet --d|--date='
  'suncours --date 2026-03-14 --v|--version'
  'vsprtnsm --date=2026-03-14 --h|--help'
  'vsprtnsm --date |'
  'vsprtnsm --date=|'
  'vsprtnsm --date=2026|'
  'vsprtnsm |'
  'suncours B|'
  'vsprtnsm BULL5 --q|'
  'vesprton --quiet BULL5 -|'
  'vsprtnsm -- --q|'
  'bbsview --|--ansi --author --group --help --html --output --text --version'
  'bbsview --a|--ansi --author'
  'bbsview --ansi --author |'
  'bbsview --ansi --group=|'
  'bbsview |BULL5.BBS bull6.bbs sub'
  'bbsview --ansi --author Sam b|bull6.bbs'
  'bbsview BULL5.BBS --h|--help --html'
  'bbsreport --|--csv --follow --from --help --html --minutes-available --output --title --to --version'
  'bbsreport --f|--follow --from'
  'bbsreport --follow --html --output |ACTIVITY.LOG BULL5.BBS bull6.bbs notes.txt sub'
  'bbsreport --output=b|bull6.bbs'
  'bbsreport --title |'
  'bbsreport --m|--minutes-available'
  'bbsreport --from |'
  'bbsreport --to=|'
  'bbsreport --minutes-available |'
  'bbsreport --from 2026-01-01 --h|--help --html'
  'bbsreport |'
)
lines=()
for case in "${cases[@]}"; do
  lines+=("${case%%|*}")
done
mapfile -t offered < <(bash -c "$complete_lines" _ "$bash_completion" "${lines[@]}" \
  2> "$scratch/errors")
if [[ -s $scratch/errors ]]; then
  echo "completing said on standard error:"
  cat "$scratch/errors"
  failed=1
fi

for i in "${!cases[@]}"; do
  expected=${cases[i]#*|}
  if [[ ${offered[i]-} != "$expected" ]]; then
    printf '"%s": offered "%s", expected "%s"\n' "${lines[i]}" "${offered[i]-}" "$expected"
    failed=1
  fi
done

# Every option an installed manual page names is offered (--date as --date=), and --help and
# --version everywhere.
commands=(vsprtnsm vesprton suncours bbsview bbsreport)
mapfile -t offered < <(bash -c "$complete_lines" _ "$bash_completion" "${commands[@]/%/ --}" \
  2> /dev/null)
for i in "${!commands[@]}"; do
  command=${commands[i]}
  page=$scratch/root$prefix/share/man/man1/$command.1.gz
  named=$(gzip -dc "$page" | grep -o '\\-\\-[a-z]\([a-z]\|\\-\)*' | sed 's/\\-/-/g' | sort -u)
  for option in $named --help --version; do
    if [[ " ${offered[i]-} " != *" $option "* && " ${offered[i]-} " != *" $option= "* ]]; then
      echo "$command: $option, named in its manual page or taken by all, is not offered"
      failed=1
    fi
  done
done
exit "$failed"
