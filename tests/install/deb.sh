#!/bin/bash
# deb.sh SOURCEDIR VEMTA CALCULATOR_DIR BUILDDIR: the recipe
# scripts/package.sh builds the Debian package, with the commit's time
# stamps; its programs are hardened (PIE, read-only relocations, bind-now);
# lintian finds no error and no warning in it (its notes are shown in the
# log); dpkg installs it into a scratch root with the dependencies checked
# against the packages of this machine; the installed vemta runs from there
# and its help names the installed manual; dpkg removes it again without a
# trace.  BUILDDIR is kept between runs, so that after a change the recipe
# builds only what changed; the package stays there, for deb_again.sh to
# compare a build from nothing with.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
need cmake cpack dpkg dpkg-buildflags dpkg-deb dpkg-query lintian readelf tar
src=$1
vemta=$2
calculator_dir=${3:-}
build=$4

if ! bash "$src/scripts/package.sh" "$build" >"$scratch/package.log" 2>&1; then
    fail "scripts/package.sh failed:"
    cat "$scratch/package.log"
    finish
fi
deb=$(ls "$build"/vemta_*.deb 2>/dev/null)
if [ -z "$deb" ] || [ "$(printf '%s\n' "$deb" | wc -l)" -ne 1 ]; then
    fail "the recipe made no single vemta_*.deb: $deb"
    finish
fi
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(basename "$deb")" = "vemta_${version}_${arch}.deb" ] || fail "package file named $(basename "$deb")"

# Every time stamp in the package is the commit's (or SOURCE_DATE_EPOCH's,
# when set).
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null)}
if [ -n "$epoch" ]; then
    stamp=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
    dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time -f - |
        awk -v stamp="$stamp" '$4 " " $5 != stamp' >"$scratch/stamps"
    [ ! -s "$scratch/stamps" ] || { fail "files not stamped $stamp, the commit's time:"; cat "$scratch/stamps"; }
fi

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vemta ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
echo "Depends: $depends"
wanted="libc6"
[ -n "$calculator_dir" ] && wanted="$wanted libswe2.0 swe-basic-data tzdata libgeonames0 iso-codes"
for dep in $wanted; do
    printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (:].*//' | grep -qx "$dep" ||
        fail "Depends lacks $dep"
done

[ -z "$(field Homepage)" ] || fail "Homepage: $(field Homepage)"

# Every file belongs to root and lies below /usr.
if dpkg-deb -c "$deb" | awk '$2 != "root/root" || $6 !~ /^\.\/usr(\/|$)/' | grep . >"$scratch/odd"; then
    fail "files that are not root's or not below /usr:"
    cat "$scratch/odd"
fi

# Every program of the package is hardened.
unpacked=$scratch/unpacked
dpkg-deb -x "$deb" "$unpacked"
for program in usr/bin/vemta ${calculator_dir:+usr/libexec/vemta/astrolog usr/bin/vemta-chart}; do
    elf=$unpacked/$program
    readelf -h "$elf" | grep -Eq 'Type:[[:space:]]+DYN' || fail "$program is not position-independent"
    readelf -lW "$elf" | grep -q GNU_RELRO || fail "$program has no read-only relocations"
    readelf -dW "$elf" | grep -Eq '\(FLAGS(_1)?\).*[[:space:]](BIND_NOW|NOW)' || fail "$program is not bound now"
done

echo "lintian:"
lintian --display-info --tag-display-limit 0 --fail-on error,warning "$deb" >"$scratch/lintian" 2>&1
status=$?
sed 's/^/    /' "$scratch/lintian"
[ "$status" -eq 0 ] || fail "lintian finds errors or warnings (status $status)"
! grep -q 'hardening-' "$scratch/lintian" || fail "lintian finds hardening missing"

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
elif ! grep -qx 'Vemtarascope homepage at file:///usr/share/doc/vemta/vemtaman.html' "$scratch/help"; then
    fail "installed vemta --help does not name the installed manual:"
    tail -n 4 "$scratch/help"
fi
[ -f "$root/usr/share/doc/vemta/vemtaman.html" ] || fail "the package lacks /usr/share/doc/vemta/vemtaman.html"

"$root/usr/bin/vemta-wheel" --help >/dev/null 2>&1 || fail "installed vemta-wheel --help exited $?"
if [ -n "$calculator_dir" ]; then
    "$root/usr/bin/vemta-chart" --help >/dev/null 2>&1 || fail "installed vemta-chart --help exited $?"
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
