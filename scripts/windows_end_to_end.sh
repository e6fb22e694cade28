#!/usr/bin/env bash
# The Windows programs under Wine as a scheduled task runs them: in a board directory, output
# redirected, the date set from outside with libfaketime (whose speed-up shortens the pauses).
# usage: windows_end_to_end.sh WINDOWS_BIN   (WINEPREFIX names a prefix whose server runs,
# VESPERTON_FAKETIME the libfaketime.so.1 that configure found)
set -euo pipefail

bin=$(cd "$1" && pwd)
faketime=${VESPERTON_FAKETIME:?configure found no libfaketime (Debian package faketime)}
wine=/usr/lib/wine/wine64
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine times its waits by the monotonic clock, the client's against the server's: a faked one in
# the program (libfaketime fakes it too by default) puts every timeout years away. The pauses are
# measured by the time of day, which stays faked and sped up.
export FAKETIME_DONT_FAKE_MONOTONIC=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

# run PROGRAM ARGUMENT DATE: in $board; sets status, out, err.
run() {
  status=0
  (cd "$board" && LD_PRELOAD=$faketime FAKETIME="@$3 12:00:00 x50" "$wine" "$bin/$1.exe" "$2" \
    > "$work/out" 2> "$work/err" < /dev/null) || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

entries() { (cd "$board" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' '); }

# One remote and one local call on 12-31-91.
day_log() {
  printf '%s\r\n' \
    "------------------------------" \
    "14:05 JOHN SMITH [12] - SPRINGFIELD, IL at 2400 baud 12-31-91" \
    "      message left to ALL" \
    "14:37 Signed off. Logged: 32 with 1 call" \
    "------------------------------" \
    "09:12 SYSOP [1] - HOME on locally 12-31-91" \
    "09:40 Signed off. Logged: 28 with 1 call"
}

# A batch run: the bulletin (heading 623 bytes, one row of 117, summary 634) and a transcript.
board="$work/batch" && mkdir -p "$board" && day_log > "$board/activity.log"
run vsprtnsm bull5 1992-01-01
[[ $status -eq 0 ]] || fail "batch run: exit $status, $err"
[[ -z $err ]] || fail "batch run: stderr '$err'"
[[ $out != *$'\e'* ]] || fail "batch run: escape codes in the transcript"
for expected in "Checking for ACTIVITY.LOG" "Parsing LOG for 12-31-91" "Sorting the output....   " \
  "Creating the bulletin." "JOHN SMITH" "Calls: 1" "Local Log-ins: 1" "Minutes Used: 60" \
  "Minutes Available: 1440" "Utilization: 4.1%" "Th-th-that's all, folks! " \
  "Thank you for using VESPERTON!"; do
  [[ $out == *"$expected"* ]] || fail "batch run: no '$expected' in the transcript"
done
[[ $out != *$'\r'* ]] || fail "batch run: the transcript's lines end in CR LF"
bulletin="$board/BULL5.BBS"
[[ -f $bulletin ]] || fail "batch run: no BULL5.BBS"
[[ $(stat -c %s "$bulletin" 2> /dev/null) == $((623 + 117 + 634)) ]] || fail "batch run: bulletin size"
[[ $(dd if="$bulletin" bs=1 skip=$((623 + 93)) count=5 2> /dev/null) == "14:05" ]] ||
  fail "batch run: logon time not in its column"
[[ $(entries) == "BULL5.BBS activity.log " ]] || fail "batch run: entries $(entries)"

# A bulletin of another letter case is replaced where it is.
board="$work/replace" && mkdir -p "$board" && day_log > "$board/ACTIVITY.LOG"
printf 'old bulletin' > "$board/bull5.bbs"
run vesprton BULL5 1992-01-01
[[ $status -eq 0 ]] || fail "replace: exit $status, $err"
[[ $(entries) == "ACTIVITY.LOG bull5.bbs " ]] || fail "replace: entries $(entries)"
[[ $(stat -c %s "$board/bull5.bbs") == $((623 + 117 + 634)) ]] || fail "replace: bulletin size"

# No log: the notice, nothing written, exit 0.
board="$work/missing" && mkdir -p "$board"
run suncours today 1992-03-01
[[ $status -eq 0 ]] || fail "missing log: exit $status"
[[ $out == *"ACTIVITY.LOG not found!"* ]] || fail "missing log: no notice in '$out'"
[[ -z $(entries) ]] || fail "missing log: entries $(entries)"

# A missing directory in the bulletin's name stops the run with its message and exit 1.
board="$work/path" && mkdir -p "$board" && day_log > "$board/ACTIVITY.LOG"
run vsprtnsm 'nope\bull5' 1992-01-01
[[ $status -eq 1 ]] || fail "missing directory: exit $status"
[[ $(cat -A "$work/err") == 'Path not found in module VSPRTNSM at address open NOPE\BULL5.BBS$' ]] ||
  fail "missing directory: stderr '$(cat -A "$work/err")'"
[[ $(entries) == "ACTIVITY.LOG " ]] || fail "missing directory: entries $(entries)"

# A read-only bulletin stays as it was.
board="$work/readonly" && mkdir -p "$board" && day_log > "$board/ACTIVITY.LOG"
printf 'old' > "$board/BULL6.BBS" && chmod a-w "$board/BULL6.BBS"
run vesprton BULL6 1992-01-01
[[ $status -eq 1 ]] || fail "read-only bulletin: exit $status"
[[ $err == 'Path/File access error in module VESPRTON at address open BULL6.BBS' ]] ||
  fail "read-only bulletin: stderr '$err'"
[[ $(cat "$board/BULL6.BBS") == old ]] || fail "read-only bulletin: changed"
[[ $(entries) == "ACTIVITY.LOG BULL6.BBS " ]] || fail "read-only bulletin: entries $(entries)"

# Following the log: the same-day program, started on an empty log, keeps its bulletin that of a
# single run on the log's complete lines while another process appends (a line cut in two), and
# when the log is replaced. --date pins the day; no faked clock.
board="$work/follow" && mkdir -p "$board" && : > "$board/ACTIVITY.LOG"
reference="$work/follow-reference" && mkdir -p "$reference"
# The bulletin of a single run on the log bytes in $1.
single_run() {
  printf '%s' "$1" > "$reference/ACTIVITY.LOG"
  rm -f "$reference/TODAY.BBS"
  (cd "$reference" && "$wine" "$bin/suncours.exe" --date=1991-12-31 TODAY > /dev/null 2>&1 < /dev/null)
  cat "$reference/TODAY.BBS"
}
# Waits up to 20 s for the board's bulletin to be $1.
bulletin_becomes() {
  for ((tries = 0; tries < 200; tries++)); do
    [[ -f $board/TODAY.BBS && $(cat "$board/TODAY.BBS") == "$1" ]] && return 0
    sleep 0.1
  done
  return 1
}
(cd "$board" && exec "$wine" "$bin/suncours.exe" --date=1991-12-31 --follow TODAY \
  > "$work/follow-out" 2> "$work/follow-err" < /dev/null) &
follower=$!
whole=$(day_log)
first=${whole:0:100}
printf '%s' "$first" >> "$board/ACTIVITY.LOG"
complete=${first%$'\r'*}$'\r'
[[ ${first:${#complete}:1} == $'\n' ]] && complete+=$'\n'
bulletin_becomes "$(single_run "$complete")" || fail "follow: not the bulletin of the first lines"
printf '%s' "${whole:100}" >> "$board/ACTIVITY.LOG"
bulletin_becomes "$(single_run "$whole")" || fail "follow: not the bulletin of the whole log"
printf '%s\r\n' "------------------------------" \
  "10:00 ANN [2] - ERIE, PA at 9600 12-31-91" "10:20 Signed off. Logged: 20 with 1 call" \
  > "$board/NEW.TMP"
mv "$board/NEW.TMP" "$board/ACTIVITY.LOG"
bulletin_becomes "$(single_run "$(cat "$board/ACTIVITY.LOG")")" ||
  fail "follow: not the bulletin of the log that replaced the first"
kill "$follower" 2> /dev/null || true
wait "$follower" 2> /dev/null || true
[[ $(cat "$work/follow-out") == *"TODAY.BBS written: 1 call, "* ]] ||
  fail "follow: no transcript line of a write in '$(cat "$work/follow-out")'"
[[ ! -s $work/follow-err ]] || fail "follow: stderr '$(cat "$work/follow-err")'"

if ((failures > 0)); then
  echo "$failures check(s) of the Windows programs failed" >&2
  exit 1
fi
echo "the Windows programs run, write and stop as they should"
