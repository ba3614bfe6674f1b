#!/usr/bin/env bash
# vemta's benchmark: each figure side by side with what bounds it, in one run.
#
#   bash bench/run.sh            builds a Release build in build-bench and
#                                measures; about ten minutes, most of them
#                                the archive of 100,000 charts (6.)
#   bash bench/run.sh --smoke    tiny sizes and few runs, to check that the
#                                benchmark runs (no timing is judged)
#
# Options:
#   --vemta PATH      measure this vemta instead of building one (and the
#                     vemta-wheel beside it, when there is one)
#   --astrolog PATH   the chart calculator to use (astrolog.dat beside it)
#   --build-dir DIR   where the Release build goes (default: build-bench)
#   --keep            keep the scratch directory and say where it is
#   --archive N       charts in the archive (6.); 0 leaves it out
#   --no-pin          measure 1. and 2. on whatever CPUs the system picks
#
# VEMTA_BENCH_CMAKE_ARGS adds arguments to the configuration of the build;
# quotes group words, as on a command line:
#   VEMTA_BENCH_CMAKE_ARGS='"-DCMAKE_EXE_LINKER_FLAGS=-static-libstdc++ -static-libgcc"' \
#       bash bench/run.sh --build-dir build-bench-sls
#
# What it measures, each against its bound:
#   1. vemta on a text listing          vs  cat LISTING > /dev/null; and,
#      when the benchmark builds vemta, the same vemta with the C library
#      linked in (-DVEMTA_STATIC_LIBC=ON, in BUILD-DIR/static-libc)
#   2. the calculator on a chart info   vs  swetest on the same chart (eleven
#      file, with the stock settings        bodies, Placidus cusps);
#      file
#      vemta on the chart               vs  its two-start floor: vemta on the
#                                           calculator's listing of the chart
#                                           plus the calculator alone;
#      vemta-wheel on the same chart    vs  vemta on it, in the same rounds,
#                                           into a new picture (over an
#                                           existing one shown too);
#      and the instructions of each (valgrind --tool=callgrind), which the
#      machine's load does not change
#   3. vemta on listings of 1, 10, 100 MB: time, throughput, peak memory,
#      vs grep -c cusp on the same file
#   4. 1000 charts through xargs -P $(nproc): all in one directory (one
#      temporary file, runs take turns) vs one directory per worker
#   5. vemta-chart: one birth into a chart file (warm, on /dev/shm where
#      there is one, so that the file's sync costs nothing) vs 0.1 s; a
#      town's translated name, which reads the catalogs, shown beside it;
#      a CSV file of 10,000 births vs 10 s, and the same births as AAF
#      records (--from) vs 10 s
#   6. an archive of 100,000 chart files to one table of times with GNU
#      parallel, a directory per worker, on all cores and on two: the rate,
#      and the time for a million at that rate
#
# The commands compared run in rounds, each round one hyperfine run of all
# of them, so that a change of load on the machine hits both sides, every
# second round in the opposite order.  A time is the median of the rounds'
# medians, shown with the lowest and highest round; a ratio is the median
# of the rounds' ratios.
#
# Pinned: 1. and 2. time programs that start, do well under a millisecond's
# work and end, and there the system's choice of CPUs costs more than the
# difference measured: a program that starts another is woken on a CPU that
# has gone idle meanwhile, and in a virtual machine that wake-up alone can
# take a tenth of a millisecond, more in one round than the next.  So these
# rounds run under taskset on one CPU, where every command pays only for
# its own work; the chart run's floor is shown unpinned too.
# Exit status: 0 when everything ran, 77 when a tool is missing, else 1.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)

smoke=0
vemta=""
static_vemta=""
astrolog=""
build_dir="$root/build-bench"
keep=0
archive=""
pin=1
while [ $# -gt 0 ]; do
    case "$1" in
        --smoke) smoke=1 ;;
        --vemta) vemta=$2; shift ;;
        --astrolog) astrolog=$2; shift ;;
        --build-dir) build_dir=$2; shift ;;
        --keep) keep=1 ;;
        --archive) archive=$2; shift ;;
        --no-pin) pin=0 ;;
        -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench: unknown argument $1 (try --help)" >&2; exit 1 ;;
    esac
    shift
done

for tool in hyperfine swetest /usr/bin/time xargs awk valgrind taskset; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "bench: $tool is not installed (Debian packages hyperfine, swetest, time, valgrind)"
        exit 77
    fi
done

cores=$(nproc)
# The CPU that 1. and 2. run on: the last that this process may use.
pin_cpu=$(taskset -pc $$ | sed 's/.*[ ,-]//')
if [ $smoke -eq 1 ]; then
    # rounds, runs per round, warm-up runs per round
    small=(1 3 1); large=(1 2 0); batch_plan=(1 1 0)
    sizes_mb="0.01 0.1 1"; batch=24; births=100; archive=${archive:-16}
else
    small=(10 30 5); large=(7 3 1); batch_plan=(3 1 0)
    sizes_mb="1 10 100"; batch=1000; births=10000; archive=${archive:-100000}
fi
case "$archive" in
    '' | *[!0-9]*) echo "bench: --archive takes a number of charts, not '$archive'" >&2; exit 1 ;;
esac

# --- the program under test ---------------------------------------------
if [ -z "$vemta" ]; then
    generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    static_generator=("${generator[@]}")
    [ -f "$build_dir/CMakeCache.txt" ] && generator=()
    [ -f "$build_dir/static-libc/CMakeCache.txt" ] && static_generator=()
    targets=(vemta vemta-wheel)
    [ -f "$root/astrocalc/CMakeLists.txt" ] && targets+=(astrolog)
    [ -f "$root/chart/CMakeLists.txt" ] && targets+=(vemta-chart)
    echo "Building ${targets[*]} (Release) in $build_dir ..."
    extra_args=()
    eval "extra_args=(${VEMTA_BENCH_CMAKE_ARGS:-})"
    mkdir -p "$build_dir"
    log="$build_dir/bench-build.log"
    cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF "${extra_args[@]}" >"$log" 2>&1 || { cat "$log"; exit 1; }
    cmake --build "$build_dir" --target "${targets[@]}" >>"$log" 2>&1 || { tail -40 "$log"; exit 1; }
    vemta="$build_dir/vemta"
    [ -z "$astrolog" ] && astrolog="$build_dir/astrocalc/astrolog"
    # vemta with the C library linked in too, for its start (1.), where
    # the tool chain can link it so.
    static_dir="$build_dir/static-libc"
    if cmake -S "$root" -B "$static_dir" "${static_generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        "${extra_args[@]}" -DVEMTA_STATIC_LIBC=ON >>"$log" 2>&1 &&
        cmake --build "$static_dir" --target vemta >>"$log" 2>&1 &&
        file -b "$static_dir/vemta" 2>/dev/null | grep -q 'static-pie linked'; then
        static_vemta="$static_dir/vemta"
    fi
fi
vemta=$(cd "$(dirname "$vemta")" && pwd)/$(basename "$vemta")
wheel=$(dirname "$vemta")/vemta-wheel
[ -x "$wheel" ] || wheel=""
chart_maker=$(dirname "$vemta")/chart/vemta-chart
[ -x "$chart_maker" ] || chart_maker=""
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

prepare_args=()
pin_args=()
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure DIR OUTPUT PLAN CMD...: PLAN is "ROUNDS RUNS WARMUP"; the words
# of the array prepare_args (such as --prepare CMD) go to hyperfine too,
# and hyperfine runs under the words of the array pin_args (taskset -c N
# while the start of a program is measured; see "pinned" below).  Every
# second round takes the commands in the opposite order, so that a command
# is not always the one that runs first, or after the same other.  Leaves
# the median of each round for command i (from 1) in
# $scratch/round-medians.i, one line per round, and sets t[i], lo[i],
# hi[i]: the median, lowest and highest of them, in seconds.
measure() {
    local dir=$1 output=$2
    local -a plan
    read -r -a plan <<<"$3"
    shift 3
    local -a commands=("$@") order
    local i round row
    for i in $(seq $#); do : >"$scratch/round-medians.$i"; done
    for round in $(seq "${plan[0]}"); do
        order=()
        for i in $(seq $#); do
            if [ $((round % 2)) -eq 1 ]; then order+=("${commands[i - 1]}"); else order=("${commands[i - 1]}" "${order[@]}"); fi
        done
        (cd "$dir" && "${pin_args[@]}" hyperfine -N --style none --output="$output" "${prepare_args[@]}" \
            --runs "${plan[1]}" --warmup "${plan[2]}" --export-csv "$scratch/round.csv" "${order[@]}" \
            >"$scratch/hyperfine.log" 2>&1) ||
            { cat "$scratch/hyperfine.log" >&2; echo "bench: a measured command failed in $dir" >&2; exit 1; }
        # Column 4 of hyperfine's CSV is the median; command i is on row
        # i + 1, or counted from the end in a round of the opposite order.
        for i in $(seq $#); do
            row=$((i + 1))
            [ $((round % 2)) -eq 0 ] && row=$(($# - i + 2))
            awk -F, -v row=$row 'NR == row { print $4 }' "$scratch/round.csv" >>"$scratch/round-medians.$i"
        done
    done
    t=(0) lo=(0) hi=(0)
    for i in $(seq $#); do
        t[i]=$(median <"$scratch/round-medians.$i")
        lo[i]=$(sort -g "$scratch/round-medians.$i" | head -n 1)
        hi[i]=$(sort -g "$scratch/round-medians.$i" | tail -n 1)
    done
}

# pratio I J: the median over the rounds of command I's time over J's, to three
# decimals, so that no verdict is rounded in its favour.
pratio() {
    paste -d' ' "$scratch/round-medians.$1" "$scratch/round-medians.$2" |
        awk '{ print $1 / $2 }' | median | awk '{ printf "%.3f", $1 }'
}

# pfloor I J K: the median over the rounds of command I's time over the sum
# of J's and K's.
pfloor() {
    paste -d' ' "$scratch/round-medians.$1" "$scratch/round-medians.$2" "$scratch/round-medians.$3" |
        awk '{ print $1 / ($2 + $3) }' | median | awk '{ printf "%.3f", $1 }'
}

# instructions DIR CMD...: the instructions that valgrind counts for one run
# of CMD in DIR (the program alone: a program it starts runs uncounted).
instructions() {
    local dir=$1
    shift
    (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" "$@" \
        >/dev/null 2>"$scratch/callgrind.log") ||
        { cat "$scratch/callgrind.log" >&2; echo "bench: valgrind could not run $1" >&2; exit 1; }
    awk '/Collected :/ { print $NF }' "$scratch/callgrind.log"
}
# inclusive_instructions NAME: the instructions of the function NAME and
# all that it calls in the last run that instructions() counted; empty
# when callgrind_annotate is missing or the program has no such symbol.
inclusive_instructions() {
    command -v callgrind_annotate >/dev/null 2>&1 || return 0
    # awk reads to the end, so that callgrind_annotate never writes into a
    # closed pipe.
    callgrind_annotate --inclusive=yes "$scratch/callgrind.out" 2>/dev/null |
        awk -v name="$1" '!found && $0 ~ ":" name "[[(]" { gsub(",", "", $1); print $1; found = 1 }' ||
        true
}
# millions N: N instructions in millions.
millions() { awk -v n="$1" 'BEGIN { printf "%.3f M", n / 1e6 }'; }

ms() { awk -v s="$1" 'BEGIN { printf "%.3f ms", s * 1000 }'; }
# spread I: the median of command I and the range of its rounds.
spread() { echo "$(ms "${t[$1]}")  (rounds $(ms "${lo[$1]}") to $(ms "${hi[$1]}"))"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# verdict VALUE LIMIT le|ge
verdict() {
    awk -v v="$1" -v l="$2" -v how="$3" \
        'BEGIN { ok = (how == "le") ? (v <= l) : (v >= l); print ok ? "met" : "MISSED" }'
}

# Listing of about SIZE_MB megabytes (10^6 bytes): the chart's first line,
# then its other lines over and over, in whole repetitions only (vemta
# refuses a listing that ends inside one as cut short), so the file is at
# most one repetition longer.  Written out to disk before it is read, so
# that no write-back runs during the measurement.
make_listing() {
    local source=$1 size_mb=$2 out=$3
    local bytes
    bytes=$(awk -v m="$size_mb" 'BEGIN { printf "%d", m * 1000000 }')
    head -n 1 "$source" >"$out"
    tail -n +2 "$source" >"$out.one"
    cp "$out.one" "$out.block"
    while [ "$(stat -c %s "$out.block")" -lt 1000000 ] &&
        [ "$(stat -c %s "$out.block")" -lt "$bytes" ]; do
        cat "$out.block" "$out.block" >"$out.twice" && mv "$out.twice" "$out.block"
    done
    while [ $(($(stat -c %s "$out") + $(stat -c %s "$out.block"))) -le "$bytes" ]; do
        cat "$out.block" >>"$out"
    done
    while [ "$(stat -c %s "$out")" -lt "$bytes" ]; do
        cat "$out.one" >>"$out"
    done
    rm -f "$out.block" "$out.one"
    sync "$out"
}

# Peak resident memory in KB of one run: the highest of three.
peak_rss_kb() {
    local dir=$1 i
    shift
    for i in 1 2 3; do
        (cd "$dir" && /usr/bin/time -f '%M' -o "$scratch/rss" "$@" >/dev/null)
        cat "$scratch/rss"
    done | sort -n | tail -n 1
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
            # The zone is in hours west of Greenwich.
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
echo "vemta: $vemta ($(file -b "$vemta" 2>/dev/null | grep -o 'dynamically linked\|static-pie linked\|statically linked' || echo '?'))"
echo "scratch (temporary files): $scratch, on $(df -T "$scratch" | awk 'NR == 2 { print $2 }')"
if [ $pin -eq 1 ]; then
    echo "1. and 2. pinned to CPU $pin_cpu (taskset -c $pin_cpu); --no-pin leaves the choice to the system"
else
    echo "1. and 2. not pinned (--no-pin)"
fi
echo "$(hyperfine --version); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo

# 1. A text listing against cat.
[ $pin -eq 1 ] && pin_args=(taskset -c "$pin_cpu")
one="$scratch/one"
make_workdir "$one"
cp "$listing" "$one/listing.txt"
static_cmd=()
[ -n "$static_vemta" ] && static_cmd=("$static_vemta listing.txt")
measure "$one" null "${small[*]}" "$vemta listing.txt" "cat listing.txt" "${static_cmd[@]}"
r1=$(pratio 1 2)
echo "1. text listing ($(stat -c %s "$one/listing.txt") bytes), ${small[0]} rounds of ${small[1]} runs"
echo "   vemta listing.txt               $(spread 1)"
echo "   cat listing.txt > /dev/null     $(spread 2)"
echo "   ratio $r1   goal <= 1.0: $(verdict "$r1" 1.0 le)"
if [ -n "$static_vemta" ]; then
    r1s=$(pratio 3 2)
    echo "   the same vemta with the C library linked in (-DVEMTA_STATIC_LIBC=ON, static-pie):"
    echo "     $(spread 3); ratio $r1s   goal <= 1.0: $(verdict "$r1s" 1.0 le)"
fi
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
    # The two-start floor of a chart run: vemta on the listing that the
    # calculator writes for this chart, and the calculator alone.
    (cd "$two" && $calc_cmd >natal-listing.txt)
    wheel_cmd=()
    [ -n "$wheel" ] && wheel_cmd=("$wheel natal.dat natal.svg")
    measure "$two" null "${small[*]}" "$vemta natal.dat" "$swetest_cmd" "$calc_cmd" \
        "$vemta natal-listing.txt" "${wheel_cmd[@]}"
    r2=$(pratio 1 2)
    r2c=$(pratio 3 2)
    r2f=$(pfloor 1 4 3)
    echo "2. chart info file natal.dat, through the calculator, ${small[0]} rounds of ${small[1]} runs"
    echo "   vemta natal.dat                 $(spread 1)  ($r2 x swetest)"
    echo "   the calculator alone            $(spread 3)"
    echo "     (with the stock settings file: $calc_cmd)"
    echo "   swetest                         $(spread 2)"
    echo "     ($swetest_cmd)"
    echo "   vemta natal-listing.txt         $(spread 4)  (the calculator's listing of the chart)"
    echo "   calculator / swetest: $r2c   goal <= 1.0: $(verdict "$r2c" 1.0 le)"
    echo "   vemta natal.dat / (vemta natal-listing.txt + the calculator alone), the two-start floor:"
    echo "     $r2f   goal <= 1.05: $(verdict "$r2f" 1.05 le)"
    # Instructions, which the machine's load does not change.  A smoke run
    # counts those of the calculator only, which takes valgrind a second.
    n_calc=$(instructions "$two" $calc_cmd)
    echo "   instructions (valgrind --tool=callgrind, one run each):"
    if [ $smoke -eq 1 ]; then
        echo "     the calculator $(millions "$n_calc"); the others are not counted in a smoke run"
    else
        n_swetest=$(instructions "$two" $swetest_cmd)
        n_chart=$(instructions "$two" "$vemta" natal.dat)
        n_listing=$(instructions "$two" "$vemta" natal-listing.txt)
        echo "     the calculator $(millions "$n_calc"), swetest $(millions "$n_swetest"): $(ratio "$n_calc" "$n_swetest") x"
        echo "     vemta natal.dat $(millions "$n_chart") (itself, the calculator apart), vemta natal-listing.txt $(millions "$n_listing")"
        echo "     chart run / floor: $(ratio $((n_chart + n_calc)) $((n_listing + n_calc))) x"
    fi
    if [ -n "$wheel" ]; then
        r2w=$(pratio 5 1)
        echo "   vemta-wheel natal.dat natal.svg $(spread 5)  (over the picture of the run before)"
        echo "   ratio to vemta natal.dat $r2w   bound 1.4: $(verdict "$r2w" 1.4 le)"
        echo "     (the file system writes the new picture out as it replaces the old one)"
        if [ $smoke -eq 0 ]; then
            n_wheel=$(instructions "$two" "$wheel" natal.dat natal.svg)
            echo "     instructions: $(millions "$n_wheel") (itself, the calculator apart), $(ratio "$n_wheel" "$n_chart") x vemta's"
            # The two parts that vemta does not have, from the same run.
            n_layout=$(inclusive_instructions lay_out_wheel)
            n_picture=$(inclusive_instructions render_svg)
            [ -n "$n_layout" ] && [ -n "$n_picture" ] &&
                echo "     of them the layout $(millions "$n_layout"), writing the picture $(millions "$n_picture")"
        fi
        # The same into a picture file that does not exist yet: replacing a
        # file makes the file system write the new one out at the rename.
        prepare_args=(--prepare "rm -f new.svg")
        measure "$two" null "${small[*]}" "$vemta natal.dat" "$wheel natal.dat new.svg"
        prepare_args=()
        r2n=$(pratio 2 1)
        echo "   vemta-wheel natal.dat new.svg   $(spread 2)  (a new picture file each run; vemta $(spread 1))"
        echo "   ratio to vemta natal.dat $r2n   goal <= 1.15: $(verdict "$r2n" 1.15 le)"
    else
        echo "   vemta-wheel: not beside $vemta, not measured"
    fi
    if [ $pin -eq 1 ]; then
        # The chart run and its floor once more, on the CPUs the system
        # picks, for comparison.
        pin_args=()
        measure "$two" null "${small[*]}" "$vemta natal.dat" "$calc_cmd" "$vemta natal-listing.txt"
        pin_args=(taskset -c "$pin_cpu")
        echo "   not pinned, in rounds of their own: the chart run / its floor $(pfloor 1 3 2)" \
            "(vemta natal.dat $(ms "${t[1]}"), the calculator $(ms "${t[2]}"), vemta natal-listing.txt $(ms "${t[3]}"))"
    fi
else
    echo "2. skipped: no chart calculator built (astrocalc/) or no examples/natal.dat"
fi
echo

pin_args=()

# 3. Growth with the size of the listing, and throughput against grep.
three="$scratch/three"
make_workdir "$three"
echo "3. growth: listings of ${sizes_mb// /, } MB made of the chart's lines repeated, ${large[0]} rounds of ${large[1]} runs"
printf '   %-8s %11s %8s %11s %8s %13s %11s\n' size vemta MB/s "grep -c" MB/s "vemta/grep" "peak RSS"
declare -a grow_t grow_n
largest=${sizes_mb##* }
for size in $sizes_mb; do
    file="listing-$size.txt"
    make_listing "$listing" "$size" "$three/$file"
    bytes=$(stat -c %s "$three/$file")
    # On the largest, also the file traffic that vemta cannot avoid: the
    # copy into the temporary file, reading it back, and deleting it.
    floor=()
    [ "$size" = "$largest" ] && floor=("sh -c 'cat $file > copy.tmp && cat copy.tmp > /dev/null && rm copy.tmp'")
    measure "$three" pipe "${large[*]}" "$vemta $file" "grep -c cusp $file" "${floor[@]}"
    share=$(pratio 2 1)
    rss=$(peak_rss_kb "$three" "$vemta" "$file")
    printf '   %-8s %11s %8.0f %11s %8.0f %13s %8s KB\n' "$size MB" "$(ms "${t[1]}")" \
        "$(awk -v b="$bytes" -v t="${t[1]}" 'BEGIN { print b / t / 1e6 }')" "$(ms "${t[2]}")" \
        "$(awk -v b="$bytes" -v t="${t[2]}" 'BEGIN { print b / t / 1e6 }')" "$share" "$rss"
    grow_t+=("${t[1]}")
    grow_n+=("$bytes")
    rm -f "$three/$file"
done
echo "   throughput vemta/grep on the largest: $share   goal >= 0.5: $(verdict "$share" 0.5 ge)"
echo "   file traffic alone on the largest (sh: cat into a temporary file, cat it back, rm):"
echo "     $(spread 3); $(pratio 3 2) x grep's time, and vemta takes $(pratio 1 3) x this"
# Linear growth: each step to ten times the bytes adds ten times the time
# the step before added, and the peak memory stays where it is.
echo "   growth: $(awk -v a="${grow_t[0]}" -v b="${grow_t[1]}" -v c="${grow_t[2]}" \
    -v na="${grow_n[0]}" -v nb="${grow_n[1]}" -v nc="${grow_n[2]}" 'BEGIN {
        printf "%.2f ms per MB from the first size to the second, %.2f from the second to the third",
            (b - a) / ((nb - na) / 1e6) * 1000, (c - b) / ((nc - nb) / 1e6) * 1000 }')"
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
                    if (l ~ /^[\/-]qb /)
                        sub(/ [0-9]+:[0-9]+(:[0-9]+)?([aApP][mM])? /,
                            sprintf(" %d:%02d:00 ", int(i / 60) % 24, i % 60), l)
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
    # Every run must have reported its own chart.
    for way in shared own; do
        reports=$( (cd "$four" && bash $way.sh) | grep -c '^(file: \.\./charts/chart[0-9]*\.dat' || true)
        if [ "$reports" -ne "$batch" ]; then
            echo "bench: $reports reports of $batch charts from bench's $way.sh:" >&2
            cat "$four/$way.sh" >&2
            exit 1
        fi
    done
    measure "$four" pipe "${batch_plan[*]}" "bash shared.sh" "bash own.sh"
    echo "4. batch of $batch charts, xargs -P $cores, ${batch_plan[0]} rounds"
    echo "   one directory, shared temporary file   $(spread 1)  $(awk -v n="$batch" -v t="${t[1]}" 'BEGIN { printf "%.0f", n / t }') charts/s"
    echo "   one temporary directory per worker     $(spread 2)  $(awk -v n="$batch" -v t="${t[2]}" 'BEGIN { printf "%.0f", n / t }') charts/s"
    echo "   shared / own: $(pratio 1 2)  (runs that share a temporary file take turns)"
else
    echo "4. skipped: no chart calculator built (astrocalc/) or no examples/natal.dat"
fi
echo

# 5. vemta-chart: one birth, and a CSV file of births.
if [ -n "$chart_maker" ]; then
    base=$scratch
    [ -d /dev/shm ] && [ -w /dev/shm ] && base=$(mktemp -d /dev/shm/vemta-bench.XXXXXX)
    five="$base/five"
    mkdir -p "$five"
    measure "$five" null "${small[*]}" \
        "$chart_maker --name Jane --date 1992-10-05 --time 06:30 --place 'Brooklyn, New York, US' --force jane.dat" \
        "$chart_maker --name Jane --date 1992-10-05 --time 06:30 --place 'Monaco di Baviera' --force munich.dat"
    echo "5. vemta-chart, in $(df -T "$five" | awk 'NR == 2 { print $2 }'), ${small[0]} rounds of ${small[1]} runs"
    echo "   one birth (Brooklyn, New York, US)        $(spread 1)"
    echo "   goal <= 0.1 s: $(verdict "${t[1]}" 0.1 le)"
    echo "   a translated name (Monaco di Baviera)     $(spread 2)  (reads the catalogs)"
    # Births a minute apart in twenty towns, two of them by a translated
    # name (München, Wien), which the catalogs give.
    awk -v n="$births" 'BEGIN {
        split("Brooklyn, New York, US|München|London, England, GB|Paris, FR|Tokyo, JP|" \
              "Sydney, AU|Toronto, CA|Berlin, DE|Madrid, ES|Rome, IT|Wien|Zurich, CH|" \
              "Amsterdam, NL|Dublin, IE|Moscow, RU|Cairo, EG|Mumbai, IN|Lima, PE|Seoul, KR|" \
              "Nairobi, KE", town, "|")
        print "name,date,time,place"
        for (i = 0; i < n; i++)
            printf "Birth %d,%d-%02d-%02d,%02d:%02d,\"%s\"\n", i, 1900 + i % 120, 1 + i % 12,
                1 + i % 28, 7 + int(i / 60) % 12, i % 60, town[1 + i % 20]
    }' >"$five/births.csv"
    mkdir -p "$five/out"
    if ! (cd "$five" && "$chart_maker" --csv births.csv --dir out >/dev/null 2>"$scratch/births.err"); then
        cat "$scratch/births.err" >&2
        echo "bench: vemta-chart failed on the CSV file of births" >&2
        exit 1
    fi
    prepare_args=(--prepare "sh -c 'rm -rf out && mkdir out'")
    measure "$five" null "${batch_plan[*]}" "$chart_maker --csv births.csv --dir out"
    prepare_args=()
    echo "   a CSV file of $births births, ${batch_plan[0]} rounds: $(spread 1)"
    echo "   $(awk -v n="$births" -v t="${t[1]}" 'BEGIN { printf "%.0f", n / t }') births/s   goal <= 10 s: $(verdict "${t[1]}" 10 le)"
    # The same births as AAF records, as chart services export them: the
    # towns' coordinates and standard zones, no JD.
    awk -v n="$births" 'BEGIN {
        split("Brooklyn,New York,US,40n39,73w57,5hw00|Munich,D,48n08,11e35,1he00|" \
              "London,GB,51n30,0w07,0hw00|Paris,F,48n51,2e21,1he00|Tokyo,J,35n41,139e41,9he00|" \
              "Sydney,AUS,33s52,151e12,10he00|Toronto,CA (CA),43n42,79w25,5hw00|" \
              "Berlin,D,52n31,13e24,1he00|Madrid,E,40n25,3w42,1he00|Rome,I,41n54,12e29,1he00|" \
              "Vienna,A,48n12,16e22,1he00|Zurich,CH,47n22,8e33,1he00|Amsterdam,NL,52n22,4e53,1he00|" \
              "Dublin,IRL,53n20,6w15,0hw00|Moscow,RUS,55n45,37e37,3he00|Cairo,ET,30n03,31e14,2he00|" \
              "Mumbai,IND,19n04,72e52,5he30|Lima,PE,12s03,77w02,5hw00|Seoul,ROK,37n33,126e58,9he00|" \
              "Nairobi,EAK,1s17,36e49,3he00", town, "|")
        for (i = 1; i <= 20; i++) {
            k = split(town[i], f, ",")
            place[i] = f[1]; for (j = 2; j <= k - 3; j++) place[i] = place[i] "," f[j]
            b93[i] = f[k - 2] "," f[k - 1] "," f[k] ",0"
        }
        print "#: AAF export of " n " births"
        for (i = 0; i < n; i++) {
            printf "#A93:%d,Birth,*,%d.%d.%d,%d:%02d,%s\n", i, 1 + i % 28, 1 + i % 12, 1900 + i % 120,
                7 + int(i / 60) % 12, i % 60, place[1 + i % 20]
            printf "#B93:*,%s\n", b93[1 + i % 20]
        }
    }' >"$five/births.aaf"
    if ! (cd "$five" && rm -rf out && mkdir out && "$chart_maker" --from births.aaf --dir out >/dev/null 2>"$scratch/births.err"); then
        cat "$scratch/births.err" >&2
        echo "bench: vemta-chart failed on the AAF file of births" >&2
        exit 1
    fi
    prepare_args=(--prepare "sh -c 'rm -rf out && mkdir out'")
    measure "$five" null "${batch_plan[*]}" "$chart_maker --from births.aaf --dir out"
    prepare_args=()
    echo "   an AAF file of the same $births births, ${batch_plan[0]} rounds: $(spread 1)"
    echo "   $(awk -v n="$births" -v t="${t[1]}" 'BEGIN { printf "%.0f", n / t }') births/s   goal <= 10 s: $(verdict "${t[1]}" 10 le)"
    [ "$base" != "$scratch" ] && rm -rf "$base"
else
    echo "5. skipped: no vemta-chart beside $vemta (chart/)"
fi
echo

# 6. An archive of charts to one table of times with GNU parallel: a
# directory per worker, each with its own vemta.sys and temporary file.
# parallel hands each job a share of the charts (-n), which its shell runs
# one after the other, since parallel's own start of a job costs more than
# a chart run.  The table is vemta-wheel's CSV output when it has one, else
# vemta's reports one after the other.
gnu_parallel=0
parallel --version 2>/dev/null | grep -q '^GNU parallel' && gnu_parallel=1
if [ $have_calculator -eq 1 ] && [ -f "$chart" ] && [ "$archive" -gt 0 ] && [ $gnu_parallel -eq 1 ]; then
    six="$scratch/six"
    mkdir -p "$six/charts"
    # Charts a minute apart, so that every run reports its own chart.
    awk -v n="$archive" -v dir="$six/charts" '
        { line[NR] = $0 }
        END {
            for (i = 0; i < n; i++) {
                file = sprintf("%s/chart%06d.dat", dir, i)
                for (j = 1; j <= NR; j++) {
                    l = line[j]
                    if (l ~ /^[\/-]qb /) {
                        split(l, f, " ")
                        l = sprintf("%s %d %d %d %d:%02d:00 %s %s %s %s", f[1], 1 + int(i / 40320) % 12,
                                    1 + int(i / 1440) % 28, f[4] + int(i / 483840), int(i / 60) % 24,
                                    i % 60, f[6], f[7], f[8], f[9])
                    }
                    print l > file
                }
                close(file)
            }
        }' "$chart"
    (cd "$six/charts" && ls) >"$six/list"
    for slot in $(seq "$cores"); do
        make_workdir "$six/worker$slot"
    done
    table=report
    if [ -n "$wheel" ] && (cd "$six/worker1" && "$wheel" ../charts/chart000000.dat probe.csv >/dev/null 2>&1) &&
        [ "$(head -c 5 "$six/worker1/probe.csv")" = "file," ]; then
        table=csv
    fi
    rm -f "$six/worker1/probe.csv"
    if [ $table = csv ]; then
        job="for f in {}; do \"$wheel\" ../charts/\$f ../out/\$f.csv >/dev/null || exit 1; done"
        what="vemta-wheel CHART OUT.csv, then the rows of all into one CSV file"
    else
        job="for f in {}; do \"$vemta\" ../charts/\$f >../out/\$f.txt || exit 1; done"
        what="vemta's report of each, all into one file (vemta-wheel writes no CSV yet)"
    fi
    share=$((archive / (cores * 20) + 1))
    [ "$share" -gt 200 ] && share=200
    # archive_run CORES [taskset -c LIST]: seconds for the whole archive.
    archive_run() {
        local jobs=$1
        shift
        rm -rf "$six/out" "$six/all"
        mkdir "$six/out"
        local start end
        start=$(date +%s.%N)
        (cd "$six" && PARALLEL_SHELL=/bin/sh "$@" parallel --will-cite -j "$jobs" -n "$share" \
            "cd worker{%} && $job" :::: list) ||
            { echo "bench: parallel failed on the archive" >&2; exit 1; }
        if [ $table = csv ]; then
            (cd "$six" && { head -n 1 out/chart000000.dat.csv
                find out -name '*.csv' | sort | xargs tail -q -n +2; } >all)
        else
            (cd "$six" && find out -name '*.txt' | sort | xargs cat >all)
        fi
        end=$(date +%s.%N)
        awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
    }
    # Every chart must be in the table, each once.
    archive_check() {
        local found
        if [ $table = csv ]; then
            found=$(awk -F, 'NR > 1 { seen[$1] = 1 } END { print length(seen) }' "$six/all")
        else
            found=$(grep -c '^(file: \.\./charts/chart[0-9]*\.dat' "$six/all" || true)
        fi
        if [ "$found" -ne "$archive" ]; then
            echo "bench: $found of $archive charts in the archive's table" >&2
            exit 1
        fi
    }
    t_all=$(archive_run "$cores")
    archive_check
    t_two=$(archive_run 2 taskset -c 0,1)
    archive_check
    rate() { awk -v n="$archive" -v t="$1" 'BEGIN { printf "%.0f", n / t }'; }
    million() { awk -v n="$archive" -v t="$1" 'BEGIN { s = 1e6 / (n / t); printf "%.0f s (%.1f min)", s, s / 60 }'; }
    echo "6. archive of $archive charts, GNU parallel, $share charts a job, a directory per worker:"
    echo "   $what"
    echo "   all $cores cores           $(awk -v t="$t_all" 'BEGIN { printf "%.1f s", t }'), $(rate "$t_all") charts/s; a million at this rate: $(million "$t_all")"
    echo "   two (taskset -c 0,1)  $(awk -v t="$t_two" 'BEGIN { printf "%.1f s", t }'), $(rate "$t_two") charts/s; a million at this rate: $(million "$t_two")"
    echo "   table: $(wc -l <"$six/all") lines, $(stat -c %s "$six/all") bytes"
    rm -rf "$six"
else
    echo "6. skipped: no chart calculator built (astrocalc/), no examples/natal.dat, no GNU parallel"
    echo "   (Debian package parallel), or --archive 0"
fi
echo
if [ $smoke -eq 1 ]; then echo "command: bash bench/run.sh --smoke"; else echo "command: bash bench/run.sh"; fi
