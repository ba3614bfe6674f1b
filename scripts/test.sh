#!/usr/bin/env bash
# Installs what the tests need, builds vemta, its chart calculator,
# vemta-wheel and vemta-chart with the tests once in build/, warnings as
# errors, and runs the suite.
#
#   scripts/test.sh           the suite, but for the tests labelled full
#   scripts/test.sh --full    what the gate runs: the whole suite, the
#                             leak tests under valgrind and the second
#                             build of the Debian package among them; the
#                             Release build with make, warnings as errors;
#                             the suite under the sanitizers; the fuzz run
#
# The quick loop while working is ctest --test-dir build -LE slow.
set -euo pipefail
cd "$(dirname "$0")/.."

full=false
case "${1:-}" in
    '') ;;
    --full) full=true ;;
    *) echo "test.sh: unknown option '$1': none, or --full" >&2; exit 2 ;;
esac

if $full; then
    bash scripts/install-deps.sh full
else
    bash scripts/install-deps.sh test
fi

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build -j "$jobs"
if ! $full; then
    ctest --test-dir build --output-on-failure -j "$jobs" -LE full
    exit 0
fi
ctest --test-dir build --output-on-failure -j "$jobs"

# The Release build of the whole tree, tests included, with the other
# generator, where any warning is an error: built only, not tested again.
cmake -S . -B build-make -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-make -j "$jobs"

# The suite once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# but for the tests that build the Debian package, which is built without
# them; then a bounded run of every fuzz harness.
bash scripts/sanitize.sh -E '^install\.deb'
bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
