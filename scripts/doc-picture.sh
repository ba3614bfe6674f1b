#!/usr/bin/env bash
# Draws doc/vemta-wheel.png, the picture of the example chart that both
# manuals show: vemta-wheel on examples/natal.dat through the bundled
# calculator, rendered by headless Chromium.  Run it after a change to the
# calculator or to the picture, from a tree built by scripts/demo.sh or
# scripts/test.sh (Chromium and the DejaVu fonts: scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

width=700
height=812
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd examples && ../build/vemta-wheel natal.dat "$work/natal.svg" >/dev/null)

flags=(--headless --disable-gpu --disable-quic --no-first-run
       --disable-background-networking --disable-component-update --disable-sync
       --hide-scrollbars "--user-data-dir=$work/profile"
       "--window-size=$width,$height" "--screenshot=$work/natal.png")
# Chromium refuses to start as root with its sandbox on.
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
chromium "${flags[@]}" "file://$work/natal.svg" >/dev/null 2>&1

cp "$work/natal.png" doc/vemta-wheel.png
echo "doc/vemta-wheel.png redrawn from examples/natal.dat"
