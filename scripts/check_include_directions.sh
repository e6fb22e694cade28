#!/usr/bin/env bash
# Fails when a source file includes a folder its own folder may not use, so that the layers keep
# pointing one way. The layers are those of cmake/layers.txt, the table CMake links by too.
# usage: check_include_directions.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A may_use=()
while read -r folder used; do
  [[ -z $folder || $folder == \#* ]] && continue
  may_use[$folder]=$used
done < cmake/layers.txt

failures=0
# Every folder of the source tree (those with a CMakeLists.txt; build folders have none).
for folder in */; do
  folder=${folder%/}
  [[ -f $folder/CMakeLists.txt ]] || continue
  if [[ -z ${may_use[$folder]+set} ]]; then
    if find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) | grep -q .; then
      echo "$folder/: holds code but has no row in cmake/layers.txt" >&2
      failures=$((failures + 1))
    fi
    continue
  fi
  while IFS= read -r -d '' file; do
    allowed=" $folder ${may_use[$folder]} "
    [[ $file == *_test.cpp ]] && allowed+=" testing samples gtest gmock "
    # Quoted includes name a folder of ours; <gtest/...> and <gmock/...> count as folders too.
    while IFS= read -r included; do
      used=${included%%/*}
      [[ $included == */* ]] || continue
      if [[ -n ${may_use[$used]+set} || $used == gtest || $used == gmock ]] &&
        [[ $allowed != *" $used "* ]]; then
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
