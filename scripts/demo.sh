#!/usr/bin/env bash
# Builds vemta and runs it on the bundled example chart.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vemta >/dev/null

cd tests/data
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'astrolog_path ./\nastrolog_dat_path ./\ntempdir %s/\n' "$scratch" > "$scratch/vemta.sys"
cp natal.txt "$scratch/"
cd "$scratch"
"$OLDPWD/../../build/vemta" natal.txt
