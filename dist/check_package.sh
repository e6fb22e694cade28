#!/usr/bin/env bash
# check_package.sh SOURCE_DIR PACKAGE_BUILD_DIR
# Builds the Debian package as `make package` does, in PACKAGE_BUILD_DIR, and has lintian check
# it: any error or warning fails. lintian does not compare the changelog with the package, so
# this does: the changelog's latest entry is the package's version.
set -euo pipefail

source=${1:?usage: check_package.sh SOURCE_DIR PACKAGE_BUILD_DIR}
package_build=${2:?usage: check_package.sh SOURCE_DIR PACKAGE_BUILD_DIR}
for tool in lintian dpkg-shlibdeps dpkg-parsechangelog; do
  if ! command -v "$tool" > /dev/null; then
    echo "$tool is not installed (Debian packages lintian and dpkg-dev)"
    exit 77
  fi
done

# A make of its own: not a job server of a make that may have started this test.
unset MAKEFLAGS MFLAGS MAKELEVEL
log=$package_build.log
if ! make -C "$source" package PACKAGE_BUILD="$package_build" JOBS=2 > "$log" 2>&1; then
  cat "$log"
  echo "make package failed"
  exit 1
fi
packages=("$package_build"/*.deb)
if [[ ${#packages[@]} -ne 1 ]]; then
  echo "make package left ${#packages[@]} packages in $package_build: ${packages[*]}"
  exit 1
fi
package=${packages[0]}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
# lintian's word about being run as root goes to standard error and is no tag; it exits with 2
# when it could not check the package at all.
tags=$(lintian --fail-on error,warning "$package" 2> "$scratch/lintian-errors") || status=$?
if [[ ${status:-0} -ne 0 ]] || grep -q '^[EW]: ' <<< "$tags"; then
  echo "lintian $package (exit status ${status:-0}):"
  echo "$tags"
  cat "$scratch/lintian-errors"
  failed=1
fi

version=$(dpkg-deb --field "$package" Version)
dpkg-deb --fsys-tarfile "$package" \
  | tar -x -C "$scratch" ./usr/share/doc/vesperton/changelog.gz
gzip -dc "$scratch/usr/share/doc/vesperton/changelog.gz" > "$scratch/changelog"
latest=$(dpkg-parsechangelog --file "$scratch/changelog" --show-field Version)
if [[ $latest != "$version" ]]; then
  echo "the package is version $version, its changelog's latest entry $latest"
  failed=1
fi
exit "$failed"
