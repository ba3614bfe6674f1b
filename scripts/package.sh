#!/usr/bin/env bash
# Builds the Debian package vemta_VERSION_ARCH.deb from this source tree.
#
#   scripts/package.sh [BUILDDIR]      build-deb by default; prints the
#                                      path of the package
#
# The build installs under /usr and has testing off.  The compiler and
# linker flags are Debian's, from dpkg-buildflags, with every hardening
# feature on (DEB_BUILD_MAINT_OPTIONS=hardening=+all unless set otherwise:
# bind-now among them).  The package is reproducible: its time stamps come
# from SOURCE_DATE_EPOCH, which is taken from the last commit unless set,
# and no path of the build is left in the programs, so two builds of one
# commit give the same bytes.
#
# Needs what scripts/install-deps.sh package installs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-deb}")

for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "package.sh: $tool is missing: bash scripts/install-deps.sh package" >&2; exit 2; }
done

# The time of the last commit; without git, the date of the changelog's
# last entry.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) ||
        SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' "$root/doc/changelog" | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}

# dpkg-buildflags maps the directory it runs in (the sources) to "."; the
# build directory is mapped too.
cd "$root"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) -ffile-prefix-map=$build=."
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    >/dev/null
cmake --build "$build" >/dev/null
rm -f "$build"/vemta_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/vemta_*.deb
