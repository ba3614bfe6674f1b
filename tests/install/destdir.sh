#!/bin/bash
# destdir.sh BUILDDIR VEMTA [CALCULATOR_DIR]: "cmake --install" into a
# DESTDIR lays out the files as intended, and the installed vemta runs the
# installed example from there, through the installed calculator and the
# installed example vemta.sys.
#
# Done for two prefixes, the configured one and another, so that the
# example vemta.sys is seen to name the prefix installed into rather than
# the one configured.  Under the configured prefix, the manual that --help
# names is the installed one.  The uninstall target then removes every
# file and every directory of vemta's own again.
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
        printf '%s\n' libexec/vemta/astrolog share/vemta/astrolog.dat bin/vemta-chart \
            share/man/man1/vemta-chart.1.gz
    fi
}

# What the build tree prints for the example, to compare the installed
# copies with.
if [ -n "$calculator_dir" ]; then
    reference_report "$vemta" "$calculator_dir" "$scratch/reference.out"
fi
"$vemta" --help >"$scratch/help.reference"

# run_installed_example ROOT PREFIX CONFIG: the installed vemta reports on the
# installed example through the installed calculator, as the build does.
run_installed_example() {
    local root=$1 prefix=$2 config=$3 work status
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
    # The installed chart maker: the example's birth from its town, a file
    # that the installed vemta reports on as on the example.
    status=$(run_in "$work" "$scratch/chart-line" "$root$prefix/bin/vemta-chart" --name Example \
        --date 1978-08-21 --time 2:40am --place "Munich, DE" --zone UT+1:00 munich.dat)
    [ "$status" = 0 ] || fail "installed vemta-chart (prefix $prefix) exited $status"
    status=$(run_in "$work" "$scratch/chart-report" "$root$prefix/bin/vemta" munich.dat)
    [ "$status" = 0 ] || fail "installed vemta on vemta-chart's file (prefix $prefix) exited $status"
}

# build_files: what the build directory holds, sorted; the test runner's
# own records, temporary files of runs and the package that install.deb
# builds meanwhile in a directory of its own left out.
build_files() {
    (cd "$build" && find . \( -path ./Testing -o -path ./tests/install/build-deb \) -prune -o ! -name '*.tmp' -print |
        sed 's|^\./||' | sort)
}

configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
other=/opt/vemta
[ "$configured" = "$other" ] && other=/opt/vemta-other
for prefix in "$configured" "$other"; do
    root=$scratch/root${prefix//\//_}
    build_files >"$scratch/build.before"
    if ! DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
        fail "cmake --install --prefix $prefix failed:"
        cat "$scratch/install.log"
        continue
    fi
    # An install as root must leave nothing of root's in a user's build
    # directory but the manifest, which the uninstall target reads.
    build_files | comm -13 "$scratch/build.before" - | grep -vx install_manifest.txt >"$scratch/build.new"
    [ ! -s "$scratch/build.new" ] || fail "cmake --install wrote into the build directory:" $(cat "$scratch/build.new")
    outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name "$(echo "$prefix" | cut -d/ -f2)")
    [ -z "$outside" ] && [ -d "$root$prefix" ] || fail "files installed outside $prefix: $outside"
    (cd "$root$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$scratch/files"
    if ! diff <(expected_files | sort) "$scratch/files" >"$scratch/diff"; then
        fail "the files installed under $prefix differ from the layout (< expected, > installed):"
        cat "$scratch/diff"
    fi

    [ -x "$root$prefix/bin/vemta" ] || fail "$prefix/bin/vemta is not executable"
    for page in vemta vemta-astrolog vemta-wheel ${calculator_dir:+vemta-chart}; do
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

    manual=$(sed -n 's|^Vemtarascope homepage at file://||p' "$scratch/help")
    if [ "$prefix" = "$configured" ] && [ ! -f "$root$manual" ]; then
        fail "--help names $manual, which the install under $prefix does not hold"
    fi

    config=$root$prefix/share/doc/vemta/examples/vemta.sys
    for key in astrolog_path:"$prefix/libexec/vemta/" astrolog_dat_path:"$prefix/share/vemta/" tempdir:./; do
        grep -Eq "^${key%%:*}[[:space:]]+${key#*:}\$" "$config" ||
            fail "the example vemta.sys under $prefix does not set ${key%%:*} to ${key#*:}"
    done
    if [ -n "$calculator_dir" ]; then
        run_installed_example "$root" "$prefix" "$config"
    fi

    if ! DESTDIR=$root cmake --build "$build" --target uninstall >"$scratch/uninstall.log" 2>&1; then
        fail "the uninstall target (prefix $prefix) failed:"
        cat "$scratch/uninstall.log"
    fi
    left=$(cd "$root" && find . ! -type d -o -type d -name vemta)
    [ -z "$left" ] || fail "left after uninstalling from $prefix:" $left
done
finish
