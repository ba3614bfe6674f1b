#!/bin/bash
# destdir.sh BUILDDIR VEMTA [CALCULATOR_DIR]: "cmake --install" into a
# DESTDIR lays out the files as intended, and the installed vemta runs the
# installed example from there, through the installed calculator and the
# installed example vemta.sys.
#
# Done for two prefixes, so that the example vemta.sys is seen to name the
# prefix installed into rather than the one configured.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
need cmake gzip
build=$1
vemta=$2
calculator_dir=${3:-}

expected_files() {
    printf '%s\n' bin/vemta bin/vemta-wheel share/doc/vemta/changelog.gz share/doc/vemta/copyright \
        share/doc/vemta/examples/natal.dat share/doc/vemta/examples/vemta.sys \
        share/doc/vemta/vemta-wheel.png share/doc/vemta/vemta_d.html share/doc/vemta/vemtaman.html \
        share/man/man1/vemta-astrolog.1.gz share/man/man1/vemta-wheel.1.gz share/man/man1/vemta.1.gz
    if [ -n "$calculator_dir" ]; then
        printf '%s\n' libexec/vemta/astrolog share/vemta/astrolog.dat
    fi
}

# What the build tree prints for the example, to compare the installed
# copies with.
if [ -n "$calculator_dir" ]; then
    reference_report "$vemta" "$calculator_dir" "$scratch/reference.out"
fi
"$vemta" --help >"$scratch/help.reference"

for prefix in /usr /opt/vemta; do
    root=$scratch/root${prefix//\//_}
    if ! DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
        fail "cmake --install --prefix $prefix failed:"
        cat "$scratch/install.log"
        continue
    fi
    outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name "$(echo "$prefix" | cut -d/ -f2)")
    [ -z "$outside" ] && [ -d "$root$prefix" ] || fail "files installed outside $prefix: $outside"
    (cd "$root$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$scratch/files"
    if ! diff <(expected_files | sort) "$scratch/files" >"$scratch/diff"; then
        fail "the files installed under $prefix differ from the layout (< expected, > installed):"
        cat "$scratch/diff"
    fi

    [ -x "$root$prefix/bin/vemta" ] || fail "$prefix/bin/vemta is not executable"
    for page in vemta vemta-astrolog vemta-wheel; do
        gzip -dc "$root$prefix/share/man/man1/$page.1.gz" |
            cmp -s - "$(dirname "$0")/../../doc/$page.1" ||
            fail "the installed $page.1.gz is not doc/$page.1"
    done

    # The installed program, run from its installed place.
    if ! "$root$prefix/bin/vemta" --help >"$scratch/help" 2>&1; then
        fail "installed vemta --help (prefix $prefix) exited $?"
    elif ! cmp -s "$scratch/help" "$scratch/help.reference"; then
        fail "installed vemta --help (prefix $prefix) prints another help"
    fi

    config=$root$prefix/share/doc/vemta/examples/vemta.sys
    for key in astrolog_path:"$prefix/libexec/vemta/" astrolog_dat_path:"$prefix/share/vemta/" tempdir:./; do
        grep -Eq "^${key%%:*}[[:space:]]+${key#*:}\$" "$config" ||
            fail "the example vemta.sys under $prefix does not set ${key%%:*} to ${key#*:}"
    done
    [ -n "$calculator_dir" ] || continue
    [ -x "$root$prefix/libexec/vemta/astrolog" ] || fail "the installed calculator is not executable"

    # The installed example configuration, moved into the DESTDIR.
    work=$scratch/work${prefix//\//_}
    mkdir "$work"
    cp "$root$prefix/share/doc/vemta/examples/natal.dat" "$work/"
    sed "s|$prefix/|$root$prefix/|" "$config" >"$work/vemta.sys"
    status=$(run_in "$work" "$scratch/report" "$root$prefix/bin/vemta" natal.dat)
    [ "$status" = 0 ] || fail "installed vemta natal.dat (prefix $prefix) exited $status"
    if ! cmp -s "$scratch/report" "$scratch/reference.out"; then
        fail "installed vemta natal.dat (prefix $prefix) reports otherwise than the build:"
        diff "$scratch/reference.out" "$scratch/report"
    fi
    # The installed chart wheel: vemta's report, and a picture.
    status=$(run_in "$work" "$scratch/wheel-report" "$root$prefix/bin/vemta-wheel" natal.dat natal.svg)
    [ "$status" = 0 ] || fail "installed vemta-wheel natal.dat natal.svg (prefix $prefix) exited $status"
    cmp -s "$scratch/wheel-report" "$scratch/reference.out" ||
        fail "installed vemta-wheel (prefix $prefix) reports otherwise than vemta"
    grep -q '<g class="wheel"' "$work/natal.svg" 2>/dev/null ||
        fail "installed vemta-wheel (prefix $prefix) drew no wheel"
done
finish
