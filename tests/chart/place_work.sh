#!/usr/bin/env bash
# The work a long place costs vemta-chart, counted in instructions by
# callgrind, never timed: a place of 100,000 bytes in --place or --find,
# and one of a megabyte in a CSV file's place column, cost less than twice
# what a place of 100 bytes costs, and so does the longest place that is
# still looked for.
#
#   place_work.sh VEMTA_CHART
#
# Exits with 77 (skipped) when valgrind is not installed.
set -euo pipefail
chart=$(realpath "$1")
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is not installed" >&2; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# The instructions of one run of vemta-chart with these arguments.
instructions() {
    rm -f callgrind.out
    valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$chart" "$@" \
        >/dev/null 2>&1 || true
    sed -n 's/^summary: //p' callgrind.out
}

repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }

failed=0
# Less than twice the work of the 100-byte case.
compare() {
    local what=$1 short=$2 long=$3
    echo "$what: $short instructions for 100 bytes, $long for the long one"
    if [ "$long" -ge $((2 * short)) ]; then
        echo "FAILED: $what costs twice the work or more" >&2
        failed=1
    fi
}

birth=(--date 1992-10-05 --time 06:30)
short=$(instructions --find "$(repeat q 100)")
compare "--find" "$short" "$(instructions --find "$(repeat q 100000)")"
# The longest place looked for: one byte less than the limit the message
# of a longer one names.
limit=$({ "$chart" --find "$(repeat q 100000)" 2>&1 || true; } |
    sed -n 's/.*longer than \([0-9]*\)$/\1/p')
[ -n "$limit" ] || { echo "FAILED: no limit in the message" >&2; exit 1; }
compare "--find of $limit bytes" "$short" "$(instructions --find "$(repeat q "$limit")")"
short=$(instructions "${birth[@]}" --place "$(repeat q 100)" out.dat)
compare "--place" "$short" "$(instructions "${birth[@]}" --place "$(repeat q 100000)" out.dat)"
[ ! -e out.dat ] || { echo "FAILED: a chart was written" >&2; exit 1; }

mkdir charts
{ echo "name,date,time,place"; echo "a,1992-10-05,06:30,$(repeat q 100)"; } > short.csv
{ echo "name,date,time,place"; echo "a,1992-10-05,06:30,$(repeat q 1000000)"; } > long.csv
compare "a CSV file's place" "$(instructions --csv short.csv --dir charts)" \
    "$(instructions --csv long.csv --dir charts)"
exit "$failed"
