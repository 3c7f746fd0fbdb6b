#!/usr/bin/env bash
# The container recipe against the Debian package the PackageBuild test made in
# FOLDER. No container engine runs here: the recipe's last stage is read, and
# what it would hold is checked against what the packaged program loads.
#
#   container_test.sh CONTAINERFILE FOLDER VERSION
#
# - the last stage installs the project's package (apt-get install FILE.deb);
# - the program the container starts, and the module it opens for --serve,
#   are files it installs (from the package or by COPY);
# - every library the packaged program and its module load, and every plug-in
#   Qt opens for them, comes from a Debian package the stage installs by name
#   or that the project's package Depends on (apt brings the rest): the
#   program is run from the unpacked package, once rendering and once starting
#   the service, and the dynamic loader names what it loads and for whom;
# - the build context leaves out the checkout's build folders.
set -uo pipefail
containerfile=$1 folder=$2 version=$3
context=$(dirname "$containerfile")/..
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
module_name=lettrivex-render-http.so
deb="$folder/lettrivex_${version}_${arch}.deb"
[[ -f $deb ]] || { echo "No package $deb" >&2; exit 1; }
failed=0
fail() { echo "$*" >&2; failed=1; }

# The last stage, one instruction a line (continuations joined).
stage=$(awk '/^[[:space:]]*FROM[[:space:]]/ { text = "" } { text = text $0 "\n" } END { printf "%s", text }' \
          "$containerfile" | sed -e :a -e '/\\$/N; s/\\\n//; ta')

# What apt-get install names there: package files (paths) and package names.
mapfile -t installed < <(grep -E '^[[:space:]]*RUN[[:space:]]' <<<"$stage" |
  grep -oE 'apt(-get)? +install[^&;|]*' | sed -E 's/^apt(-get)? +install//' | tr -s ' \t' '\n' |
  grep -vE '^(-.*)?$')
names=() package_files=()
for word in "${installed[@]}"; do
  if [[ $word == */* || $word == *.deb ]]; then package_files+=("$word"); else names+=("$word"); fi
done

# The stage installs the project's package: apt then brings what its Depends
# names, and the files are the package's, plus the destinations of COPY lines.
files=$(grep -E '^[[:space:]]*COPY[[:space:]]' <<<"$stage" | awk '{ print $NF }')
depends=""
if ((${#package_files[@]} == 0)); then
  fail "$(basename "$containerfile"): its last stage installs no package file; install the project's .deb so apt brings what it Depends on"
else
  for file in "${package_files[@]}"; do
    grep -qxF "$file" <<<"$files" || fail "$(basename "$containerfile") installs $file, which no COPY of its last stage brings"
  done
  files+=$'\n'$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
  depends=$(dpkg-deb -f "$deb" Depends)
fi
# Every package a name of Depends or of the install line stands for
# (versions and alternatives taken apart).
provided=$( { printf '%s\n' "${names[@]}"; tr ',|' '\n\n' <<<"$depends"; } |
           sed -E 's/\(.*\)//; s/:.*//; s/[[:space:]]//g' | grep -v '^$' | sort -u)

program=$(grep -E '^[[:space:]]*ENTRYPOINT' <<<"$stage" | grep -oE '"[^"]+"' | head -1 | tr -d '"')
[[ -n $program ]] || fail "$(basename "$containerfile"): no ENTRYPOINT program in its last stage"
bin=$(dirname "$program")
# Where lettrivex-render looks for its module: beside it, or in the installed layout.
module_places=("$bin/$module_name" "$(realpath -m "$bin/../lib/$multiarch/lettrivex/$module_name")")
grep -qxF "$program" <<<"$files" || fail "the container has no $program to start"
module_found=0
for place in "${module_places[@]}"; do grep -qxF "$place" <<<"$files" && module_found=1; done
((module_found)) || fail "the container has no module for --serve at ${module_places[*]}"

# The package as the container would hold it, run as the container runs it.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/tree" || { echo "dpkg-deb cannot unpack $deb" >&2; exit 1; }
render="$root/tree/usr/bin/lettrivex-render"
run_traced() {
  env -i PATH=/usr/bin:/bin HOME="$root" XDG_CACHE_HOME="$root" QT_QPA_PLATFORM=offscreen \
      LD_DEBUG=files LD_DEBUG_OUTPUT="$root/loads" "$render" "$@" >"$root/out.txt" 2>&1
}
run_traced "$root/probe.png" --size 120x40 --text Container ||
  fail "the packaged lettrivex-render could not render: $(cat "$root/out.txt")"
# The service parses its options in the module, so this loads it and stops.
run_traced --serve --no-such-option
grep -q "unknown option --no-such-option" "$root/out.txt" ||
  fail "the packaged render service did not start: $(cat "$root/out.txt")"

# The loader's lines: "file=NAME [0];  needed by OBJECT [0]" and
# "file=PATH [0];  dynamically loaded by OBJECT [0]".
owner_of() { # PATH: the Debian package that installed it, or nothing
  local path=$1 candidate
  for candidate in "$path" "$(realpath "$path")" "${path#/usr}" "/usr$path"; do
    dpkg-query -S "$candidate" 2>/dev/null | head -1 | sed -E 's/[:,].*//' && return
  done
}
declare -A needs=()
while read -r name how object; do
  if [[ $how == needed && $object == "$root/tree/"* ]]; then
    # A library one of the package's own files names: where the loader finds it.
    path=$(ldd "$object" | awk -v lib="$name" '$1 == lib && $2 == "=>" { print $3 }')
  elif [[ $how == dynamically && $object != "$root/tree/"* && $name != "$root/tree/"* && -f $name ]]; then
    path=$name # a plug-in
  else
    continue
  fi
  package=$(owner_of "$path")
  if [[ -z $package ]]; then
    fail "${path:-$name} (for ${object#"$root/tree"}) belongs to no Debian package: the container cannot install it"
  else
    library=$(basename "${path:-$name}")
    [[ " ${needs[$package]:-} " == *" $library "* ]] || needs[$package]+=" $library"
  fi
done < <(cat "$root"/loads.* | sed -nE 's/^ *[0-9]+:[[:space:]]*file=([^ ]+) \[[0-9]+\];  (needed|dynamically) (by|loaded by) ([^ ]+) \[[0-9]+\]$/\1 \2 \4/p')
((${#needs[@]} > 0)) || fail "the loader named nothing the packaged program loads"
for package in "${!needs[@]}"; do
  grep -qxF "$package" <<<"$provided" ||
    fail "the container would not install $package (for${needs[$package]})"
done

grep -qxE '/?build\*/?' "$context/.dockerignore" 2>/dev/null ||
  fail "the build context takes the checkout's build folders: .dockerignore must leave out build*"

((failed == 0)) && echo "the container installs the program, its module and the ${#needs[@]} packages they load: $(printf '%s\n' "${!needs[@]}" | sort | paste -sd ' ')"
exit "$failed"
