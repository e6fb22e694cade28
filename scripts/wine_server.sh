#!/usr/bin/env bash
# Starts or stops the Wine server and its services for the prefix in WINEPREFIX, so that the
# Windows programs of a test run find them ready and no server outlives the run.
# usage: wine_server.sh start|stop
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX names the Wine prefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "${1:-}" in
  start)
    mkdir -p "$WINEPREFIX"
    # Detached from our output: a server holding ctest's pipes would make it wait for ever.
    wineserver -p < /dev/null > /dev/null 2>&1 || true
    /usr/lib/wine/wine64 wineboot < /dev/null > /dev/null 2>&1
    ;;
  stop)
    wineserver -k < /dev/null > /dev/null 2>&1 || true
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
