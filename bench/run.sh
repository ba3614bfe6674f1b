#!/usr/bin/env bash
# vemta's benchmark: each figure side by side with what bounds it, in one run.
#
#   bash bench/run.sh            builds a Release build in build-bench and
#                                measures; a few minutes
#   bash bench/run.sh --smoke    tiny sizes and few runs, to check that the
#                                benchmark runs (no timing is judged)
#
# Options:
#   --vemta PATH      measure this vemta instead of building one
#   --astrolog PATH   the chart calculator to use (astrolog.dat beside it)
#   --build-dir DIR   where the Release build goes (default: build-bench)
#   --keep            keep the scratch directory and say where it is
#
# VEMTA_BENCH_CMAKE_ARGS adds arguments to the configuration of the build.
#
# What it measures, each against its bound:
#   1. vemta on a text listing          vs  cat LISTING > /dev/null
#   2. vemta on a chart info file       vs  swetest on the same chart (eleven
#      (through the calculator)             bodies, Placidus cusps); the
#                                           calculator alone is shown too
#   3. vemta on listings of 1, 10, 100 MB: time, throughput, peak memory,
#      vs grep -c cusp on the same file
#   4. 1000 charts through xargs -P $(nproc): all in one directory (one
#      temporary file, runs take turns) vs one directory per worker
#
# Times are medians of hyperfine's runs, taken in rounds that alternate the
# commands compared, so that a change of load on the machine hits both.
# Exit status: 0 when everything ran, 77 when a tool is missing, else 1.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)

smoke=0
vemta=""
astrolog=""
build_dir="$root/build-bench"
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --smoke) smoke=1 ;;
        --vemta) vemta=$2; shift ;;
        --astrolog) astrolog=$2; shift ;;
        --build-dir) build_dir=$2; shift ;;
        --keep) keep=1 ;;
        -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench: unknown argument $1 (try --help)" >&2; exit 1 ;;
    esac
    shift
done

for tool in hyperfine swetest /usr/bin/time xargs awk; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "bench: $tool is not installed (Debian packages hyperfine, swetest, time, findutils, gawk or mawk)"
        exit 77
    fi
done

if [ $smoke -eq 1 ]; then
    rounds=1; runs_short=3; runs_long=2; warmup=1
    sizes_mb="0.01 0.1 1"; batch=24; batch_runs=1
else
    rounds=5; runs_short=100; runs_long=5; warmup=10
    sizes_mb="1 10 100"; batch=1000; batch_runs=3
fi
cores=$(nproc)

# --- the program under test ---------------------------------------------
if [ -z "$vemta" ]; then
    generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    [ -f "$build_dir/CMakeCache.txt" ] && generator=()
    targets=(vemta)
    [ -f "$root/astrocalc/CMakeLists.txt" ] && targets+=(astrolog)
    echo "Building ${targets[*]} (Release) in $build_dir ..."
    mkdir -p "$build_dir"
    log="$build_dir/bench-build.log"
    # shellcheck disable=SC2086
    cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF ${VEMTA_BENCH_CMAKE_ARGS:-} >"$log" 2>&1 || { cat "$log"; exit 1; }
    cmake --build "$build_dir" --target "${targets[@]}" >>"$log" 2>&1 || { tail -40 "$log"; exit 1; }
    vemta="$build_dir/vemta"
    [ -z "$astrolog" ] && astrolog="$build_dir/astrocalc/astrolog"
fi
vemta=$(cd "$(dirname "$vemta")" && pwd)/$(basename "$vemta")
have_calculator=0
if [ -n "$astrolog" ] && [ -x "$astrolog" ] && [ -f "$(dirname "$astrolog")/astrolog.dat" ]; then
    astrolog=$(cd "$(dirname "$astrolog")" && pwd)/$(basename "$astrolog")
    have_calculator=1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vemta-bench.XXXXXX")
if [ $keep -eq 1 ]; then
    trap 'echo "scratch kept: $scratch"' EXIT
else
    trap 'rm -rf "$scratch"' EXIT
fi

# --- helpers --------------------------------------------------------------

# A directory with a vemta.sys whose temporary file lies in it.
make_workdir() {
    mkdir -p "$1"
    local calc_dir=/nonexistent
    [ $have_calculator -eq 1 ] && calc_dir=$(dirname "$astrolog")
    printf 'astrolog_path %s/\nastrolog_dat_path %s/\ntempdir %s/\n' \
        "$calc_dir" "$calc_dir" "$(cd "$1" && pwd)" >"$1/vemta.sys"
}

# measure DIR OUTPUT RUNS CMD...: median seconds of each command, one per
# line, over $rounds rounds of hyperfine that each run all the commands.
measure() {
    local dir=$1 output=$2 runs=$3
    shift 3
    local csv round
    for round in $(seq "$rounds"); do
        csv="$scratch/round.$round.csv"
        (cd "$dir" && hyperfine -N --style none --output="$output" --warmup "${measure_warmup:-$warmup}" \
            --runs "$runs" --export-csv "$csv" "$@" >"$scratch/hyperfine.log" 2>&1) ||
            { cat "$scratch/hyperfine.log" >&2; echo "bench: a measured command failed in $dir" >&2; exit 1; }
    done
    # Column 4 of the CSV is the median; the median of the rounds' medians.
    local i
    for i in $(seq $#); do
        for round in $(seq "$rounds"); do
            awk -F, -v row=$((i + 1)) 'NR == row { print $4 }' "$scratch/round.$round.csv"
        done | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
    done
}

ms() { awk -v s="$1" 'BEGIN { printf "%.3f ms", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# verdict VALUE LIMIT le|ge
verdict() {
    awk -v v="$1" -v l="$2" -v how="$3" \
        'BEGIN { ok = (how == "le") ? (v <= l) : (v >= l); print ok ? "met" : "MISSED" }'
}

# Listing of SIZE_MB megabytes (10^6 bytes): the chart's first line, then
# its other lines over and over.
make_listing() {
    local source=$1 size_mb=$2 out=$3
    local bytes
    bytes=$(awk -v m="$size_mb" 'BEGIN { printf "%d", m * 1000000 }')
    head -n 1 "$source" >"$out"
    tail -n +2 "$source" >"$out.block"
    while [ "$(stat -c %s "$out.block")" -lt 1000000 ] &&
        [ "$(stat -c %s "$out.block")" -lt "$bytes" ]; do
        cat "$out.block" "$out.block" >"$out.twice" && mv "$out.twice" "$out.block"
    done
    while [ "$(stat -c %s "$out")" -lt "$bytes" ]; do
        cat "$out.block" >>"$out"
    done
    truncate -s "$bytes" "$out"
    rm -f "$out.block"
}

peak_rss_kb() {
    local dir=$1
    shift
    (cd "$dir" && /usr/bin/time -f '%M' -o "$scratch/rss" "$@" >/dev/null)
    cat "$scratch/rss"
}

# Julian day (UT) and place of a chart info file's /qb or -qb line, as the
# arguments swetest takes: -bjJD -ut -houseLON,LAT,P.
swetest_chart_args() {
    awk '
        function hours(t,   n, p, h, pm) {
            pm = 0
            if (t ~ /[pP][mM]$/) pm = 1
            if (t ~ /[aApP][mM]$/) { t = substr(t, 1, length(t) - 2); if (pm == 0) pm = -1 }
            n = split(t, p, ":")
            h = p[1] + (n > 1 ? p[2] / 60 : 0) + (n > 2 ? p[3] / 3600 : 0)
            if (pm == 1 && h < 12) h += 12
            if (pm == -1 && h >= 12) h -= 12
            return h
        }
        function angle(t,   sign, n, p, last) {
            sign = 1
            last = substr(t, length(t))
            if (last ~ /[WwSs]/) sign = -1
            if (last ~ /[EeWwNnSs]/) t = substr(t, 1, length(t) - 1)
            if (t ~ /^-/) { sign = -sign; t = substr(t, 2) }
            n = split(t, p, ":")
            return sign * (p[1] + (n > 1 ? p[2] / 60 : 0) + (n > 2 ? p[3] / 3600 : 0))
        }
        $1 == "/qb" || $1 == "-qb" {
            m = $2; d = $3; y = $4
            dst = ($6 == "DT") ? 1 : ($6 == "ST") ? 0 : $6 + 0
            zone = $7; zsign = 1
            if (zone ~ /^-/) { zsign = -1; zone = substr(zone, 2) } else if (zone ~ /^\+/) zone = substr(zone, 2)
            ut = hours($5) + zsign * hours(zone) - dst
            if (m <= 2) { y -= 1; m += 12 }
            a = int(y / 100); b = 2 - a + int(a / 4)
            jd = int(365.25 * (y + 4716)) + int(30.6001 * (m + 1)) + d + b - 1524.5 + ut / 24
            printf "-bj%.7f -ut -house%.6f,%.6f,P\n", jd, angle($8), angle($9)
            exit
        }' "$1"
}

# --- the run --------------------------------------------------------------
listing="$root/tests/data/natal.txt"
chart="$root/examples/natal.dat"

echo
echo "vemta benchmark$([ $smoke -eq 1 ] && echo ' (smoke run: tiny sizes, few runs; no figure is meaningful)')"
echo "machine: $cores cores, $(uname -sr), $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
echo "vemta: $vemta"
echo "scratch (temporary files): $scratch, on $(df -T "$scratch" | awk 'NR == 2 { print $2 }')"
echo "$(hyperfine --version); medians of $rounds round(s); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo

# 1. A text listing against cat.
one="$scratch/one"
make_workdir "$one"
cp "$listing" "$one/listing.txt"
read -r t_vemta t_cat < <(measure "$one" null "$runs_short" "$vemta listing.txt" "cat listing.txt" | paste -sd' ')
r1=$(ratio "$t_vemta" "$t_cat")
echo "1. text listing ($(stat -c %s "$one/listing.txt") bytes)"
echo "   vemta listing.txt               $(ms "$t_vemta")"
echo "   cat listing.txt > /dev/null     $(ms "$t_cat")"
echo "   ratio $r1   goal <= 1.5: $(verdict "$r1" 1.5 le)"
echo

# 2. A chart info file through the calculator against swetest.
if [ $have_calculator -eq 1 ] && [ -f "$chart" ]; then
    two="$scratch/two"
    make_workdir "$two"
    cp "$chart" "$two/natal.dat"
    calc_dir=$(dirname "$astrolog")
    read -r -a chart_args < <(swetest_chart_args "$two/natal.dat")
    swetest_cmd="swetest ${chart_args[*]} -p0123456789D -fPZsD -head -eswe -edir/usr/share/libswe/ephe"
    calc_cmd="$astrolog -i $calc_dir/astrolog.dat -R0 1 2 3 4 5 6 7 8 9 10 11 _b0 -c 0 -i natal.dat"
    read -r t_chart t_swetest t_calc < <(measure "$two" null "$runs_short" \
        "$vemta natal.dat" "$swetest_cmd" "$calc_cmd" | paste -sd' ')
    r2=$(ratio "$t_chart" "$t_swetest")
    echo "2. chart info file natal.dat, through the calculator"
    echo "   vemta natal.dat                 $(ms "$t_chart")"
    echo "   $swetest_cmd"
    echo "                                   $(ms "$t_swetest")"
    echo "   the calculator alone            $(ms "$t_calc")  ($(ratio "$t_calc" "$t_swetest") x swetest)"
    echo "   ratio $r2   goal <= 1.5: $(verdict "$r2" 1.5 le)"
else
    echo "2. skipped: no chart calculator built (astrocalc/) or no examples/natal.dat"
fi
echo

# 3. Growth with the size of the listing, and throughput against grep.
three="$scratch/three"
make_workdir "$three"
echo "3. growth: listings of ${sizes_mb// /, } MB made of the chart's lines repeated"
printf '   %-8s %12s %10s %12s %10s %10s %14s\n' size vemta MB/s "grep -c" MB/s "vs grep" "peak RSS"
declare -a grow_t grow_n
for size in $sizes_mb; do
    file="listing-$size.txt"
    make_listing "$listing" "$size" "$three/$file"
    bytes=$(stat -c %s "$three/$file")
    read -r t_big t_grep < <(measure "$three" pipe "$runs_long" "$vemta $file" "grep -c cusp $file" | paste -sd' ')
    rss=$(peak_rss_kb "$three" "$vemta" "$file")
    mbps=$(awk -v b="$bytes" -v t="$t_big" 'BEGIN { printf "%.0f", b / t / 1e6 }')
    gbps=$(awk -v b="$bytes" -v t="$t_grep" 'BEGIN { printf "%.0f", b / t / 1e6 }')
    share=$(ratio "$t_grep" "$t_big")
    printf '   %-8s %12s %10s %12s %10s %10s %11s KB\n' "$size MB" "$(ms "$t_big")" "$mbps" \
        "$(ms "$t_grep")" "$gbps" "$share" "$rss"
    grow_t+=("$t_big")
    grow_n+=("$bytes")
    rm -f "$three/$file"
done
share_last=$(ratio "$t_grep" "$t_big")
echo "   throughput vs grep on the largest: $share_last   goal >= 0.5: $(verdict "$share_last" 0.5 ge)"
# Linear growth: each step ten times the bytes costs ten times the time
# added, and the peak memory stays the same.
steps=""
for i in 1 2; do
    steps+=$(awk -v a="${grow_t[$((i - 1))]}" -v b="${grow_t[$i]}" -v na="${grow_n[$((i - 1))]}" \
        -v nb="${grow_n[$i]}" 'BEGIN { printf "x%.1f time for x%.1f bytes; ", b / a, nb / na }')
done
echo "   growth: ${steps%; }; time added per MB over the step to the largest: $(awk \
    -v a="${grow_t[1]}" -v b="${grow_t[2]}" -v na="${grow_n[1]}" -v nb="${grow_n[2]}" \
    'BEGIN { printf "%.2f ms", (b - a) / ((nb - na) / 1e6) * 1000 }')"
echo

# 4. A batch of charts in parallel: one shared temporary file, or one each.
if [ $have_calculator -eq 1 ] && [ -f "$chart" ]; then
    four="$scratch/four"
    mkdir -p "$four/charts"
    # Charts a minute apart, so that no two runs report the same chart.
    awk -v n="$batch" -v dir="$four/charts" '
        { line[NR] = $0 }
        END {
            for (i = 0; i < n; i++) {
                file = sprintf("%s/chart%04d.dat", dir, i)
                for (j = 1; j <= NR; j++) {
                    l = line[j]
                    if (l ~ /^[\/-]qb /) {
                        split(l, f, " ")
                        h = int(i / 60) % 24; m = i % 60
                        sub(/ [0-9]+:[0-9]+(:[0-9]+)?(am|pm)? /, sprintf(" %d:%02d:00 ", h, m), l)
                    }
                    print l > file
                }
                close(file)
            }
        }' "$chart"
    (cd "$four/charts" && ls) >"$four/list"
    make_workdir "$four/shared"
    for slot in $(seq 0 $((cores - 1))); do
        make_workdir "$four/worker$slot"
    done
    # Both ways start each run through the same small shell, which enters
    # the run's directory: the shared one, or its worker's own.
    cat >"$four/shared.sh" <<EOF
exec xargs -P $cores -n 1 -a list sh -c 'cd shared && exec "\$0" ../charts/"\$1"' "$vemta"
EOF
    cat >"$four/own.sh" <<EOF
exec xargs -P $cores -n 1 -a list --process-slot-var=SLOT sh -c 'cd worker\$SLOT && exec "\$0" ../charts/"\$1"' "$vemta"
EOF
    # Every run must have reported its chart.
    for way in shared own; do
        reports=$( (cd "$four" && bash $way.sh) | grep -c '^Vemtarascope' || true)
        if [ "$reports" -ne "$batch" ]; then
            echo "bench: $reports reports of $batch charts from bench's $way.sh:" >&2
            cat "$four/$way.sh" >&2
            exit 1
        fi
    done
    read -r t_shared t_own < <(rounds=$batch_runs measure_warmup=0 \
        measure "$four" pipe 1 "bash shared.sh" "bash own.sh" | paste -sd' ')
    echo "4. batch of $batch charts, xargs -P $cores"
    echo "   one directory, shared temporary file   $(ms "$t_shared")  ($(awk -v n="$batch" -v t="$t_shared" 'BEGIN { printf "%.0f", n / t }') charts/s)"
    echo "   one temporary directory per worker     $(ms "$t_own")  ($(awk -v n="$batch" -v t="$t_own" 'BEGIN { printf "%.0f", n / t }') charts/s)"
    echo "   shared / own: $(ratio "$t_shared" "$t_own")  (runs sharing a temporary file take turns)"
else
    echo "4. skipped: no chart calculator built (astrocalc/) or no examples/natal.dat"
fi
echo
if [ $smoke -eq 1 ]; then echo "command: bash bench/run.sh --smoke"; else echo "command: bash bench/run.sh"; fi
