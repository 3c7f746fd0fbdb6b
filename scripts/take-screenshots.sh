#!/usr/bin/env bash
# Takes the README's window screenshots again: the window with docs/banner.art
# on a 1366x768 and a 1920x1080 screen, each under a window manager that keeps
# 40 pixels at the bottom for a desktop's panel, written to
# docs/window-1366x768.png and docs/window-1920x1080.png; and docs/image-fit.png,
# a long text fitted at 2x and shown whole, at 1366x768.
#   scripts/take-screenshots.sh [BUILD_DIR] [DISPLAY_NUMBER]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
display_number="${2:-81}"
program="$build/app/lettrivex"
[[ -x "$program" ]] || { echo "No $program: build first (scripts/build.sh)" >&2; exit 1; }
for tool in Xvfb openbox import xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh" >&2; exit 1; }
done

# A home of its own: no remembered window place, recent files or recovery.
home="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT

# The room a desktop's panel takes, kept free by the window manager.
cat >"$home/openbox.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>40</bottom><left>0</left><right>0</right></margins>
  <placement><policy>Smart</policy><center>yes</center></placement>
</openbox_config>
XML

# The Image section's example: a long turned text, fitted at 2x.
cat >"$home/image-fit.art" <<'ART'
[text]
Text=Grand Opening Weekend Sale
[font]
Font=Liberation Sans
Size=72
[effect]
Angle=20
[gradual]
Gradual=1
StartColor=16777215
EndColor=0
[shadow]
Shadow=1
ShadowColor=0
[image]
SizeMode=1
Margin=16
Scale=2
ART

shoot() { # width height output [project]
  local screen=":$display_number"
  Xvfb "$screen" -screen 0 "${1}x${2}x24" -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 50); do DISPLAY="$screen" xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY="$screen" HOME="$home" openbox --config-file "$home/openbox.xml" >/dev/null 2>&1 &
  local wm=$!
  pids+=("$wm")
  sleep 1
  DISPLAY="$screen" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" "$program" "${4:-docs/banner.art}" >/dev/null 2>&1 &
  local app=$!
  pids+=("$app")
  DISPLAY="$screen" xdotool search --sync --onlyvisible --name "$(basename "${4:-banner}" .art)" >/dev/null
  sleep 2 # the gallery's thumbnails fill in
  DISPLAY="$screen" import -window root "$3"
  echo "$3: ${1}x${2}"
  kill "$app" "$wm" "$xvfb" 2>/dev/null || true
  wait "$app" "$wm" "$xvfb" 2>/dev/null || true
  pids=()
}

shoot 1366 768 docs/window-1366x768.png
shoot 1920 1080 docs/window-1920x1080.png
shoot 1366 768 docs/image-fit.png "$home/image-fit.art"
