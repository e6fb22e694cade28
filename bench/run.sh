#!/bin/bash
# bench/run.sh BUILD_DIR: the ten-year log benchmark.
# Makes the log once (BUILD_DIR/bench/ACTIVITY.LOG), times the programs in-process against a plain
# read of the file, then times the real vsprtnsm as a batch job would run it against a grep for
# the same marker phrases, with the program's peak resident set; last, the history report over
# every day of the log.
set -euo pipefail

build=${1:?usage: bench/run.sh BUILD_DIR}
bin="$build/bin"
work="$build/bench"
log="$work/ACTIVITY.LOG"
# The day after the log's last day (kBigLogLastDay in bench/big_log.h): vsprtnsm then reports the
# log's last day. libfaketime's speed-up makes the program's pauses vanish.
system_date=2024-03-15
repeat=3

if ! command -v faketime > /dev/null; then
  echo "bench/run.sh: faketime is not installed (Debian package faketime)" >&2
  exit 1
fi

mkdir -p "$work"
if [[ ! -s "$log" ]]; then
  echo "making $log"
  # Under another name until it is whole, so that an interrupted run makes it anew next time.
  "$bin/make_big_log" "$log.part"
  mv "$log.part" "$log"
fi

echo "== in-process (report day at the log's end and in its middle)"
"$bin/vesperton_bench" "$log" --repeat "$repeat"

board="$work/board"
rm -rf "$board"
mkdir -p "$board"
ln -s "$(cd "$work" && pwd)/ACTIVITY.LOG" "$board/ACTIVITY.LOG"
program="$(cd "$bin" && pwd)/vsprtnsm"

# Prints the best wall time of `repeat` runs of the command, in seconds.
best_seconds() {
  local best="" start end took
  for ((i = 0; i < repeat; i++)); do
    start=$(date +%s.%N)
    # Not /dev/null: GNU grep stops at its first match when it sees its output goes nowhere.
    "$@" > "$work/stdout"
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" \
      'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  printf '%.3f\n' "$best"
}

run_program() {
  (cd "$board" && faketime -f "@$system_date 12:00:00 x1000" "$program" BULL5 < /dev/null)
}

run_grep() {
  grep -c -F -e 'Off by' -e Signed -e EXCEEDED -e 'FORCED OFF' -e 'NO ACTIVITY' -e ILLEGAL \
    -e 'DENIED ACCESS' -e EVENT -e POSTCALL -e 'READY FOR CALLS' -e 'BBS ERROR' \
    -e 'message left' -e UPLOADED -e downloaded -e Bulletin "$log" || true
}

echo "== as a user: vsprtnsm (output not a terminal, pauses sped up) against grep -c -F"
program_seconds=$(best_seconds run_program)
grep_seconds=$(best_seconds run_grep)
ratio=$(awk -v g="$grep_seconds" -v p="$program_seconds" 'BEGIN { printf "%.2f", g / p }')
echo "vsprtnsm: ${program_seconds} s   grep: ${grep_seconds} s   grep/program: $ratio (1.0 or more is the aim)"

# Peak resident set of the program: the figure covers faketime and all it starts, of which the
# program is by far the biggest.
peak=$( (cd "$board" && "$(cd "$bin" && pwd)/peak_rss" faketime -f "@$system_date 12:00:00 x1000" \
  "$program" BULL5 < /dev/null > "$work/stdout") 2>&1 | grep 'peak resident set')
echo "vsprtnsm $peak (under 16 MB is the aim)"

# The log's first and last days: kBigLogLastDay less kBigLogDays - 1 days, and kBigLogLastDay.
first_day=2014-03-15
last_day=2024-03-14
run_report() {
  (cd "$board" && "$(cd "$bin" && pwd)/bbsreport" --from "$first_day" --to "$last_day" --csv)
}
echo "== bbsreport, every day of the log in one pass (a few seconds at most is the aim)"
echo "bbsreport --from $first_day --to $last_day --csv: $(best_seconds run_report) s"
rm -rf "$board"
