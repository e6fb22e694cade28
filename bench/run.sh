#!/bin/bash
# bench/run.sh BUILD_DIR [ROUNDS [BASELINE_BIN_DIR]]: the ten-year log benchmark.
# Makes the log once (BUILD_DIR/bench/ACTIVITY.LOG, about 200 MB) and a small one of its first
# megabyte, then:
# - in-process: each program's whole run against a plain read of the file (vesperton_bench);
# - as a batch job runs them: the real vsprtnsm, vesprton and suncours (output not a terminal)
#   against `wc -l` and `grep -c -F` with the programs' marker phrases on the same file. ROUNDS
#   rounds (default 7) run every command once each, in turn, so that a slow moment of a shared
#   machine hits all of them alike; the figures are the medians, and each ratio is a program's
#   median over the other command's. With each program's peak resident set. Given the bin
#   directory of another build (an older commit, say), its three programs run in the same rounds
#   too, so that before and after come from one measurement;
# - the history report over every day of the log;
# - last, what following the log costs (follow_bench): from an appended call to the rewritten
#   bulletin, and the CPU time of a follower while the log is idle.
set -euo pipefail

build=${1:?usage: bench/run.sh BUILD_DIR [ROUNDS [BASELINE_BIN_DIR]]}
rounds=${2:-7}
baseline=${3:+$(cd "$3" && pwd)}
bin=$(cd "$build/bin" && pwd)
work="$build/bench"
log="$work/ACTIVITY.LOG"
small="$work/small/ACTIVITY.LOG"
# The log's last day (kBigLogLastDay in bench/big_log.h): each program reports that day.
report_day=2024-03-14

mkdir -p "$work" "$work/small"
work=$(cd "$work" && pwd)
log="$work/ACTIVITY.LOG"
small="$work/small/ACTIVITY.LOG"
if [[ ! -s "$log" ]]; then
  echo "making $log"
  # Under another name until it is whole, so that an interrupted run makes it anew next time.
  "$bin/make_big_log" "$log.part"
  mv "$log.part" "$log"
fi
if [[ ! -s "$small" ]]; then
  # The first megabyte, cut after a line end.
  head -c 1000000 "$log" | sed '$d' > "$small.part"
  mv "$small.part" "$small"
fi

echo "== in-process (report day at the log's end and in its middle)"
"$bin/vesperton_bench" "$log" --repeat 3

# Programs that know --date report any day and never pause without a terminal; older builds
# get both from libfaketime, preloaded: VESPERTON_FAKETIME, the library configure found (make
# bench passes it).
# How to run the program $1 on the report day: the words before it, then those after it.
set_report_day() {
  if grep -q -a -e '--date' "$1"; then
    before_program=()
    after_program=("--date=$report_day")
    return
  fi
  if [[ -z ${VESPERTON_FAKETIME:-} ]]; then
    echo "bench/run.sh: $1 knows no --date, and VESPERTON_FAKETIME names no libfaketime" >&2
    exit 2
  fi
  before_program=(env "LD_PRELOAD=$VESPERTON_FAKETIME" "FAKETIME=@2024-03-15 12:00:00 x1000"
                  FAKETIME_NO_CACHE=1)
  after_program=()
}

# One timed run of a command in directory $1: appends "wall_seconds peak_kB" to $work/$2.times.
timed() {
  local directory=$1 name=$2
  shift 2
  # Not /dev/null: GNU grep stops at its first match when it sees its output goes nowhere.
  (cd "$directory" && "$bin/peak_rss" "$@" < /dev/null > "$work/stdout" 2> "$work/stderr") || true
  grep 'peak resident set' "$work/stderr" |
    sed 's/^wall \([0-9.]*\) s, peak resident set: \([0-9]*\) kB$/\1 \2/' >> "$work/$name.times"
}

median() {  # column $2 of file $1
  awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

board="$work/board"
programs=(vsprtnsm vesprton suncours)
arguments=(BULL5 BULL6 TODAY)
for size in big small; do
  file=$log
  [[ $size == small ]] && file=$small
  rm -rf "$board"
  mkdir -p "$board"
  ln -s "$file" "$board/ACTIVITY.LOG"
  rm -f "$work"/*.times
  for ((round = 0; round < rounds; round++)); do
    timed "$board" wc wc -l "$file"
    timed "$board" grep grep -c -F -e 'Off by' -e Signed -e EXCEEDED -e 'FORCED OFF' \
      -e 'NO ACTIVITY' -e ILLEGAL -e 'DENIED ACCESS' -e EVENT -e POSTCALL -e 'READY FOR CALLS' \
      -e 'BBS ERROR' -e 'message left' -e UPLOADED -e downloaded -e Bulletin "$file"
    for i in 0 1 2; do
      set_report_day "$bin/${programs[i]}"
      timed "$board" "${programs[i]}" "${before_program[@]}" "$bin/${programs[i]}" \
        "${after_program[@]}" "${arguments[i]}"
      if [[ -n $baseline ]]; then
        set_report_day "$baseline/${programs[i]}"
        timed "$board" "baseline-${programs[i]}" "${before_program[@]}" \
          "$baseline/${programs[i]}" "${after_program[@]}" "${arguments[i]}"
      fi
    done
  done
  echo "== as a batch job, $(($(stat -L -c %s "$file") / 1000)) kB log, medians of $rounds alternating rounds"
  wc_seconds=$(median "$work/wc.times" 1)
  grep_seconds=$(median "$work/grep.times" 1)
  printf '%-18s %.4f s\n' "wc -l" "$wc_seconds" "grep -c" "$grep_seconds"
  shown=("${programs[@]}")
  [[ -n $baseline ]] && shown+=("${programs[@]/#/baseline-}")
  for program in "${shown[@]}"; do
    seconds=$(median "$work/$program.times" 1)
    peak=$(sort -g "$work/$program.times" -k2 | tail -1 | awk '{ print $2 }')
    awk -v p="$program" -v s="$seconds" -v w="$wc_seconds" -v g="$grep_seconds" -v k="$peak" \
      'BEGIN { printf "%-18s %.4f s  x%.2f of wc -l  x%.2f of grep -c  peak resident set %.1f MB\n",
               p, s, s / w, s / g, k / 1024 }'
  done
done
echo "(aims: each program within x3 of wc -l on the big log, under 16 MB at any size)"

# The log's first and last days: kBigLogLastDay less kBigLogDays - 1 days, and kBigLogLastDay.
first_day=2014-03-15
last_day=2024-03-14
rm -rf "$board" "$work"/*.times
mkdir -p "$board"
ln -s "$log" "$board/ACTIVITY.LOG"
for ((round = 0; round < 3; round++)); do
  timed "$board" bbsreport "$bin/bbsreport" --from "$first_day" --to "$last_day" --csv
done
echo "== bbsreport, every day of the log in one pass (a few seconds at most is the aim)"
echo "bbsreport --from $first_day --to $last_day --csv: median of 3 $(median "$work/bbsreport.times" 1) s"
rm -rf "$board" "$work"/*.times "$work/stdout" "$work/stderr"

echo "== following the log: suncours --follow on a copy of the log"
"$bin/follow_bench" "$bin" "$log"
