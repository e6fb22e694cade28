#!/usr/bin/env bash
# check_manual_pages.sh PAGE_DIR BIN_DIR
# Every manual page in PAGE_DIR renders without a single groff warning (what `man --warnings`
# would show), the page of each program describes every option its --help lists, and each points
# to the overview vesperton(7).
set -euo pipefail

pages=${1:?usage: check_manual_pages.sh PAGE_DIR BIN_DIR}
bin=${2:?usage: check_manual_pages.sh PAGE_DIR BIN_DIR}
if ! command -v groff > /dev/null; then
  echo "groff is not installed (Debian package groff-base)"
  exit 77
fi
export LC_ALL=C.UTF-8

failed=0
for page in "$pages"/*.1 "$pages"/*.7; do
  warnings=$(groff -ww -mandoc -Tutf8 -z "$page" 2>&1)
  if [[ -n $warnings ]]; then
    printf '%s:\n%s\n' "$page" "$warnings"
    failed=1
  fi
done

for program in vsprtnsm vesprton suncours bbsview bbsreport; do
  # The page as plain text, without bold or underlining.
  text=$(groff -mandoc -Tascii -P-cbou "$pages/$program.1" 2> /dev/null)
  options=$("$bin/$program" --help | sed -n 's/^  \(--[a-z]*\).*/\1/p')
  if [[ -z $options ]]; then
    echo "$program --help lists no option"
    failed=1
  fi
  for option in $options; do
    if ! grep -qF -- "$option" <<< "$text"; then
      echo "$program.1 does not describe $option"
      failed=1
    fi
  done
done
# The overview that the five pages point to, and each of them pointing to it.
if [[ ! -f $pages/vesperton.7 ]]; then
  echo "vesperton.7 is missing"
  failed=1
fi
for program in vsprtnsm vesprton suncours bbsview bbsreport; do
  if ! grep -qF 'vesperton (7)' "$pages/$program.1"; then
    echo "$program.1 does not point to vesperton(7) in SEE ALSO"
    failed=1
  fi
done
exit "$failed"
