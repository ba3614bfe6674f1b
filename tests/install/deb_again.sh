#!/bin/bash
# deb_again.sh SOURCEDIR BUILDDIR: the package is reproducible: a build
# of the same sources by scripts/package.sh from nothing, in a build
# directory of its own, gives the same bytes as the package that deb.sh
# left in BUILDDIR.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
need cmake cpack dpkg-buildflags
src=$1
kept=$(ls "$2"/vemta_*.deb 2>/dev/null)

if [ -z "$kept" ] || [ "$(printf '%s\n' "$kept" | wc -l)" -ne 1 ]; then
    fail "no single package in $2: install.deb runs first"
    finish
fi
if ! bash "$src/scripts/package.sh" "$scratch/build" >"$scratch/package.log" 2>&1; then
    fail "scripts/package.sh failed:"
    cat "$scratch/package.log"
    finish
fi
again=$scratch/build/$(basename "$kept")
[ -f "$again" ] || { fail "the second build made no $(basename "$kept")"; finish; }
cmp -s "$kept" "$again" || fail "two builds of the same sources give different packages"
finish
