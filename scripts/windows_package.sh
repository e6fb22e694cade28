#!/usr/bin/env bash
# Makes BUILD_DIR/vesperton-windows.zip: the five Windows programs, the manual pages as plain
# text (every *.1 and *.7 page of the source tree, without the overstrike bytes of bold and
# underlining, each followed by its examples for Windows) the README for a Windows sysop and the
# licence, all with CR LF line ends.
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

for program in vsprtnsm vesprton suncours bbsview bbsreport; do
  cp "$build_dir/bin/$program.exe" "$stage/${program^^}.EXE"
done
sed 's/$/\r/' "$source_dir/doc/README-WINDOWS.txt" > "$stage/README.TXT"
sed 's/$/\r/' "$source_dir/LICENSE" > "$stage/LICENSE.TXT"

# The examples of a page as a Windows sysop types them, in a command prompt.
windows_examples() {
  case $1 in
    vsprtnsm | vesprton)
      printf '%s\n' "  cd /d C:\WILDCAT && C:\Vesperton\\${1^^}.EXE --quiet BULL5/1440" \
        "  cd /d C:\WILDCAT && C:\Vesperton\\${1^^}.EXE --date=2026-03-14 BULL5" \
        "  cd /d C:\WILDCAT && C:\Vesperton\\${1^^}.EXE --follow BULL5/1440" ;;
    suncours)
      printf '%s\n' '  cd /d C:\WILDCAT && C:\Vesperton\SUNCOURS.EXE --quiet TODAY' \
        '  cd /d C:\WILDCAT && C:\Vesperton\SUNCOURS.EXE --follow TODAY' ;;
    bbsview)
      printf '%s\n' '  C:\Vesperton\BBSVIEW.EXE C:\WILDCAT\BULL5' \
        '  C:\Vesperton\BBSVIEW.EXE --html --output C:\WWW\BULL5.HTM C:\WILDCAT\BULL5' ;;
    bbsreport)
      printf '%s\n' '  cd /d C:\WILDCAT && C:\Vesperton\BBSREPORT.EXE --html --title "My BBS" > C:\WWW\CALLS.HTM' \
        '  cd /d C:\WILDCAT && C:\Vesperton\BBSREPORT.EXE --follow --html --output C:\WWW\CALLS.HTM' ;;
    *)
      printf '%s\n' '  See README.TXT: scheduled tasks, --quiet, --date, a missed night and --follow.' ;;
  esac
}

# A page as plain text: without groff the page goes in as it is written. -c, -b and -u keep
# grotty from drawing bold and underlining with backspaces or escape sequences; the glyphs it
# still overstrikes in ASCII (a bullet is "+", backspace, "o") keep their last character.
while IFS= read -r -d '' page; do
  file=$(basename "$page")
  name=${file%.*}
  {
    if command -v groff > /dev/null; then
      groff -t -man -Tascii -P-c -P-b -P-u "$page" 2> /dev/null | sed $'s/.\b//g'
    else
      cat "$page"
    fi
    printf '\nEXAMPLES ON WINDOWS\n'
    windows_examples "$name"
  } | sed 's/$/\r/' > "$stage/MANUAL/${name^^}.TXT"
done < <(find "$source_dir" \( -name '*.1' -o -name '*.7' \) -not -path "$source_dir/build*" \
           -not -path '*/.git/*' -print0)

# What the zip promises: the five programs, and manuals a Windows editor shows as they are.
for program in VSPRTNSM VESPRTON SUNCOURS BBSVIEW BBSREPORT; do
  [[ -f $stage/$program.EXE ]] || { echo "$program.EXE is missing" >&2; exit 1; }
  [[ -f $stage/MANUAL/$program.TXT ]] || { echo "MANUAL/$program.TXT is missing" >&2; exit 1; }
done
if grep -l -P '[\x08\x1b]' "$stage"/MANUAL/*.TXT >&2; then
  echo "the manuals above hold overstrike or escape bytes" >&2
  exit 1
fi

rm -f "$build_dir/vesperton-windows.zip"
(cd "$build_dir/package" && cmake -E tar cf "$build_dir/vesperton-windows.zip" --format=zip vesperton-windows)
echo "$build_dir/vesperton-windows.zip"
