#!/usr/bin/env bash
# Writes tests/data/wheel/expected/ again from what the built vemta-wheel
# writes now, after an intended change to its pictures, pages or data files,
# and renders every picture and page there into build/wheel-expected-png/
# with headless Chromium.  Look at each PNG before committing the new files:
# the tests then hold whatever was written, right or wrong.
#
#     bash scripts/rewrite-wheel-expected.sh      # from a tree built into build/
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --build build --target wheel_output_tests
VEMTA_WRITE_EXPECTED=1 build/tests/wheel/wheel_output_tests --gtest_brief=1

pictures=build/wheel-expected-png
rm -rf "$pictures"
mkdir -p "$pictures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for file in tests/data/wheel/expected/*.svg tests/data/wheel/expected/*.html; do
    name=$(basename "$file")
    flags=(--headless --disable-gpu --disable-quic --no-first-run
           --disable-background-networking --disable-component-update --disable-sync
           --hide-scrollbars "--user-data-dir=$work/profile"
           "--screenshot=$PWD/$pictures/$name.png")
    # A picture at its own width and height; a page with its table beside it.
    case "$name" in
        *.svg) flags+=("--window-size=1000,1200") ;;
        *) flags+=("--window-size=1200,1000") ;;
    esac
    # Chromium refuses to start as root with its sandbox on.
    [ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
    chromium "${flags[@]}" "file://$PWD/$file" >/dev/null 2>&1
done
git status --short tests/data/wheel/expected
echo "Rendered into $pictures: look at every picture before committing tests/data/wheel/expected."
