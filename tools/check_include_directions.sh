#!/usr/bin/env bash
# Fails when a source file includes a folder its own folder may not use, so that the layers keep
# pointing one way: base -> textio -> scan -> bulletin; base -> scrnutil; platform -> scrnutil,
# base; programs above those; tools, bench, fuzz and testing on top. Tests (*_test.cpp) may also
# use testing/, GoogleTest and the sample logs of tools/; no other file of the product may use
# testing/ or GoogleTest.
# usage: check_include_directions.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A may_use=(
  [base]=""
  [textio]="base"
  [scan]="textio base"
  [bulletin]="scan textio base"
  [scrnutil]="base"
  [platform]="scrnutil base"
  [programs]="bulletin scan textio scrnutil platform base"
  [tools]="programs bulletin scan textio scrnutil platform base"
  [testing]="tools programs bulletin scan textio scrnutil platform base gtest gmock"
  [bench]="testing tools programs bulletin scan textio scrnutil platform base"
  [fuzz]="testing tools programs bulletin scan textio scrnutil platform base"
)

failures=0
for folder in "${!may_use[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r -d '' file; do
    allowed=" $folder ${may_use[$folder]} "
    [[ $file == *_test.cpp ]] && allowed+=" testing gtest gmock tools "
    # Quoted includes name a folder of ours; <gtest/...> and <gmock/...> count as folders too.
    while IFS= read -r included; do
      used=${included%%/*}
      [[ $included == */* ]] || continue
      if [[ -d $used || $used == gtest || $used == gmock ]] && [[ $allowed != *" $used "* ]]; then
        echo "$file: includes $included, but $folder/ may not use $used/" >&2
        failures=$((failures + 1))
      fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/p' "$file")
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

if ((failures > 0)); then
  echo "$failures include(s) against the direction of the layers" >&2
  exit 1
fi
echo "include directions: all folders keep to their layers"
