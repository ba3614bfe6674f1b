#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need.
# Packages already present are not fetched again.
set -euo pipefail

packages=(
  g++ cmake ninja-build googletest libgtest-dev   # build and unit tests
  libswe-dev swe-basic-data swetest tzdata        # the chart calculator
  clang libclang-rt-dev valgrind                  # sanitizers, fuzzing, leak checks
  hyperfine time                                  # the benchmark and its smoke test
  mandoc man-db tidy lintian lynx dpkg-dev file   # manuals and the Debian package
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
