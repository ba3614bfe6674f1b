#!/usr/bin/env bash
# Builds the four programs (vemta, its chart calculator, vemta-wheel and
# vemta-chart), then runs vemta on the bundled example chart info file the
# way a user would: in examples/, whose vemta.sys points at the calculator
# in build/astrocalc/.  The chart wheel of the same chart goes to
# build/natal.svg.  The README's first steps then run in build/ with that
# vemta.sys beside them.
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
targets=(vemta vemta-wheel astrolog vemta-chart)
cmake --build build --target "${targets[@]}" >/dev/null

cd examples
../build/vemta natal.dat
../build/vemta-wheel natal.dat ../build/natal.svg >/dev/null
echo "The chart wheel of natal.dat is in $(cd ../build && pwd)/natal.svg"
echo "vemta-chart is $(cd ../build && pwd)/chart/vemta-chart (the README's first steps: cd build, cp ../examples/vemta.sys .)"
