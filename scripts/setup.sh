#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Lettrivex
# needs. Quick when everything is already there: apt is only asked when a
# package is missing.
set -euo pipefail

# The last two lines: the man pages (built with the program), and what the
# packaging tests use to build the Debian package (dpkg-shlibdeps, file) and to
# check it, its metadata and its shell completion.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-image-formats-plugins libgl-dev
  libpng-dev zlib1g-dev libdeflate-dev libjpeg62-turbo-dev libgif-dev libimagequant-dev
  libmicrohttpd-dev libcpp-httplib-dev
  libharfbuzz-dev libfreetype-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  # URW Bookman: a family without a regular weight, for the font dialog's tests
  fonts-urw-base35
  # Colour emoji, for the colour glyph tests and the README's picture; Devanagari
  # and CJK for the tests of text that falls back to other fonts
  fonts-noto-color-emoji fonts-lohit-deva fonts-droid-fallback
  xvfb xauth
  pandoc
  dpkg-dev file lintian appstream desktop-file-utils shared-mime-info bash-completion
  # the web editor's browser tests and the load balancer in front of several services
  chromium chromium-driver python3-selenium nginx-light
  # WebP stills and animations; the tools the tests read every output format with
  libwebp-dev webp librsvg2-bin poppler-utils pngcheck imagemagick
)
# Extra tools for the sanitizer and fuzzing scripts, for checking exported files and for
# the side-by-side benchmarks (ImageMagick, Pillow).
if [[ "${LETTRIVEX_SETUP_EXTRAS:-0}" == 1 ]]; then
  PACKAGES+=(clang libclang-rt-14-dev pngcheck libjpeg-turbo-progs giflib-tools imagemagick python3-pil)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "scripts/setup.sh: missing Debian packages and no sudo to install them; run it as root, or as root run: apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
