#!/bin/bash
# example.sh SOURCEDIR VEMTA [CALCULATOR_DIR]: the worked example of the
# manuals is what the program prints.
#
# The chart and the vemta.sys that the manuals show are the files that are
# installed as examples, and the report they show is the one that vemta
# prints for that chart through the bundled calculator, byte for byte, as
# is the listing that "vemta natal.dat -e" shows before it.
# Without the calculator the report cannot be made: the test is skipped
# (status 77) once everything else has passed.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
here=$(dirname "$0")
src=$1
vemta=$2
calculator_dir=${3:-}
doc=$src/doc

# shown PAGE CLASS: the text of the page's <pre class="CLASS">.
shown() {
    awk -v kind=pre -v class="$2" -f "$here/manual_messages.awk" "$doc/$1"
}

# The example vemta.sys as the Debian package installs it.
sed 's|@VEMTA_CALCULATOR_DIR@|/usr/libexec/vemta/|; s|@VEMTA_SETTINGS_DIR@|/usr/share/vemta/|' \
    "$doc/examples/vemta.sys.in" >"$scratch/vemta.sys.usr"
grep -q @ "$scratch/vemta.sys.usr" && fail "vemta.sys.in has a placeholder left"

for page in vemtaman.html vemta_d.html; do
    for pair in chart:"$src/examples/natal.dat" config:"$scratch/vemta.sys.usr"; do
        class=${pair%%:*}
        file=${pair#*:}
        if ! shown "$page" "$class" >"$scratch/shown"; then
            fail "$page does not show the example $class"
        elif ! diff <(cat "$file") <(cat "$scratch/shown"; echo) >"$scratch/diff"; then
            fail "the example $class in $page is not the installed file:"
            cat "$scratch/diff"
        fi
    done
done

if [ -z "$calculator_dir" ]; then
    echo "no calculator built: the example report is not checked"
    [ "$failures" -eq 0 ] && exit 77
    finish
fi

work=$scratch/work
mkdir "$work"
cp "$src/examples/natal.dat" "$work/"
write_config "$work/vemta.sys" "$calculator_dir/" "$calculator_dir/"
status=$(run_in "$work" "$scratch/report" "$vemta" natal.dat)
[ "$status" = 0 ] || fail "vemta natal.dat exited $status"
[ -s "$scratch/report.err" ] && fail "vemta natal.dat wrote on standard error: $(cat "$scratch/report.err")"
[ -e "$work/vemta.tmp" ] && fail "vemta natal.dat left vemta.tmp behind"
# With --echo, vemta prints the listing and then the report: the manuals
# show the two one after the other.
status=$(run_in "$work" "$scratch/echo" "$vemta" natal.dat -e)
[ "$status" = 0 ] || fail "vemta natal.dat -e exited $status"
for page in vemtaman.html vemta_d.html; do
    if ! shown "$page" report >"$scratch/shown"; then
        fail "$page shows no example report"
    elif ! cmp -s "$scratch/report" "$scratch/shown"; then
        fail "$page shows another report than vemta prints:"
        diff "$scratch/report" "$scratch/shown"
    fi
    if ! shown "$page" listing >"$scratch/listing"; then
        fail "$page shows no example listing"
    elif ! cat "$scratch/listing" "$scratch/report" | cmp -s - "$scratch/echo"; then
        fail "$page shows another listing than vemta natal.dat -e prints:"
        cat "$scratch/listing" "$scratch/report" | diff "$scratch/echo" -
    fi
done
finish
