#!/bin/bash
# deb.sh BUILDDIR VEMTA [CALCULATOR_DIR]: CPack builds the Debian package; lintian
# finds no error in it (its warnings are shown in the log); dpkg installs
# it into a scratch root with the dependencies checked against the
# packages of this machine; the installed vemta runs from there; dpkg
# removes it again without a trace.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
need cpack dpkg dpkg-deb dpkg-query lintian
build=$1
vemta=$2
calculator_dir=${3:-}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1; then
    fail "cpack failed:"
    cat "$scratch/cpack.log"
    finish
fi
deb=$(ls "$scratch"/pkg/vemta_*.deb 2>/dev/null)
if [ -z "$deb" ] || [ "$(printf '%s\n' "$deb" | wc -l)" -ne 1 ]; then
    fail "cpack made no single vemta_*.deb: $deb"
    finish
fi
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(basename "$deb")" = "vemta_${version}_${arch}.deb" ] || fail "package file named $(basename "$deb")"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vemta ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
echo "Depends: $depends"
wanted="libc6"
[ -n "$calculator_dir" ] && wanted="$wanted libswe2.0 swe-basic-data tzdata"
for dep in $wanted; do
    printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (:].*//' | grep -qx "$dep" ||
        fail "Depends lacks $dep"
done

# Every file belongs to root and lies below /usr.
if dpkg-deb -c "$deb" | awk '$2 != "root/root" || $6 !~ /^\.\/usr(\/|$)/' | grep . >"$scratch/odd"; then
    fail "files that are not root's or not below /usr:"
    cat "$scratch/odd"
fi

echo "lintian:"
lintian --display-info --tag-display-limit 0 --fail-on error "$deb" >"$scratch/lintian" 2>&1
status=$?
sed 's/^/    /' "$scratch/lintian"
[ "$status" -eq 0 ] || fail "lintian finds errors (status $status)"

# A scratch dpkg database that knows exactly the installed packages that
# vemta depends on, taken from this machine's database.
root=$scratch/root
admin=$scratch/admin
mkdir -p "$root" "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/available"
for dep in $(printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' | sort -u); do
    dpkg-query -s "$dep" >>"$admin/status" 2>/dev/null && echo >>"$admin/status"
done
dpkg_scratch() {
    PATH=$PATH:/usr/sbin:/sbin dpkg --force-not-root --instdir="$root" --admindir="$admin" \
        --log=/dev/null "$@"
}
if ! dpkg_scratch -i "$deb" >"$scratch/dpkg.log" 2>&1; then
    fail "dpkg -i failed:"
    cat "$scratch/dpkg.log"
    finish
fi
[ "$(dpkg-query --admindir="$admin" -W -f '${Status}' vemta)" = "install ok installed" ] ||
    fail "dpkg does not count vemta as installed"

if ! "$root/usr/bin/vemta" --help >"$scratch/help" 2>&1; then
    fail "installed vemta --help exited $?"
elif ! grep -q '^Vemtarascope 1.1$' "$scratch/help"; then
    fail "installed vemta --help prints no help:"
    cat "$scratch/help"
fi

if [ -n "$calculator_dir" ]; then
    work=$scratch/work
    mkdir "$work"
    cp "$root/usr/share/doc/vemta/examples/natal.dat" "$work/"
    sed "s|/usr/|$root/usr/|" "$root/usr/share/doc/vemta/examples/vemta.sys" >"$work/vemta.sys"
    status=$(run_in "$work" "$scratch/report" "$root/usr/bin/vemta" natal.dat)
    [ "$status" = 0 ] || fail "installed vemta natal.dat exited $status"
    reference_report "$vemta" "$calculator_dir" "$scratch/reference.out"
    if ! cmp -s "$scratch/report" "$scratch/reference.out"; then
        fail "installed vemta natal.dat reports otherwise than the build:"
        diff "$scratch/reference.out" "$scratch/report"
    fi
fi

if ! dpkg_scratch -r vemta >"$scratch/dpkg.log" 2>&1; then
    fail "dpkg -r failed:"
    cat "$scratch/dpkg.log"
fi
left=$(find "$root" ! -type d)
[ -z "$left" ] || fail "files left after dpkg -r: $left"
finish
