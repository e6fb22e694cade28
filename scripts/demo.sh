#!/usr/bin/env bash
# Sets up a sample board in BUILD_DIR/demo, runs the three programs there and shows the
# bulletins they wrote. Programs not built yet are skipped.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build_dir=$(cd "$1" && pwd)
bin="$build_dir/bin"
demo="$build_dir/demo"

rm -rf "$demo"
mkdir -p "$demo"
"$bin/make_sample_log" "$demo/ACTIVITY.LOG"

# On a terminal each status screen pauses for about 12 s; under libfaketime (VESPERTON_FAKETIME,
# when configure found it) the clock runs ten times as fast. Without a terminal the programs
# make no pauses at all.
speedup=()
if [[ -n ${VESPERTON_FAKETIME:-} ]]; then
  speedup=(env "LD_PRELOAD=$VESPERTON_FAKETIME" "FAKETIME=+0 x10")
fi

failed=0
bulletins=()
for run in "vsprtnsm BULL5" "vesprton BULL6" "suncours TODAY"; do
  read -r program argument <<<"$run"
  if [[ ! -x "$bin/$program" ]]; then
    echo "demo: skipping $program: $bin/$program is not built yet" >&2
    continue
  fi
  status=0
  (cd "$demo" && "${speedup[@]}" "$bin/$program" "$argument") || status=$?
  if [[ $status -ne 0 ]]; then
    echo "demo: $program $argument stopped with exit code $status" >&2
    failed=1
  fi
  bulletins+=("$argument.BBS:$program $argument")
done

viewer=(cat)
if [[ -x "$bin/bbsview" ]]; then
  viewer=("$bin/bbsview")
fi

for entry in "${bulletins[@]}"; do
  file="${entry%%:*}"
  printf '\n===== %s (written by %s) =====\n' "$file" "${entry#*:}"
  if [[ -f "$demo/$file" ]]; then
    "${viewer[@]}" "$demo/$file" || failed=1
  else
    echo "demo: $file was not written" >&2
    failed=1
  fi
done

exit "$failed"
