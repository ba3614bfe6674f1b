#!/usr/bin/env bash
# Builds the fuzz harnesses (fuzz/) with clang and libFuzzer in build-fuzz
# and runs each of them for a bounded time, side by side.
#
#   scripts/fuzz.sh [SECONDS]      seconds per harness, 60 by default
#
# The seeds are the test fixtures and the inputs kept from earlier findings
# (tests/data/reliability/fuzz/HARNESS/).  Exits non-zero when a harness
# finds a fault: the input that shows it is left in build-fuzz/findings/
# HARNESS/; once the fault is fixed, keep that input in
# tests/data/reliability/fuzz/HARNESS/, where the test suite replays it.
set -euo pipefail

seconds=${1:-60}
case "$seconds" in
    '' | *[!0-9]*) echo "fuzz.sh: the time must be a number of seconds, not '$seconds'" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
jobs=$(nproc 2>/dev/null || echo 2)

# clang with the libFuzzer runtime; on Debian from clang and libclang-rt-dev.
toolchain_works() {
    command -v clang++ >/dev/null 2>&1 || return 1
    local probe
    probe=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
        > "$probe/probe.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
    local status=$?
    rm -rf "$probe"
    return $status
}
if ! toolchain_works; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "fuzz.sh: clang++ with libFuzzer is needed: apt-get install clang libclang-rt-dev" >&2
        exit 2
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-dev >/dev/null
    toolchain_works || { echo "fuzz.sh: clang++ cannot build a libFuzzer harness" >&2; exit 2; }
fi

generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
fi
cmake -S "$root/fuzz" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

# Seeds: every fixture, and for the line reader one listing larger than its
# buffer, with DOS line ends.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/common" "$seeds/large" "$seeds/chart_file"
find "$root/tests/data" -type f -size -64k -not -path '*/reliability/fuzz/*' -print0 |
    while IFS= read -r -d '' f; do
        cp "$f" "$seeds/common/$(printf '%s' "${f#"$root"/}" | tr '/' '_')"
    done
for _ in $(seq 60); do cat "$root/tests/data/natal.txt"; done | sed 's/$/\r/' > "$seeds/large/natal-dos.txt"
find "$root/astrocalc" "$root/examples" "$root/tests/data" -type f \( -name '*.dat' -o -name '*.chart' \) \
    -print0 2>/dev/null | while IFS= read -r -d '' f; do
        cp "$f" "$seeds/chart_file/$(printf '%s' "${f#"$root"/}" | tr '/' '_')"
    done

# Inputs of at most 64 KB, each run within a second (-timeout=1); the line
# reader's take it past its buffer of 64 KB.
max_len_of() {
    case "$1" in
        line_reader) echo 100000 ;;
        listing) echo 16384 ;;
        chart_file) echo 65536 ;;
        *) echo 8192 ;;
    esac
}

mapfile -t harnesses < "$build/harnesses.txt"
pids=()
for h in "${harnesses[@]}"; do
    mkdir -p "$build/corpus/$h" "$build/findings/$h"
    kept="$root/tests/data/reliability/fuzz/$h"
    extra=()
    [ -d "$kept" ] && extra+=("$kept")
    case "$h" in
        line_reader) extra+=("$seeds/large") ;;
        chart_file) extra+=("$seeds/chart_file") ;;
    esac
    "$build/${h}_fuzzer" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2560 \
        -max_len="$(max_len_of "$h")" -print_final_stats=1 -artifact_prefix="$build/findings/$h/" \
        "$build/corpus/$h" "$seeds/common" "${extra[@]}" > "$build/$h.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!harnesses[@]}"; do
    h=${harnesses[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$h.log" | tail -n 1)
    if [ "$status" -eq 0 ]; then
        printf 'fuzz: %-12s %12s executions in %ss, no finding\n' "$h" "${runs:-?}" "$seconds"
    else
        failed=1
        printf 'fuzz: %-12s FINDING (status %d) after %s executions; the log ends:\n' "$h" "$status" "${runs:-?}"
        tail -n 40 "$build/$h.log" | sed 's/^/    /'
        for f in "$build/findings/$h"/*; do
            [ -e "$f" ] && echo "    input kept in $f"
        done
    fi
done
exit $failed
