#!/usr/bin/env bash
# Checks of the Debian package that the PackageBuild test made in FOLDER.
#
#   package_test.sh contents|depends|description|programs|lintian FOLDER VERSION
#
# contents  every file the package must hold, and nothing outside /usr/bin
#           and /usr/share but the render service's own module (no
#           libraries, headers or test programs)
# depends   Depends names Qt, PNG, JPEG, GIF and the palette library, each
#           package once
# description  the package's description names what the README's sections
#           show the program doing
# programs  the programs taken out of the package run: --version and a render;
#           without a display the window says what an installed user can do
# lintian   lintian finds no error or warning (skipped when it is missing)
set -uo pipefail
check=$1 folder=$2 version=$3
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
module=usr/lib/$multiarch/lettrivex/lettrivex-render-http.so
deb="$folder/lettrivex_${version}_${arch}.deb"
[[ -f $deb ]] || { echo "No package $deb" >&2; exit 1; }
failed=0
fail() { echo "$*" >&2; failed=1; }

case $check in
contents)
  expected=(
    usr/bin/lettrivex
    usr/bin/lettrivex-render
    usr/share/applications/lettrivex.desktop
    usr/share/icons/hicolor/scalable/apps/lettrivex.svg
    usr/share/mime/packages/lettrivex.xml
    usr/share/metainfo/org.lettrivex.Lettrivex.metainfo.xml
    usr/share/man/man1/lettrivex.1.gz
    usr/share/man/man1/lettrivex-render.1.gz
    usr/share/bash-completion/completions/lettrivex-render
    usr/share/doc/lettrivex/copyright
    usr/share/doc/lettrivex/changelog.gz
    "$module"
  )
  listing=$(dpkg-deb -c "$deb") || { echo "dpkg-deb cannot list $deb" >&2; exit 1; }
  files=$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing")
  for path in "${expected[@]}"; do
    grep -qx "$path" <<<"$files" || fail "missing: /$path"
  done
  stray=$(grep -vE '^usr/(bin|share)/' <<<"$files" | grep -vxF "$module")
  [[ -z $stray ]] || fail "files outside /usr/bin and /usr/share: $stray"
  for program in lettrivex lettrivex-render; do
    grep -qE "^-rwxr-xr-x root/root .* \./usr/bin/$program$" <<<"$listing" ||
      fail "/usr/bin/$program is not an executable owned by root"
  done
  ((failed == 0)) && echo "$(wc -l <<<"$files") files, every one expected in place"
  ;;
depends)
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libpng16-16 libjpeg62-turbo libgif7 libimagequant0; do
    grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends does not name $library"
  done
  twice=$(tr ',' '\n' <<<"$depends" | sed -E 's/\(.*\)//; s/[[:space:]]//g' | sort | uniq -d | paste -sd ' ')
  [[ -z $twice ]] || fail "Depends names more than once: $twice"
  ;;
description)
  description=$(dpkg-deb -f "$deb" Description | tr -s ' \n' ' ')
  #   what the program does    words the description must hold
  features=(
    "stroke"                 "stroke"
    "outer glow"             "glow"
    "styles"                 "styles"
    "picture background"     "picture background"
    "render service"         "HTTP"
  )
  for ((i = 0; i < ${#features[@]}; i += 2)); do
    grep -qiF "${features[i + 1]}" <<<"$description" || fail "the description does not mention the ${features[i]}"
  done
  ((failed == 0)) && echo "Description: $description"
  ;;
programs)
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  dpkg-deb -x "$deb" "$root" || { echo "dpkg-deb cannot unpack $deb" >&2; exit 1; }
  for program in lettrivex lettrivex-render; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version 2>&1)
    [[ $out == "$program $version" ]] || fail "$program --version: '$out'"
  done
  image="$root/out.png"
  if ! out=$("$root/usr/bin/lettrivex-render" "$image" --size 240x80 --text Packaged 2>&1); then
    fail "the packaged lettrivex-render could not render: $out"
  else
    # A PNG signature, then the IHDR chunk's width and height: 240 x 80.
    header=$(head -c 24 "$image" | od -An -tx1 | tr -d ' \n')
    [[ $header == 89504e470d0a1a0a0000000d49484452000000f000000050 ]] ||
      fail "the packaged lettrivex-render wrote no 240 x 80 PNG (header $header)"
  fi
  # The service's module is found where the package put it: the service
  # itself answers (here, refusing an option it does not know).
  out=$("$root/usr/bin/lettrivex-render" --serve --no-such-option 2>&1)
  [[ $out == *"unknown option --no-such-option"* ]] || fail "the packaged render service did not start: $out"
  # Without a display the window stops and says what to do, naming nothing
  # an installed user does not have (the checkout's scripts).
  status=0
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/lettrivex" 2>&1) || status=$?
  if [[ $status -ne 2 || $out != *"xvfb-run -a lettrivex"* || $out == *scripts/* ]]; then
    fail "the packaged lettrivex without a display: exit $status, '$out'"
  fi
  ((failed == 0)) && echo "the packaged programs answer --version $version, render a 240 x 80 PNG, start the service and explain a missing display"
  ;;
lintian)
  if ! command -v lintian >/dev/null; then
    echo "lintian is not installed: skipped"
    exit 77
  fi
  lintian --fail-on error,warning --display-info "$deb" || fail "lintian reports errors or warnings"
  ((failed == 0)) && echo "lintian: no error, no warning"
  ;;
*)
  echo "Unknown check '$check'" >&2
  exit 2
  ;;
esac
exit "$failed"
