#!/usr/bin/env bash
# Installs what the tests need, builds vemta and its chart calculator
# with the tests, and runs every test; builds the tree once more for
# release with make, warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The Release build of the whole tree, tests included, with the other
# generator, where any warning is an error: built only, not tested again.
cmake -S . -B build-make -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
    -DCMAKE_CXX_FLAGS=-Werror
cmake --build build-make -j "$jobs"

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a bounded run of every fuzz harness.
bash scripts/sanitize.sh
bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
