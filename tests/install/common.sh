# Helpers shared by the installation tests.  Sourced, not run.
set -u

failures=0

# fail TEXT...: reports one fault; the test goes on and fails at the end.
fail() {
    printf 'FAIL: %s\n' "$*"
    failures=$((failures + 1))
}

# finish: the exit status of the test.
finish() {
    if [ "$failures" -ne 0 ]; then
        printf '%d fault(s)\n' "$failures"
        exit 1
    fi
    exit 0
}

# need TOOL...: ends the test as failed when a tool is missing.
need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || {
            printf 'FAIL: %s is not installed\n' "$tool"
            exit 1
        }
    done
}

# A scratch directory of the test's own, removed when the test ends.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vemta-install.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT

# write_config FILE CALCULATOR_DIR SETTINGS_DIR: a vemta.sys for the given
# directories (each ending with "/"), the temporary file in the current
# directory.
write_config() {
    printf 'astrolog_path %s\nastrolog_dat_path %s\ntempdir ./\n' "$2" "$3" >"$1"
}

# run_in DIR OUTFILE COMMAND...: runs a command in DIR, standard output to
# OUTFILE; prints the exit status.
run_in() {
    local dir=$1 out=$2
    shift 2
    (cd "$dir" && "$@" >"$out" 2>"$out.err"; echo $?)
}

# reference_report VEMTA CALCULATOR_DIR OUTFILE: what the built vemta
# prints for the example chart through the built calculator.
reference_report() {
    local dir=$scratch/reference status
    mkdir -p "$dir"
    cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/natal.dat" "$dir/"
    write_config "$dir/vemta.sys" "$2/" "$2/"
    status=$(run_in "$dir" "$3" "$1" natal.dat)
    [ "$status" = 0 ] || fail "the built vemta exited $status on the example"
}
