#!/usr/bin/env bash
# Fails when a C++ source is not formatted as .clang-format says, naming each file and a command
# that formats it. The formatter's version is pinned (clang-format-14, in the test group of the
# package list in ./run): another version may lay out the same code differently.
# usage: check_format.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

formatter=clang-format-14
if ! command -v "$formatter" > /dev/null; then
  echo "$formatter is not installed (Debian package $formatter; ./run test installs it)" >&2
  exit 1
fi

# The code of every folder of the source tree (those with a CMakeLists.txt).
sources=()
for folder in */; do
  [[ -f $folder/CMakeLists.txt ]] || continue
  while IFS= read -r -d '' file; do sources+=("$file"); done \
    < <(find "${folder%/}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

unformatted=0
for file in "${sources[@]}"; do
  if ! "$formatter" --dry-run --Werror "$file" 2> /dev/null; then
    echo "$file: not formatted; run: $formatter -i $file" >&2
    unformatted=$((unformatted + 1))
  fi
done
if ((unformatted > 0)); then
  echo "$unformatted of ${#sources[@]} files not formatted" >&2
  exit 1
fi
echo "formatting: all ${#sources[@]} files as .clang-format says"
