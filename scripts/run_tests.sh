#!/usr/bin/env bash
# scripts/run_tests.sh BUILD_DIR [CTEST_ARGUMENT]...
# Runs the test suite of BUILD_DIR with ctest, then names every test that was skipped with the
# reason it gave and ends with how many ran and how many were skipped, so that a skipped test
# is never mistaken for a passed one. Exits with ctest's status.
set -uo pipefail

build=${1:?usage: scripts/run_tests.sh BUILD_DIR [CTEST_ARGUMENT]...}
shift
output=$(mktemp)
trap 'rm -f "$output"' EXIT

(cd "$build" && ctest --output-on-failure "$@") | tee "$output"
status=${PIPESTATUS[0]}

# ctest lists the skipped tests after the run as "<tab>  12 - Name (Skipped)".
mapfile -t skipped < <(sed -n 's/^\t *[0-9]* - \(.*\) (Skipped)$/\1/p' "$output")
total=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$output" | tail -n 1)

# The reason a test gave: GoogleTest's message after "file:line: Skipped", or else the last
# line the test printed (a script prints its reason last and exits with the skip code).
reason_of() {
  awk -v name="$1" '
    /^[0-9]+\/[0-9]+ Testing: / { current = substr($0, index($0, "Testing: ") + 9); next }
    current != name { next }
    /^Output:$/ { reading = 1; getline; next }
    /^<end of output>$/ { reading = 0; next }
    !reading { next }
    /^\[  SKIPPED \]/ { in_message = 0; next }
    in_message { message = message (message == "" ? "" : " ") $0; next }
    /: Skipped$/ { in_message = 1; next }
    NF { last = $0 }
    END { print (message != "" ? message : (last != "" ? last : "no reason given")) }
  ' "$build/Testing/Temporary/LastTest.log"
}

echo
if [[ ${#skipped[@]} -gt 0 ]]; then
  echo "Skipped tests, with the reason each gave:"
  for name in "${skipped[@]}"; do
    echo "  $name: $(reason_of "$name")"
  done
fi
echo "${total:-0} tests, ${#skipped[@]} of them skipped."
exit "$status"
