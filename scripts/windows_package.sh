#!/usr/bin/env bash
# Makes BUILD_DIR/vesperton-windows.zip: the Windows programs, the manual pages as text (every
# *.1 page of the source tree), the README for a Windows sysop and the licence, all with CR LF
# line ends.
# usage: windows_package.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
stage="$build_dir/package/vesperton-windows"
rm -rf "$build_dir/package"
mkdir -p "$stage/MANUAL"

for program in vsprtnsm vesprton suncours bbsview; do
  cp "$build_dir/bin/$program.exe" "$stage/${program^^}.EXE"
done
sed 's/$/\r/' "$source_dir/doc/README-WINDOWS.txt" > "$stage/README.TXT"
sed 's/$/\r/' "$source_dir/LICENSE" > "$stage/LICENSE.TXT"

# A page as plain text: without groff the page goes in as it is written.
while IFS= read -r -d '' page; do
  name=$(basename "$page" .1)
  if command -v groff > /dev/null; then
    groff -t -man -Tascii -P-c -P-b -P-u "$page" 2> /dev/null | sed 's/$/\r/' > "$stage/MANUAL/${name^^}.TXT"
  else
    sed 's/$/\r/' "$page" > "$stage/MANUAL/${name^^}.TXT"
  fi
done < <(find "$source_dir" -name '*.1' -not -path "$source_dir/build*" -not -path '*/.git/*' -print0)

rm -f "$build_dir/vesperton-windows.zip"
(cd "$build_dir/package" && cmake -E tar cf "$build_dir/vesperton-windows.zip" --format=zip vesperton-windows)
echo "$build_dir/vesperton-windows.zip"
