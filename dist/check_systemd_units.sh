#!/usr/bin/env bash
# check_systemd_units.sh BUILD_DIR
# systemd-analyze verify has nothing to say about the installed service and timer examples,
# put in place as their comments tell a sysop: in /etc/systemd/system of a root that holds the
# installed build. verify checks there that each service's program exists and that the manual
# page its Documentation= names is found by man.
set -euo pipefail

build=${1:?usage: check_systemd_units.sh BUILD_DIR}
for tool in systemd-analyze man; do
  if ! command -v "$tool" > /dev/null; then
    echo "$tool is not installed (Debian packages systemd and man-db)"
    exit 77
  fi
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR=$root cmake --install "$build" > /dev/null
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
examples=(vesperton-bulletin.service vesperton-bulletin.timer vesperton-today.service
          vesperton-history.service)
mkdir -p "$root/etc/systemd/system" "$root/usr/lib/systemd"
for unit in "${examples[@]}"; do
  cp "$root$prefix/share/doc/vesperton/examples/$unit" "$root/etc/systemd/system/"
done
# The units every service and timer hangs from (sysinit.target, timers.target, ...) are this
# machine's systemd's own.
for units in /usr/lib/systemd/system /lib/systemd/system; do
  if [[ -f $units/sysinit.target ]]; then
    cp -r "$units" "$root/usr/lib/systemd/"
    break
  fi
done
if [[ ! -d $root/usr/lib/systemd/system ]]; then
  echo "systemd's own units are not installed (Debian package systemd)"
  exit 77
fi

# man is the machine's, not the root's: it is pointed at the installed pages.
messages=$(MANPATH=$root$prefix/share/man systemd-analyze verify --root="$root" \
  "${examples[@]/#//etc/systemd/system/}" 2>&1) || status=$?
if [[ -n $messages || ${status:-0} -ne 0 ]]; then
  echo "systemd-analyze verify (exit status ${status:-0}):"
  echo "$messages"
  exit 1
fi
