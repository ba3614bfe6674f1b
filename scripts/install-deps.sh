#!/usr/bin/env bash
# Installs the Debian packages that one of the project's tasks needs.
# Packages already present are not fetched again.
#
#   scripts/install-deps.sh [build | package | test | full]
#
#   build     the compiler, CMake, Ninja, the Swiss Ephemeris, the
#             GeoNames atlas and iso-codes: enough to build vemta, its chart
#             calculator, vemta-wheel and vemta-chart and to run them (the
#             demo, and building to install)
#   package   build, and what makes and checks the Debian package
#   test      package, and what the test suite needs (the default; what
#             scripts/test.sh uses)
#   full      test, and what only scripts/test.sh --full uses: valgrind for
#             the leak tests, make for the build with the other generator,
#             clang and libFuzzer for the fuzz run
#
# Runs apt-get directly as root, and through sudo for any other user who
# may use it without a password.  Anyone else is told the one command to
# run as root, and the script fails; with nothing missing, it just ends.
set -euo pipefail

build=(
  g++ cmake ninja-build                           # the compiler and the build
  libswe-dev swe-basic-data tzdata                # the chart calculator, zone names
  libgeonames-dev pkg-config                      # vemta-chart's atlas (libgeonames0)
  iso-codes                                       # vemta-chart's country names in other languages
)
package=(dpkg-dev file)                           # cpack's DEB generator
test=(
  googletest libgtest-dev                         # unit tests
  swetest                                         # the calculator's reference
  libc-bin                                        # zdump, vemta-chart's tz reference
  hyperfine time parallel                         # the benchmark and its smoke test
  mandoc man-db tidy lintian lynx                 # manuals and the Debian package
  chromium fonts-dejavu-core libxml2-utils libpng-dev  # the chart wheel in a browser
  poppler-utils                                   # pdfinfo: the wheel page printed
)
full=(
  valgrind                                        # the leak tests
  make                                            # the release build with make
  clang libclang-rt-dev                           # the fuzz harnesses with libFuzzer
)

case "${1:-test}" in
  build) packages=("${build[@]}") ;;
  package) packages=("${build[@]}" "${package[@]}") ;;
  test) packages=("${build[@]}" "${package[@]}" "${test[@]}") ;;
  full) packages=("${build[@]}" "${package[@]}" "${test[@]}" "${full[@]}") ;;
  *) echo "install-deps.sh: unknown task '$1': build, package, test or full" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# sudo clears the environment: the setting goes on the command line.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1 || ! sudo -n true >/dev/null 2>&1; then
    echo "install-deps.sh: missing packages: ${missing[*]}" >&2
    if command -v sudo >/dev/null 2>&1; then
      echo "install-deps.sh: installing them needs root, and sudo cannot be used without a password here." >&2
    else
      echo "install-deps.sh: installing them needs root, and sudo is not installed." >&2
    fi
    echo "Run this as root, then run this script again:" >&2
    echo "    apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  apt=(sudo "${apt[@]}")
fi
# apt-get's account goes to a log that is shown only when it fails.
echo "install-deps.sh: installing ${missing[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${apt[@]}" update -qq && "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"; } \
    >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps.sh: apt-get failed" >&2
  exit 1
fi
