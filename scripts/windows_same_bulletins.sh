#!/usr/bin/env bash
# Runs the Linux and the Windows programs (under Wine) side by side on the same sample logs and
# the same faked date, and fails unless every bulletin is the same byte for byte and every run
# ends with the same transcript, stop message and exit status.
# usage: windows_same_bulletins.sh LINUX_BIN WINDOWS_BIN   (WINEPREFIX names the Wine prefix,
# VESPERTON_FAKETIME the libfaketime.so.1 that configure found)
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 LINUX_BIN WINDOWS_BIN" >&2
  exit 2
fi
linux_bin=$(cd "$1" && pwd)
windows_bin=$(cd "$2" && pwd)
faketime=${VESPERTON_FAKETIME:?configure found no libfaketime (Debian package faketime)}
wine=/usr/lib/wine/wine64
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine times its waits by the monotonic clock, the client's against the server's: a faked one in
# the program (libfaketime fakes it too by default) puts every timeout years away. The pauses are
# measured by the time of day, which stays faked and sped up.
export FAKETIME_DONT_FAKE_MONOTONIC=1
work=$(mktemp -d)
bash "$(dirname "$0")/wine_server.sh" start
trap 'bash "$(dirname "$0")/wine_server.sh" stop; rm -rf "$work"' EXIT

failures=0
# One board: the log, the command, the expected entries are made by the caller.
# run_both NAME SETUP PROGRAM ARGUMENT [FAKE_DATE]
run_both() {
  local name=$1 setup=$2 program=$3 argument=$4 date=${5:-1992-01-01}
  local fake="@$date 12:00:00 x50"
  for side in linux windows; do
    local board="$work/$name/$side"
    mkdir -p "$board"
    (cd "$board" && eval "$setup")
    local status=0
    if [[ $side == linux ]]; then
      (cd "$board" && LD_PRELOAD=$faketime FAKETIME="$fake" "$linux_bin/$program" "$argument" \
        > ../"$side.out" 2> ../"$side.err" < /dev/null) || status=$?
    else
      (cd "$board" && LD_PRELOAD=$faketime FAKETIME="$fake" \
        "$wine" "$windows_bin/$program.exe" "$argument" \
        > ../"$side.out" 2> ../"$side.err" < /dev/null) || status=$?
    fi
    echo "$status" > "$work/$name/$side.status"
    (cd "$board" && find . -mindepth 1 | LC_ALL=C sort) > "$work/$name/$side.entries"
  done
  local differs=0
  for part in status out err entries; do
    if ! cmp -s "$work/$name/linux.$part" "$work/$name/windows.$part"; then
      echo "FAIL $name: the $part differs" >&2
      diff <(cat -A "$work/$name/linux.$part") <(cat -A "$work/$name/windows.$part") | head -20 >&2
      differs=1
    fi
  done
  while IFS= read -r file; do
    [[ -f "$work/$name/linux/$file" ]] || continue
    if ! cmp "$work/$name/linux/$file" "$work/$name/windows/$file" >&2; then
      echo "FAIL $name: $file differs" >&2
      differs=1
    fi
  done < "$work/$name/linux.entries"
  if ((differs)); then
    failures=$((failures + 1))
  else
    echo "same: $name ($program $argument, exit $(cat "$work/$name/linux.status"))"
  fi
}

for seed in 1 2 3; do
  "$linux_bin/make_sample_log" --date-of-today 1992-01-01 --days-before-today 3 \
    --calls-per-day $((10 * seed)) --seed "$seed" "$work/log$seed"
  for run in "vsprtnsm BULL5" "vesprton BULL6" "suncours TODAY"; do
    read -r program argument <<< "$run"
    run_both "seed$seed-$program" "cp '$work/log$seed' ACTIVITY.LOG" "$program" "$argument"
  done
done
# Minutes available, an old bulletin replaced, and the same-day program on a day without calls.
run_both minutes "cp '$work/log1' ACTIVITY.LOG" vsprtnsm "BULL5/720"
run_both replaced "cp '$work/log2' ACTIVITY.LOG; printf 'old bulletin, longer than nothing' > BULL6.BBS" \
  vesprton BULL6
run_both no-calls-today "cp '$work/log3' ACTIVITY.LOG" suncours TODAY 1992-03-01
# The ways a run ends early: no log, a missing directory, a directory or a read-only file in the
# bulletin's place.
run_both missing-log ":" suncours TODAY
run_both missing-directory "cp '$work/log1' ACTIVITY.LOG" vsprtnsm 'nope\bull5'
run_both bulletin-is-directory "cp '$work/log1' ACTIVITY.LOG; mkdir BULL5.BBS" vsprtnsm BULL5
run_both read-only-bulletin "cp '$work/log1' ACTIVITY.LOG; printf old > BULL6.BBS; chmod a-w BULL6.BBS" \
  vesprton BULL6
run_both log-is-directory "mkdir ACTIVITY.LOG" vsprtnsm BULL5

if ((failures > 0)); then
  echo "$failures run(s) of the Windows programs differ from the Linux ones" >&2
  exit 1
fi
echo "the Windows programs write the same bulletins and stop the same way"
