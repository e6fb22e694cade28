#!/usr/bin/env bash
# Makes the README's pictures: a sample board's bulletin as a web page and its history report,
# drawn by headless Chromium the way the browser tests draw them.
# usage: scripts/doc_pictures.sh BUILD_DIR   (writes doc/bulletin.png and doc/report.png)
set -euo pipefail
bin=$(cd "$1" && pwd)/bin
cd "$(dirname "$0")/.."
board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
"$bin/make_sample_log" --date-of-today 2024-03-14 --days-before-today 30 --calls-per-day 14 \
  "$board/ACTIVITY.LOG"
(cd "$board" && "$bin/vsprtnsm" --date=2024-03-13 BULL5 > /dev/null)
"$bin/bbsview" --html "$board/BULL5.BBS" > "$board/bulletin.html"
(cd "$board" && "$bin/bbsreport" --from 2024-02-13 --to 2024-03-13 --html > report.html)
shot() {
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --hide-scrollbars \
    --force-device-scale-factor=1 --user-data-dir="$board/profile" --screenshot="$2" \
    --window-size="$3" "file://$1" > /dev/null 2>&1
}
mkdir -p doc
shot "$board/bulletin.html" doc/bulletin.png 840,520
shot "$board/report.html" doc/report.png 840,1060
echo "wrote doc/bulletin.png and doc/report.png"
