#!/usr/bin/env bash
# Builds vemta and its chart calculator, then runs vemta on the bundled
# example chart info file the way a user would: in examples/, whose
# vemta.sys points at the calculator in build/astrocalc/.
#
# Installs only what building and running need; the tests are not built
# (scripts/test.sh builds and runs them).  A build/ configured earlier is
# built as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
fi
targets=(vemta astrolog)
cmake --build build --target "${targets[@]}" >/dev/null

cd examples
../build/vemta natal.dat
