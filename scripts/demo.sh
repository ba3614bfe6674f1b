#!/usr/bin/env bash
# Builds vemta and its chart calculator, then runs vemta on the bundled
# example chart info file the way a user would: in examples/, whose
# vemta.sys points at the calculator in build/astrocalc/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vemta astrolog >/dev/null

cd examples
../build/vemta natal.dat
