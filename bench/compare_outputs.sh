#!/bin/bash
# bench/compare_outputs.sh OLD_BIN_DIR NEW_BIN_DIR [BIG_LOG]
# Runs the programs of two builds on the same logs and system dates and compares what they
# leave behind byte for byte: every bulletin, the screen transcript (standard output), the
# standard error and the exit status. The logs: sample boards of several sizes and seeds, a log
# of made-up lines built from the marker phrases, their fragments and odd bytes (lone LF, NUL,
# 0x1A), and, when given, the benchmark's big log with report days at its end, in its middle and
# outside it. Prints each difference and exits 1 when there is one.
set -uo pipefail

old=$(cd "${1:?usage: compare_outputs.sh OLD_BIN_DIR NEW_BIN_DIR [BIG_LOG]}" && pwd)
new=$(cd "${2:?usage: compare_outputs.sh OLD_BIN_DIR NEW_BIN_DIR [BIG_LOG]}" && pwd)
big=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differences=0
cases=0
# The system dates come from libfaketime, preloaded: VESPERTON_FAKETIME names the library, the
# one configure found (VESPERTON_FAKETIME_LIBRARY in the build's CMakeCache.txt).
export ASAN_OPTIONS=${ASAN_OPTIONS:-verify_asan_link_order=0}
fake_time_library=${VESPERTON_FAKETIME:-}
if [[ -z $fake_time_library ]]; then
  echo "compare_outputs.sh: VESPERTON_FAKETIME names no libfaketime.so.1 (package faketime)" >&2
  exit 2
fi

# The log of made-up lines: each starts like a real line kind and goes on with pieces that
# come near the phrases the programs look for. RANDOM is seeded, so the log is the same each run.
made_up_log() {
  local starts=("14:" "  :" "   " "---" "ab" "abc" "" "12-31-91 ")
  local parts=("Off by" "Signed" "EXCEEDED" "FORCED OFF" "NO ACTIVITY" "ILLEGAL" "DENIED ACCESS"
    "EVENT" "POSTCALL" "READY FOR CALLS" "BBS ERROR" "message left" "UPLOADED" "downloaded"
    "Bulletin" "New user added" "[" "] - " " on locally" " at " " Local TomCat! logon"
    "Logged: " " with " "Off b" "EVEN" "Logged:" " wit" "ff by" " " "x" "12" "3.5"
    " 12-31-91" " 12/31/91" " 12-30-91" $'\n' $'\x00' $'\xff')
  local i count line
  RANDOM=1991
  for ((i = 0; i < 6000; i++)); do
    line=${starts[RANDOM % ${#starts[@]}]}
    for ((count = RANDOM % 7; count > 0; count--)); do line+=${parts[RANDOM % ${#parts[@]}]}; done
    printf '%s\r\n' "$line"
  done
  printf 'tail\x1ahidden\r\n'
}

# compare_run LOG SYSTEM_DATE PROGRAM ARGUMENT
compare_run() {
  local log=$1 date=$2 program=$3 argument=$4 side
  cases=$((cases + 1))
  for side in old new; do
    local bin=$old
    [[ $side == new ]] && bin=$new
    rm -rf "$work/$side"
    mkdir -p "$work/$side"
    ln -s "$log" "$work/$side/ACTIVITY.LOG"
    (cd "$work/$side" && LD_PRELOAD=$fake_time_library FAKETIME="@$date 20:00:00 x1000" \
      FAKETIME_NO_CACHE=1 "$bin/$program" "$argument" < /dev/null > ../$side.transcript \
      2> ../$side.err
      echo $? > ../$side.rc)
    rm "$work/$side/ACTIVITY.LOG"
  done
  local what
  for what in transcript err rc; do
    if ! cmp -s "$work/old.$what" "$work/new.$what"; then
      echo "DIFFERENT $what: $program $argument on $log at $date"
      [[ $what == err ]] && head -c 300 "$work/old.err" "$work/new.err"
      differences=$((differences + 1))
    fi
  done
  if ! diff -r "$work/old" "$work/new" > /dev/null; then
    echo "DIFFERENT bulletin: $program $argument on $log at $date"
    differences=$((differences + 1))
  fi
}

compare_all_programs() {
  local log=$1 date=$2 run program argument
  for run in "vsprtnsm BULL5" "vesprton BULL6" "suncours TODAY" "vsprtnsm B/600"; do
    read -r program argument <<< "$run"
    compare_run "$log" "$date" "$program" "$argument"
  done
}

for seed in 1 2 3 4 5 6 7 8; do
  for calls in 3 40; do
    log="$work/sample-$seed-$calls.log"
    "$new/make_sample_log" --seed "$seed" --calls-per-day "$calls" --days-before-today 3 \
      --date-of-today 1991-12-31 "$log" > /dev/null
    compare_all_programs "$log" 1991-12-31
  done
done

made_up_log > "$work/made-up.log"
for date in 1991-12-31 1992-01-01; do compare_all_programs "$work/made-up.log" "$date"; done

if [[ -n $big ]]; then
  big=$(cd "$(dirname "$big")" && pwd)/$(basename "$big")
  # The day after the log's last day, the day after its middle day, a day it does not hold.
  for date in 2024-03-15 2019-03-15 2030-06-01; do compare_all_programs "$big" "$date"; done
fi

echo "$cases runs compared, $differences differences"
[[ $differences -eq 0 ]]
