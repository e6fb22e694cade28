#!/usr/bin/env bash
# Runs the Linux and the Windows history report (bbsreport.exe under Wine) side by side on the
# same sample logs and the same faked date, and fails unless every run writes the same report,
# the same warnings or failure on standard error and ends with the same exit status.
# usage: windows_same_reports.sh LINUX_BIN WINDOWS_BIN   (WINEPREFIX names the Wine prefix)
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 LINUX_BIN WINDOWS_BIN" >&2
  exit 2
fi
linux_bin=$(cd "$1" && pwd)
windows_bin=$(cd "$2" && pwd)
wine=/usr/lib/wine/wine64
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# As in windows_same_bulletins.sh: Wine's waits go by the real monotonic clock.
export FAKETIME_DONT_FAKE_MONOTONIC=1
work=$(mktemp -d)
bash "$(dirname "$0")/wine_server.sh" start
trap 'bash "$(dirname "$0")/wine_server.sh" stop; rm -rf "$work"' EXIT

failures=0
# run_both NAME LOG ARGUMENT... : LOG is copied to ACTIVITY.LOG ("" for none); today is
# 1992-01-01.
run_both() {
  local name=$1 log=$2
  shift 2
  local fake="@1992-01-01 12:00:00"
  for side in linux windows; do
    local board="$work/$name/$side"
    mkdir -p "$board"
    [[ -z $log ]] || cp "$log" "$board/ACTIVITY.LOG"
    local status=0
    if [[ $side == linux ]]; then
      (cd "$board" && faketime -f "$fake" "$linux_bin/bbsreport" "$@" \
        > ../"$side.out" 2> ../"$side.err" < /dev/null) || status=$?
    else
      (cd "$board" && faketime -f "$fake" "$wine" "$windows_bin/bbsreport.exe" "$@" \
        > ../"$side.out" 2> ../"$side.err" < /dev/null) || status=$?
    fi
    echo "$status" > "$work/$name/$side.status"
  done
  local differs=0
  for part in status out err; do
    if ! cmp -s "$work/$name/linux.$part" "$work/$name/windows.$part"; then
      echo "FAIL $name: the $part differs" >&2
      diff <(cat -A "$work/$name/linux.$part") <(cat -A "$work/$name/windows.$part") | head -20 >&2 || true
      differs=1
    fi
  done
  # A run that says nothing proves nothing: each case reports or fails with a message.
  if [[ ! -s "$work/$name/linux.out" && ! -s "$work/$name/linux.err" ]]; then
    echo "FAIL $name: the Linux run printed nothing" >&2
    differs=1
  fi
  if ((differs)); then
    failures=$((failures + 1))
  else
    echo "same: $name (bbsreport $*, exit $(cat "$work/$name/linux.status"))"
  fi
}

for seed in 1 2; do
  "$linux_bin/make_sample_log" --date-of-today 1992-01-01 --days-before-today 40 \
    --calls-per-day $((10 * seed)) --seed "$seed" "$work/log$seed"
  run_both "seed$seed-terminal" "$work/log$seed" --from 1991-12-01 --to 1991-12-31
  run_both "seed$seed-csv" "$work/log$seed" --from 1991-11-25 --to 1991-12-31 --csv
  run_both "seed$seed-html" "$work/log$seed" --html --title "Night Owl <BBS>" \
    --minutes-available 960
done
# The default range, one that reaches past today, the log's warnings, and the failures.
run_both default-range "$work/log1"
run_both past-today "$work/log1" --from 1991-12-20 --csv
tr -d '\r' < "$work/log1" > "$work/unix-log"
run_both line-feeds-only "$work/unix-log" --csv
run_both range-before-the-log "$work/log2" --from 1990-06-01 --to 1990-06-30 --csv
run_both range-after-today "$work/log2" --from 1992-06-01 --to 1992-06-30 --csv
run_both missing-log "" --csv
run_both usage-error "$work/log1" --from 1992-02-30

if ((failures > 0)); then
  echo "$failures run(s) of the Windows history report differ from the Linux ones" >&2
  exit 1
fi
echo "the Windows history report writes the same reports and warnings as the Linux one"
