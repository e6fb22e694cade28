#!/usr/bin/env bash
# check_install.sh BUILD_DIR
# Installs the build under a prefix of its own into a scratch DESTDIR, as a packager would, and
# checks that exactly the promised files arrive there and that an installed program runs.
set -euo pipefail

build=${1:?usage: check_install.sh BUILD_DIR}
destdir=$(mktemp -d)
trap 'rm -rf "$destdir"' EXIT
prefix=/opt/vesperton

DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" > /dev/null

expected='bin/bbsreport
bin/bbsview
bin/suncours
bin/vesprton
bin/vsprtnsm
share/bash-completion/completions/bbsreport -> vsprtnsm
share/bash-completion/completions/bbsview -> vsprtnsm
share/bash-completion/completions/suncours -> vsprtnsm
share/bash-completion/completions/vesprton -> vsprtnsm
share/bash-completion/completions/vsprtnsm
share/doc/vesperton/README
share/doc/vesperton/changelog.gz
share/doc/vesperton/copyright
share/doc/vesperton/examples/vesperton-bulletin.service
share/doc/vesperton/examples/vesperton-bulletin.timer
share/doc/vesperton/examples/vesperton-history.service
share/doc/vesperton/examples/vesperton-today.service
share/doc/vesperton/examples/vesperton.crontab
share/man/man1/bbsreport.1.gz
share/man/man1/bbsview.1.gz
share/man/man1/suncours.1.gz
share/man/man1/vesprton.1.gz
share/man/man1/vsprtnsm.1.gz
share/man/man7/vesperton.7.gz'
# Files as their paths, links as "path -> target".
installed=$(cd "$destdir$prefix" && find . \( -type f -printf '%P\n' \) -o \( -type l -printf '%P -> %l\n' \) \
  | LC_ALL=C sort)
if [[ $installed != "$expected" ]]; then
  echo "installed files differ from the promised ones (< promised, > installed):"
  diff <(echo "$expected") <(echo "$installed") || true
  exit 1
fi
if [[ -n $(find "$destdir" -path "$destdir$prefix" -prune -o ! -type d -print) ]]; then
  echo "files installed outside $prefix:"
  find "$destdir" -path "$destdir$prefix" -prune -o ! -type d -print
  exit 1
fi
for program in vsprtnsm vesprton suncours; do
  version=$("$destdir$prefix/bin/$program" --version)
  if [[ $version != "$program (Vesperton) "* ]]; then
    echo "installed $program --version says: $version"
    exit 1
  fi
done
