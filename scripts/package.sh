#!/usr/bin/env bash
# Builds the Debian package of Lettrivex, build/lettrivex_VERSION_ARCH.deb (or
# in $LETTRIVEX_BUILD_DIR), from the ordinary build, and shows what lintian
# says of it. Install it with:  sudo apt install ./build/lettrivex_*.deb
# Extra arguments go to CMake's configuration, as with scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${LETTRIVEX_BUILD_DIR:-build}"
scripts/setup.sh
scripts/build.sh "$@"
# CPack ends with "CPack: - package: PATH generated."
deb=$(cd "$BUILD_DIR" && cpack -G DEB | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')
[[ -f $deb ]] || { echo "cpack made no package" >&2; exit 1; }
echo "Package: $deb ($(du -k "$deb" | cut -f1) KiB)"
dpkg-deb -f "$deb" Depends | sed 's/^/Depends: /'
if command -v lintian >/dev/null; then
  echo "lintian:"
  lintian --display-info "$deb" | sed 's/^/  /' || true
fi
