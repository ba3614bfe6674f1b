#!/bin/bash
# deps.sh SOURCEDIR: scripts/install-deps.sh (which the demo runs) for a
# user who is not root.  Without password-less sudo and with packages
# missing, it says why (no sudo, or one that asks for a password), prints
# the one apt-get command to run as root and fails,
# without trying apt-get; with nothing missing, it ends at once; with
# password-less sudo, it installs through sudo.  dpkg-query, id, sudo and
# apt-get are stand-ins on PATH that record how they were called.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
src=$1

stubs=$scratch/stubs
mkdir -p "$stubs"
# stub NAME BODY: a stand-in program on PATH.
stub() {
    printf '#!%s\n%s\n' "$(command -v sh)" "$2" >"$stubs/$1"
    chmod +x "$stubs/$1"
}
# Only these tools and the stand-ins are on PATH: no real sudo or apt-get
# can be reached.
for tool in grep mktemp cat rm env; do
    ln -s "$(command -v "$tool")" "$stubs/$tool"
done
stub id 'echo 1000'
stub apt-get 'echo "apt-get $*" >> "$LOG"'

# run INSTALLED SUDO [TASK]: runs the script for the packages of TASK (build
# unless given); INSTALLED is yes or no for every package, SUDO is "works",
# "asks" or "none".
run() {
    if [ "$1" = yes ]; then
        stub dpkg-query "echo 'install ok installed'"
    else
        stub dpkg-query 'exit 1'
    fi
    rm -f "$stubs/sudo"
    case $2 in
        works) stub sudo 'echo "sudo $*" >> "$LOG"; [ "$1" = -n ] && [ "$2" = true ] && exit 0; exec "$@"' ;;
        asks) stub sudo 'echo "sudo $*" >> "$LOG"; echo "sudo: a password is required" >&2; exit 1' ;;
    esac
    : >"$scratch/log"
    LOG=$scratch/log PATH="$stubs" "$BASH" "$src/scripts/install-deps.sh" "${3:-build}" \
        >"$scratch/out" 2>"$scratch/err"
    status=$?
}

packages="g++ cmake ninja-build libswe-dev swe-basic-data tzdata libgeonames-dev pkg-config iso-codes"

for sudo in none asks; do
    why="sudo cannot be used without a password here"
    [ "$sudo" = none ] && why="sudo is not installed"
    told="install-deps.sh: missing packages: $packages
install-deps.sh: installing them needs root, and $why.
Run this as root, then run this script again:
    apt-get install -y --no-install-recommends $packages"
    run no "$sudo"
    [ "$status" -eq 1 ] || fail "sudo $sudo, packages missing: status $status, not 1"
    [ "$(cat "$scratch/err")" = "$told" ] || fail "sudo $sudo, packages missing: standard error is: $(cat "$scratch/err")"
    [ ! -s "$scratch/out" ] || fail "sudo $sudo: standard output is: $(cat "$scratch/out")"
    ! grep -q '^apt-get' "$scratch/log" || fail "sudo $sudo: apt-get was run"

    run yes "$sudo"
    [ "$status" -eq 0 ] || fail "sudo $sudo, nothing missing: status $status, not 0"
    [ ! -s "$scratch/out" ] && [ ! -s "$scratch/err" ] || fail "sudo $sudo, nothing missing: it said something"
    [ ! -s "$scratch/log" ] || fail "sudo $sudo, nothing missing: it ran $(cat "$scratch/log")"
done

run no works
[ "$status" -eq 0 ] || fail "password-less sudo: status $status, not 0: $(cat "$scratch/err")"
grep -q "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $packages\$" \
    "$scratch/log" || fail "password-less sudo: apt-get was not run through sudo: $(cat "$scratch/log")"

# The test command's packages hold none of the tools that only the gate
# uses (valgrind, make, clang and libFuzzer); the gate's hold them all,
# and every package of the test command's.
missing_of() {
    run no none "$1"
    sed -n 's/^install-deps.sh: missing packages: //p' "$scratch/err" | tr ' ' '\n'
}
missing_of test >"$scratch/test-packages"
missing_of full >"$scratch/full-packages"
for p in valgrind make clang libclang-rt-dev; do
    ! grep -qx "$p" "$scratch/test-packages" || fail "the test command's packages include $p"
    grep -qx "$p" "$scratch/full-packages" || fail "the gate's packages lack $p"
done
for p in $packages googletest swetest chromium; do
    grep -qx "$p" "$scratch/test-packages" || fail "the test command's packages lack $p"
done
[ -z "$(grep -vxFf "$scratch/full-packages" "$scratch/test-packages")" ] ||
    fail "the gate's packages lack some of the test command's"
finish
